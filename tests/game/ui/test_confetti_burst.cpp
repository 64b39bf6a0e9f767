/*
 * Follows a confetti burst from request to end. The fixture wakes an effects manager with a pool
 * of three confetti copies and sends requests through it; the tests then step the engine in
 * sixtieths of a second and read the particle system's colours, velocities, positions and sizes.
 * Expected piece counts and lifetimes come from the burst component's own fields, so they follow
 * its settings. The last test goes without the manager and enables a burst on a bare object.
 */
#include "game/ui/ConfettiBurst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/ui/EffectsManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "scenes/EffectPrefabs.h"
#include "support/LogCapture.h"

namespace vc::game {
namespace {

using engine::GameObject;

constexpr double kFrame = 1.0 / 60.0;

// The confetti template as the game scene pools it.
class ConfettiTest : public ::testing::Test {
protected:
    // The holder is switched off before the manager is added, so the manager wakes with its
    // template and pool size already set. Waking it last is what fills the pool that the helpers
    // below read.
    void SetUp() override {
        GameObject* holder = GameObject::Create("Effects");
        holder->SetActive(false);
        effects = holder->AddComponent<EffectsManager>();
        effects->effectModels = {{EffectType::Confetti, nullptr, scenes::ConfettiEffect()}};
        effects->effectPerType = 3;
        holder->SetActive(true);
    }

    std::vector<EffectModel>& Pool() { return effects->spawnedEffects.at(EffectType::Confetti); }
    GameObject& Copy(std::size_t i) { return *Pool().at(i).obj; }
    engine::ParticleSystem& Pieces(std::size_t i) { return *Copy(i).GetComponent<engine::ParticleSystem>(); }

    void Burst(glm::vec3 at) { effects->RequestEffect(EffectType::Confetti, at, glm::vec3(0.0f), 1.0f); }

