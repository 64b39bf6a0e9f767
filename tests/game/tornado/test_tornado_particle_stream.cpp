/*
 * Drives the particle stream on its own, with two hand-built particle systems in place of a whole
 * tornado. Still particles wait in one system; a swap moves one into the swirling system, and
 * BeginPayment and EndPayment bracket the time it waits to be paid. The tests cover when a release
 * tick is due, how many particles it sends, how the pending count behaves, and how presets, fever
 * speed and brightness are applied.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/tornado/ParticleSystemHelper.h"
#include "game/tornado/TornadoParticleStream.h"
#include "platform/engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"

namespace vc::game {
namespace {

class TornadoParticleStreamTest : public test::EngineTest {
protected:
    void SetUp() override {
        stream.staticTornadoVoxelFXParticleSpawner = Spawner("Still", true, stream.staticTornadoVoxelFX);
        stream.tornadoVoxelFXParticleSpawner = Spawner("Swirl", false, stream.tornadoVoxelFX);
        stream.tornadoVoxelFX->main.startLifetime = 2.0f;
        stream.tornadoVoxelFX->main.startSize = 0.7f;
    }

    // Builds one spawner with its own particle system. The helper is returned and the system
    // handed back through the reference, so one call fills both of the stream's fields for that
    // kind.
    static ParticleSystemHelper* Spawner(const char* name, bool still, engine::Ref<engine::ParticleSystem>& system) {
        engine::GameObject* object = engine::GameObject::Create(name);
        auto* particles = object->AddComponent<engine::ParticleSystem>();
        particles->SetMaxParticles(100);
        system = particles;
        auto* helper = object->AddComponent<ParticleSystemHelper>();
        helper->isStaticPS = still;
        helper->ps = particles;
        return helper;
    }

    TornadoParticleStream stream;
};

TEST_F(TornadoParticleStreamTest, OneReleaseTickAFrameAtMostHoweverLongTheFrame) {
    // The timer gathers frame time: 0.02 is not enough, and 0.01 more makes 0.03, which is.
    EXPECT_FALSE(stream.TickDue(0.02f));
    EXPECT_TRUE(stream.TickDue(0.01f));
    // A frame of 0.1 s spans several intervals but gives one tick, and the timer drops to 0
    // instead of carrying the rest over.
    EXPECT_TRUE(stream.TickDue(0.1f));
    EXPECT_FLOAT_EQ(stream.particleFXSpawnTimer, 0.0f);
}

TEST_F(TornadoParticleStreamTest, ATickReleasesFromTheRangeInForceAndTwiceAsManyInFever) {
    stream.ResetRange();
    std::set<int> calm;
    std::set<int> fever;
    // With 35 possible values, 3000 draws practically always hit both ends. The upper bound is
    // exclusive, so calm runs from 15 to 49, and fever doubles the drawn number to give 30 to 98.
    for (int i = 0; i < 3000; ++i) {
        calm.insert(stream.ReleaseCount(false));
        fever.insert(stream.ReleaseCount(true));
    }
    EXPECT_EQ(*calm.begin(), 15);
    EXPECT_EQ(*calm.rbegin(), 49);
    EXPECT_EQ(*fever.begin(), 30);
    EXPECT_EQ(*fever.rbegin(), 98);
    for (const int count : fever) EXPECT_EQ(count % 2, 0);
}

TEST_F(TornadoParticleStreamTest, TheRangeGrowsWithTheMultiplierAndTriplesForTheLastSteps) {
    struct Case {
        const char* name;
        int levelIndex;
        int lastStep;
        int min;
        int max;
    };
    // Truncation comes before tripling: 15 * 1.25 = 18.75 becomes 18 and then 54, and 50 * 1.25 =
    // 62.5 becomes 62 and then 186. Tripling first would give 56 and 187. A last step of -1 means
    // no tripling, even at a high level index.
    const Case cases[] = {
        {"an early step", 3, 10, 18, 62},
        {"two steps before the last", 8, 10, 54, 186},
        {"a ladder not known", 9, -1, 18, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stream.SetRangeForStep(c.levelIndex, c.lastStep, 1.25f);
        EXPECT_EQ(stream.currentMinParticlesToAttract, c.min);
        EXPECT_EQ(stream.currentMaxParticlesToAttract, c.max);
    }
}

TEST_F(TornadoParticleStreamTest, AStillParticleSwirlsAndCountsUntilItsPaymentIsDone) {
    stream.staticTornadoVoxelFXParticleSpawner->EmitVoxel(glm::vec3(1.0f), glm::vec3(0.0f), 1.0f, 120.0f,
                                                          glm::u8vec4(10, 20, 30, 255), 2);
    // The total is still particles plus open payments: 2 + 0 here, 1 + 1 after the swap and
    // BeginPayment, 1 + 0 once the payment ends.
    EXPECT_EQ(stream.GetAllVoxelParticles(), 2);
    ASSERT_TRUE(stream.SwapParticleFromStaticToDynamic());
    stream.BeginPayment();
    EXPECT_EQ(stream.staticTornadoVoxelFX->particleCount(), 1);
    EXPECT_EQ(stream.tornadoVoxelFX->particleCount(), 1);
    EXPECT_EQ(stream.GetAllVoxelParticles(), 2) << "the swirling one still waits for its payment";
    EXPECT_FLOAT_EQ(stream.SwirlLifetime(), 2.0f);
    stream.EndPayment();
    stream.EndPayment();
    EXPECT_EQ(stream.GetAllVoxelParticles(), 1) << "a payment ended twice does not count below zero";
}

TEST_F(TornadoParticleStreamTest, NothingSwirlsWithoutAStillParticle) {
    EXPECT_FALSE(stream.SwapParticleFromStaticToDynamic());
    EXPECT_EQ(stream.tornadoVoxelFX->particleCount(), 0);
}

TEST_F(TornadoParticleStreamTest, FeverSpeedsTheSwirlUpAndDownByTheSameFactor) {
    stream.SetSimulationSpeed(2.0f);
    stream.SpeedForFever(true);
    // The fever factor is 1.25: 2.0 * 1.25 = 2.5, and leaving fever divides by it again to reach
    // 2.0.
    EXPECT_FLOAT_EQ(stream.tornadoVoxelFX->simulationSpeed(), 2.5f);
    stream.SpeedForFever(false);
    EXPECT_FLOAT_EQ(stream.tornadoVoxelFX->simulationSpeed(), 2.0f);
}

TEST_F(TornadoParticleStreamTest, TheSwirlTakesThePresetOfItsStepOrTheLast) {
    for (const float lifetime : {1.0f, 3.0f}) {
        engine::GameObject* preset = engine::GameObject::Create("Preset");
        preset->AddComponent<engine::ParticleSystem>()->main.startLifetime = lifetime;
        stream.tornadoVoxelFXPresets.emplace_back(preset);
    }
    stream.UpdateTornadoVoxelFX(0);
    EXPECT_FLOAT_EQ(stream.SwirlLifetime(), 1.0f);
    // Two presets exist, so step 9 is held to the last one instead of reading past the list.
    stream.UpdateTornadoVoxelFX(9);
    EXPECT_FLOAT_EQ(stream.SwirlLifetime(), 3.0f);
}

TEST(TornadoParticleStreamColour, BrightnessMovesTowardsWhiteOrBlack) {
    const voxel::Color32 color{200, 100, 0, 255};
    // A positive factor covers that share of the way to 255: 200 + 55 * 0.5 = 227.5, cut to 227. A
    // negative one scales down: 200 * 0.5 = 100. Alpha is left as it was.
    const voxel::Color32 lighter = TornadoParticleStream::ChangeColorBrightness(color, 0.5f);
    const voxel::Color32 darker = TornadoParticleStream::ChangeColorBrightness(color, -0.5f);
    EXPECT_EQ((std::vector<int>{lighter.r, lighter.g, lighter.b, lighter.a}), (std::vector<int>{227, 177, 127, 255}));
    EXPECT_EQ((std::vector<int>{darker.r, darker.g, darker.b, darker.a}), (std::vector<int>{100, 50, 0, 255}));
}

}  // namespace
}  // namespace vc::game
