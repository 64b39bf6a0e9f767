/*
 * Checks the helper that emits voxels as particles, takes particles back out of its system and
 * adjusts colours. A static helper keeps its particles at rest until GetParticle removes one, and
 * the returned colour and position can then be emitted into a swirling helper, which brightens the
 * colour again. Each test builds its helpers through the fixture, acts on them directly or over
 * some frames, and reads the particle system behind them. A start size of -1 is the sign that
 * GetParticle had nothing to give.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "game/tornado/ParticleSystemHelper.h"
#include "platform/engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Particle.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"

namespace vc::game {
namespace {

using engine::LogType;
using engine::Particle;
using engine::ParticleSystem;

class ParticleSystemHelperTest : public test::EngineTest {
protected:
    // A particle system and its helper on one object, the system first so Awake finds it.
    ParticleSystemHelper& Helper(bool isStatic = false, int capacity = 1000) {
        engine::GameObject* object = engine::GameObject::Create(isStatic ? "Static FX" : "Swirl FX");
        auto* system = object->AddComponent<ParticleSystem>();
        // The capacity is set before the helper is added, because the helper sizes its particle
        // buffer from it in Awake.
        system->SetMaxParticles(capacity);
        auto* helper = object->AddComponent<ParticleSystemHelper>();
        // Awake has already run here, so the helper has to read this flag later, while frames run,
        // for it to have an effect.
        helper->isStaticPS = isStatic;
        return *helper;
    }
    // One voxel per whole-number x, so each particle can be told apart by its position.
    static void EmitRow(ParticleSystemHelper& helper, int count) {
        for (int i = 0; i < count; ++i) {
            // At the default multiplier of 2 these particles are stored with the colour (20, 40,
            // 60, 255), which the draw test relies on.
            helper.EmitVoxel({static_cast<float>(i), 0, 0}, {0, 0, 0}, 1.0f, 120.0f, {10, 20, 30, 255}, 1);
        }
    }
};

// Collects the x positions without regard to their order, so a removal may rearrange the
// particles. A multiset also keeps equal positions apart in number, so a duplicated particle would
// be noticed.
std::multiset<float> LiveXs(ParticleSystem& system) {
    std::multiset<float> xs;
    for (const glm::vec3& p : system.Positions()) xs.insert(p.x);
    return xs;
}

TEST_F(ParticleSystemHelperTest, AwakeFindsTheSystemAndPreparesItsBuffers) {
    ParticleSystemHelper& helper = Helper(false, 250);
    ASSERT_TRUE(helper.ps);
    EXPECT_EQ(helper.ps.Get(), helper.gameObject().GetComponent<ParticleSystem>());
    EXPECT_EQ(helper.particles.size(), 250u);
    // The size of -1 cannot be mistaken for an emitted voxel of these tests, whose sizes are all
    // positive.
    EXPECT_FLOAT_EQ(helper.defaultParticle.startSize, -1.0f);
    EXPECT_EQ(helper.defaultParticle.startColor, glm::u8vec4(0));
    EXPECT_EQ(helper.defaultParticle.position, glm::vec3(0.0f));
    EXPECT_EQ(helper.defaultParticle.remainingLifetime, 0.0f);
    EXPECT_EQ(helper.currEmitParams.velocity, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(helper.colorMultiplier, 2.0f);
}

TEST_F(ParticleSystemHelperTest, AHelperWithoutASystemSaysSoAndDoesNoHarm) {
    // No particle system is added to this object, so the error is expected as soon as the
    // component exists.
    auto* helper = engine::GameObject::Create("Lonely")->AddComponent<ParticleSystemHelper>();
    EXPECT_TRUE(log.Mentions(LogType::Error, "no particle system"));
    helper->EmitVoxel({0, 0, 0}, {0, 0, 0}, 1.0f, 1.0f, {1, 2, 3, 4}, 5);
    EXPECT_TRUE(log.Mentions(LogType::Error, "5 particles not emitted"));
    EXPECT_FLOAT_EQ(helper->GetParticle(true).startSize, -1.0f);
    EXPECT_EQ(helper->GetCurrentActiveParticles(), 0);
    // A frame has to pass without a system as well, since the per-frame work also meets the
    // missing reference.
    RunFrames(1);
}

TEST_F(ParticleSystemHelperTest, EmitVoxelEmitsTheAskedParticlesAtRest) {
    ParticleSystemHelper& helper = Helper();
    helper.colorMultiplier = 1.0f;
    helper.EmitVoxel({1, 2, 3}, {0, 90, 45}, 0.5f, 120.0f, {10, 20, 30, 200}, 3);
    ASSERT_EQ(helper.GetCurrentActiveParticles(), 3);
    for (int i = 0; i < 3; ++i) {
        const Particle p = helper.ps->GetParticle(i);
        EXPECT_EQ(p.position, glm::vec3(1, 2, 3));
        EXPECT_EQ(p.rotation3D, glm::vec3(0, 90, 45));
        EXPECT_EQ(p.velocity, glm::vec3(0.0f));
        EXPECT_FLOAT_EQ(p.startSize, 0.5f);
        EXPECT_FLOAT_EQ(p.startLifetime, 120.0f);
        // No frame has run since the emission, so the remaining lifetime still equals the full
        // one.
        EXPECT_FLOAT_EQ(p.remainingLifetime, 120.0f);
        EXPECT_EQ(p.startColor, glm::u8vec4(10, 20, 30, 200));
    }
    // Beyond the capacity the system refuses the rest; nothing else breaks.
    ParticleSystemHelper& small = Helper(false, 2);
    small.EmitVoxel({0, 0, 0}, {0, 0, 0}, 1.0f, 1.0f, {1, 1, 1, 1}, 5);
    EXPECT_EQ(small.GetCurrentActiveParticles(), 2);
}

// A voxel's colour is brightened by the static spawner and again by the swirling one.
TEST_F(ParticleSystemHelperTest, ColoursAreBrightenedOnEachEmissionWithHalvesToEven) {
    struct Case {
        float multiplier;
        glm::u8vec4 voxel, asStatic, inSwirl;
    };
    // Colours saturate at 255, as 200 x 1.5 = 300 shows. With 0.5 the channels 5, 3 and 255 become
    // 2.5, 1.5 and 127.5, which round to the even 2, 2 and 128; the second emission halves these
    // to 1, 1 and 64. Rounding happens at each emission, so the two steps cannot be merged into
    // one multiplication.
    const Case cases[] = {
        {1.5f, {100, 100, 100, 255}, {150, 150, 150, 255}, {225, 225, 225, 255}},
        // 75 x 1.5 = 112.5 goes to the even 112.
        {1.5f, {200, 0, 50, 255}, {255, 0, 75, 255}, {255, 0, 112, 255}},
        // The default 2 turns a mid grey white; alpha is never brightened.
        {2.0f, {128, 128, 128, 100}, {255, 255, 255, 100}, {255, 255, 255, 100}},
        {2.0f, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {1.0f, {1, 254, 127, 3}, {1, 254, 127, 3}, {1, 254, 127, 3}},
        {0.5f, {5, 3, 255, 255}, {2, 2, 128, 255}, {1, 1, 64, 255}},
    };
    for (const Case& c : cases) {
        ParticleSystemHelper& still = Helper(true);
        ParticleSystemHelper& swirl = Helper(false);
        still.colorMultiplier = c.multiplier;
        swirl.colorMultiplier = c.multiplier;
        still.EmitVoxel({0, 0, 0}, {0, 0, 0}, 1.0f, 120.0f, c.voxel, 1);
        // The system holds a single particle, so the random choice has one possible result.
        const Particle taken = still.GetParticle(true);
        EXPECT_EQ(taken.startColor, c.asStatic) << "multiplier " << c.multiplier;
        // The colour passed on is the one already brightened by the static helper, which is why
        // the last column holds the multiplier's effect twice.
        swirl.EmitVoxel(taken.position, {0, 0, 0}, 1.0f, 5.0f, taken.startColor, 1);
        EXPECT_EQ(swirl.ps->GetParticle(0).startColor, c.inSwirl) << "multiplier " << c.multiplier;
    }
}

TEST_F(ParticleSystemHelperTest, DivideColorBrightensOnlyLitColourChannels) {
    ParticleSystemHelper& helper = Helper();
    helper.colorMultiplier = 3.0f;
    struct Case {
        glm::vec4 in, out;
    };
    // Despite its name the method multiplies: 0.1 x 3 = 0.3. Results are not clamped, so 0.4 gives
    // 1.2, while zero and negative channels and alpha come back as they went in.
    const Case cases[] = {
        {{0.1f, 0.2f, 0.3f, 0.5f}, {0.3f, 0.6f, 0.9f, 0.5f}},
        {{0.0f, 0.5f, 0.0f, 1.0f}, {0.0f, 1.5f, 0.0f, 1.0f}},
        {{-0.2f, 0.0f, 0.4f, 0.0f}, {-0.2f, 0.0f, 1.2f, 0.0f}},
    };
    for (const Case& c : cases) {
        const glm::vec4 out = helper.DivideColor(c.in);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], c.out[i]) << "channel " << i;
    }
}

TEST_F(ParticleSystemHelperTest, AnUnusableMultiplierIsRefusedAndTheOldOneKept) {
    ParticleSystemHelper& helper = Helper();
    helper.UpdateCurrentLevelColorMultiplier(1.25f);
    EXPECT_FLOAT_EQ(helper.colorMultiplier, 1.25f);
    // A negative, a NaN and an infinite multiplier each leave 1.25 in place and log one error,
    // which gives the count of three below.
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        helper.UpdateCurrentLevelColorMultiplier(bad);
        EXPECT_FLOAT_EQ(helper.colorMultiplier, 1.25f);
    }
    EXPECT_EQ(log.Count(LogType::Error), 3);
    // A NaN set directly on the field still gives defined colours.
    helper.colorMultiplier = std::numeric_limits<float>::quiet_NaN();
    helper.EmitVoxel({0, 0, 0}, {0, 0, 0}, 1.0f, 1.0f, {100, 0, 10, 255}, 1);
    // The NaN product becomes 0 in the colour channels, and alpha keeps its 255 because it is not
    // multiplied.
    EXPECT_EQ(helper.ps->GetParticle(0).startColor, glm::u8vec4(0, 0, 0, 255));
}

TEST_F(ParticleSystemHelperTest, GetParticleOnAnEmptySystemChangesNothing) {
    ParticleSystemHelper& helper = Helper(true);
    engine::Random::InitState(42);
    // A separate generator with the same seed tells which number the shared one will give next, as
    // long as nothing has drawn from it.
    const std::uint32_t expectedNext = [] {
        engine::RandomGenerator probe(42);
        return probe.Next();
    }();
    for (bool useRandom : {true, false}) {
        const Particle p = helper.GetParticle(useRandom);
        EXPECT_FLOAT_EQ(p.startSize, -1.0f);
        EXPECT_EQ(p.startColor, glm::u8vec4(0));
        EXPECT_EQ(helper.GetCurrentActiveParticles(), 0);
    }
    // No random draw was spent on the empty system.
    EXPECT_EQ(engine::Random::NextUInt(), expectedNext);
    // Asking an empty system for a particle must not turn into an attempt to emit one.
    EXPECT_EQ(helper.ps->refusedEmissions(), 0);
}

TEST_F(ParticleSystemHelperTest, GetParticleWithoutRandomTakesTheFirstParticle) {
    ParticleSystemHelper& helper = Helper(true);
    EmitRow(helper, 4);
    const Particle first = helper.GetParticle(false);
    EXPECT_FLOAT_EQ(first.position.x, 0.0f);
    // The returned particle has left the system, and the other three are still there in whatever
    // order.
    EXPECT_EQ(LiveXs(*helper.ps), (std::multiset<float>{1.0f, 2.0f, 3.0f}));
}

TEST_F(ParticleSystemHelperTest, RandomDrawsTakeEachParticleOutExactlyOnce) {
    ParticleSystemHelper& helper = Helper(true, 2000);
    constexpr int kCount = 600;
    EmitRow(helper, kCount);
    // A fixed seed makes the order of the draws repeatable, so a failure at a given draw can be
    // reproduced.
    engine::Random::InitState(7);
    std::set<float> drawn;
    for (int i = 0; i < kCount; ++i) {
        const std::multiset<float> before = LiveXs(*helper.ps);
        const Particle p = helper.GetParticle(true);
        // A size of -1 would mean the system claimed to be empty too early; stopping here keeps
        // the checks below from working on the default particle.
        ASSERT_GE(p.startSize, 0.0f) << "draw " << i;
        EXPECT_TRUE(drawn.insert(p.position.x).second) << "particle " << p.position.x << " drawn twice";
        // Exactly the drawn particle left the system, whole and unchanged.
        std::multiset<float> expected = before;
        // Erasing through the iterator removes one entry, where erasing by value would remove all
        // equal ones.
        expected.erase(expected.find(p.position.x));
        ASSERT_EQ(LiveXs(*helper.ps), expected) << "draw " << i;
        EXPECT_EQ(p.startColor, glm::u8vec4(20, 40, 60, 255));
        EXPECT_FLOAT_EQ(p.remainingLifetime, 120.0f);
    }
    EXPECT_EQ(drawn.size(), static_cast<std::size_t>(kCount));
    // One draw more than there were particles gives the default particle again.
    EXPECT_FLOAT_EQ(helper.GetParticle(true).startSize, -1.0f);
}

TEST_F(ParticleSystemHelperTest, ATakenParticleNeverExpiresLater) {
    ParticleSystemHelper& helper = Helper(true);
    int expiries = 0;
    // The subscription is declared after the counter it captures by reference, so it ends before
    // the counter goes away.
    auto subscription = helper.ps->onParticleExpired.AddScoped([&](const Particle&) { ++expiries; });
    // The lifetime of 0.1 seconds runs out within the ten frames below, but not before the two
    // particles are taken, since no frame passes in between.
    helper.EmitVoxel({0, 0, 0}, {0, 0, 0}, 1.0f, 0.1f, {1, 1, 1, 255}, 3);
    helper.GetParticle(true);
    helper.GetParticle(true);
    RunFrames(10);
    // Only the one left in the system ran out.
    EXPECT_EQ(expiries, 1);
    EXPECT_EQ(helper.GetCurrentActiveParticles(), 0);
}

TEST_F(ParticleSystemHelperTest, AStaticSystemHoldsItsParticlesStill) {
    for (bool isStatic : {true, false}) {
        ParticleSystemHelper& helper = Helper(isStatic);
        for (int i = 0; i < 20; ++i) {
            // The particles are emitted on the system itself because EmitVoxel gives them no
            // velocity, and the static helper would then have nothing to stop.
            helper.ps->Emit(glm::vec3(static_cast<float>(i), 0, 0), glm::vec3(1, 2, 3), {9, 9, 9, 255}, 1.0f, 60.0f);
        }
        RunFrames(1);
        // Positions are compared from the end of the first frame, so movement during that frame is
        // not judged.
        const std::vector<glm::vec3> afterFirst(helper.ps->Positions().begin(), helper.ps->Positions().end());
        RunFrames(5);
        // The count must be unchanged before particles are matched by index with the saved
        // positions; a lifetime of 60 seconds keeps any from expiring meanwhile.
        ASSERT_EQ(helper.GetCurrentActiveParticles(), 20);
        for (int i = 0; i < 20; ++i) {
            const Particle p = helper.ps->GetParticle(i);
            if (isStatic) {
                EXPECT_EQ(p.velocity, glm::vec3(0.0f));
                EXPECT_EQ(p.position, afterFirst[static_cast<std::size_t>(i)]);
            } else {
                EXPECT_EQ(p.velocity, glm::vec3(1, 2, 3));
                EXPECT_GT(p.position.y, afterFirst[static_cast<std::size_t>(i)].y);
            }
        }
    }
}

TEST_F(ParticleSystemHelperTest, ClosestColourPrefersTheNearestThenTheEarlierEntry) {
    ParticleSystemHelper& helper = Helper();
    helper.availableColors = {
        {1.0f, 0.0f, 0.0f, 1.0f},  // red
        {0.0f, 1.0f, 0.0f, 1.0f},  // green
        {0.0f, 0.0f, 1.0f, 1.0f},  // blue
        {0.0f, 1.0f, 0.0f, 1.0f},  // green again
        {1.0f, 0.0f, 0.0f, 0.0f},  // red, transparent
    };
    struct Case {
        glm::vec4 target;
        std::size_t expected;
    };
    // The target (0.5, 0.5, 0, 1) differs from red and from green by 0.5 in two channels, so the
    // tie goes to entry 0. For (1, 0, 0, 0.2) the transparent red is 0.2 away in alpha and the
    // opaque one 0.8, so entry 4 wins.
    const Case cases[] = {
        {{0.9f, 0.1f, 0.0f, 1.0f}, 0}, {{0.1f, 0.8f, 0.2f, 1.0f}, 1},  // two equal greens: the earlier one
        {{0.0f, 0.0f, 0.6f, 0.9f}, 2}, {{0.5f, 0.5f, 0.0f, 1.0f}, 0},  // red and green equally far: the earlier one
        {{1.0f, 0.0f, 0.0f, 0.2f}, 4},                                 // alpha counts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(helper.GetClosestColor(c.target), helper.availableColors[c.expected]) << "case " << c.expected;
    }
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(ParticleSystemHelperTest, ClosestColourOnAnEmptyPaletteLogsAndKeepsTheTarget) {
    ParticleSystemHelper& helper = Helper();
    const glm::vec4 target{0.3f, 0.2f, 0.1f, 1.0f};
    // With no entry to choose from, the target itself comes back, so the caller still has a usable
    // colour.
    EXPECT_EQ(helper.GetClosestColor(target), target);
    EXPECT_TRUE(log.Mentions(LogType::Error, "palette is empty"));
}

}  // namespace
}  // namespace vc::game