    // Members are destroyed in reverse order, so the log capture outlives the engine and can still
    // take what the engine logs while shutting down.
    test::LogCapture log;
    engine::Engine engine;
    EffectsManager* effects = nullptr;
};

TEST_F(ConfettiTest, MakingThePoolBurstsNothing) {
    ASSERT_EQ(Pool().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(Copy(i).ActiveSelf());
        EXPECT_EQ(Pieces(i).particleCount(), 0);
    }
}

TEST_F(ConfettiTest, ABurstThrowsBrightPiecesUpThatFallBackDown) {
    const glm::vec3 at(50.0f, 57.0f, 40.0f);
    Burst(at);
    engine::ParticleSystem& pieces = Pieces(0);
    const ConfettiBurst& burst = *Copy(0).GetComponent<ConfettiBurst>();
    ASSERT_EQ(pieces.particleCount(), burst.pieces);

    std::set<std::uint32_t> colours;
    for (const glm::u8vec4& colour : pieces.Colors()) {
        // Packs the three channels into one number so the set can count distinct colours: (255,
        // 128, 0) becomes 0xFF8000. Alpha is left out, so two pieces that differ in alpha alone
        // count as one colour.
        colours.insert(static_cast<std::uint32_t>(colour.r) << 16 | static_cast<std::uint32_t>(colour.g) << 8 |
                       colour.b);
        // Bright: at least one channel near full and never a grey.
        EXPECT_GE(std::max({colour.r, colour.g, colour.b}), 200);
        // The subtraction is done in int, so it cannot wrap. (255, 190, 190) has a spread of 65
        // and passes; (230, 220, 210) has 20 and would count as grey.
        EXPECT_GE(std::max({colour.r, colour.g, colour.b}) - std::min({colour.r, colour.g, colour.b}), 60);
    }
    EXPECT_GE(colours.size(), 5u) << "many colours, not one";
    for (const glm::vec3& v : pieces.Velocities()) EXPECT_GT(v.y, 0.0f) << "every piece starts upwards";

    // Half a second on, the cloud stands well above where it burst and has spread sideways.
    for (int i = 0; i < 30; ++i) engine.Frame(kFrame);
    // Height and spread are measured from the burst point, which is away from the origin, so
    // pieces thrown from the wrong place would show up here.
    float highest = 0.0f;
    float widest = 0.0f;
    for (const glm::vec3& p : pieces.Positions()) {
        highest = std::max(highest, p.y - at.y);
        widest = std::max(widest, std::abs(p.x - at.x));
    }
    EXPECT_GT(highest, 6.0f);
    EXPECT_GT(widest, 2.0f);

    // Falling, the pieces flutter: no piece drops faster than a slow sink.
    for (int i = 0; i < 60; ++i) engine.Frame(kFrame);
    for (const glm::vec3& v : pieces.Velocities()) EXPECT_GT(v.y, -12.0f);
}

TEST_F(ConfettiTest, AnEndedBurstSwitchesItselfOffAndTheCopyServesTheNextRequest) {
    Burst({0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Copy(0).ActiveSelf());
    int frames = 0;
    // The limit of 600 frames is 10 simulated seconds; without it a burst that never ends would
    // hang the test instead of failing it.
    while (Copy(0).ActiveSelf() && frames < 600) {
        engine.Frame(kFrame);
        ++frames;
    }
    EXPECT_FALSE(Copy(0).ActiveSelf()) << "still on after 10 s";
    const ConfettiBurst& burst = *Copy(0).GetComponent<ConfettiBurst>();
    // The slack is 6 frames early and 12 frames late, since the end can only be seen at whole
    // frames.
    EXPECT_GE(frames * kFrame, static_cast<double>(burst.lifetimeMin) - 0.1);
    EXPECT_LE(frames * kFrame, static_cast<double>(burst.lifetimeMax) + 0.2);
    EXPECT_EQ(Pieces(0).particleCount(), 0);

    Burst({5.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Copy(0).ActiveSelf()) << "back in its pool: the first free copy serves again";
    EXPECT_EQ(Pieces(0).particleCount(), burst.pieces);
    EXPECT_EQ(Pool().size(), 3u);
}

TEST_F(ConfettiTest, PiecesTumbleAndShrinkAwayAtTheEnd) {
    Burst({0.0f, 0.0f, 0.0f});
    engine::ParticleSystem& pieces = Pieces(0);
    const glm::vec3 before = pieces.Rotations()[0];
    const float startSize = pieces.Sizes()[0];
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    EXPECT_NE(pieces.Rotations()[0], before);
    // Run until few pieces are left; those remaining are in their last moments and smaller.
    const ConfettiBurst& burst = *Copy(0).GetComponent<ConfettiBurst>();
    while (pieces.particleCount() > burst.pieces / 4 && Copy(0).ActiveSelf()) engine.Frame(kFrame);
    // The loop above also stops when the copy switches itself off, and then no pieces would be
    // left to measure.
    ASSERT_GT(pieces.particleCount(), 0);
    float largest = 0.0f;
    for (float size : pieces.Sizes()) largest = std::max(largest, size);
    EXPECT_LT(largest, startSize * 1.34f);
    const auto remaining = std::as_const(pieces).RemainingLifetimes();
    for (std::size_t i = 0; i < remaining.size(); ++i) {
        // Index i means the same piece in both lists. With under half the shrink time left, a
        // piece must be below half of 1.34 times the set size: a size of 1 gives a limit of 0.67,
        // plus a little for rounding.
        if (remaining[i] < ConfettiBurst::kShrinkSeconds * 0.5f) {
            EXPECT_LT(pieces.Sizes()[i], burst.pieceSize * 1.34f * 0.5f + 1e-4f);
        }
    }
}

TEST_F(ConfettiTest, WithoutAParticleSystemTheEffectSwitchesItselfOffAndSaysSo) {
    GameObject* lone = GameObject::Create("Lone confetti");
    auto* burst = lone->AddComponent<ConfettiBurst>();
    lone->SetActive(false);
    lone->SetActive(true);
    // No frame has run since the object was switched on, so the burst must switch it off while it
    // is being enabled.
    EXPECT_FALSE(lone->ActiveSelf());
    EXPECT_FALSE(burst->bursting());
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "no particle system"));
}

}  // namespace
}  // namespace vc::game
