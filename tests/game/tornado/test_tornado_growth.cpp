/*
 * Checks how a tornado's step scale and trigger radius follow from the level's tuning, the saved
 * size and the first and last step radii. The fixture puts a capsule trigger and a plain component
 * on one object, and each test builds its own growth from that component and the shared tuning
 * record. Radii are read through the growth or straight from the capsule, so the tests also show
 * that both are the same value.
 */
#include <gtest/gtest.h>

#include "game/core/SavedKeys.h"
#include "game/tornado/TornadoGrowth.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/CapsuleCollider.h"
#include "platform/engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "support/TempFolder.h"

namespace vc::game {
namespace {

// The component growth belongs to: the tornado's object carries the trigger.
class Holder final : public engine::Component {};

class TornadoGrowthTest : public test::EngineTest {
protected:
    void SetUp() override {
        engine::AppPrefs::OpenAt(folder.path());
        engine::GameObject* object = engine::GameObject::Create("Tornado");
        capsule = object->AddComponent<engine::CapsuleCollider>();
        capsule->radius = 4.0f;
        holder = object->AddComponent<Holder>();
    }
    void TearDown() override { engine::AppPrefs::Close(); }

    vc::test::TempFolder folder;
    engine::CapsuleCollider* capsule = nullptr;
    Holder* holder = nullptr;
    LevelBasedTornadoConfig tuning;
};

// The scale is baseScale plus step times scaleMultiplier, held between the bounds: step 2 gives
// 0.6 + 2 * 0.25 = 1.1, step 100 would give 25.6 and stops at 2.0, and a base of 0.1 is raised to
// 0.5.
TEST_F(TornadoGrowthTest, AStepsScaleGrowsFromTheLevelsScaleWithinItsBounds) {
    TornadoGrowth growth(tuning, *holder);
    growth.baseScale = 0.6f;
    tuning.scaleMultiplier = 0.25f;
    tuning.minScale = 0.5f;
    tuning.maxScale = 2.0f;
    EXPECT_FLOAT_EQ(growth.TargetScale(0), 0.6f);
    EXPECT_FLOAT_EQ(growth.TargetScale(2), 1.1f);
    EXPECT_FLOAT_EQ(growth.TargetScale(100), 2.0f);
    growth.baseScale = 0.1f;
    EXPECT_FLOAT_EQ(growth.TargetScale(0), 0.5f);
}

// The order matters: the first saved-size call has to run before the key is written, to show that
// the capsule's 4.0 survives.
TEST_F(TornadoGrowthTest, ALevelStartsAtTheFirstStepsRadiusOrTheSavedOne) {
    TornadoGrowth growth(tuning, *holder);
    growth.firstStepColliderRadius = 12.5f;
    growth.SetTornadoColliderRadius(true);
    EXPECT_FLOAT_EQ(capsule->radius, 4.0f) << "nothing saved keeps the radius";
    growth.SetTornadoColliderRadius(false);
    EXPECT_FLOAT_EQ(capsule->radius, 12.5f);
    anticheat::SecurePrefs::SetFloat(keys::ColliderSize, 15.0f);
    growth.SetTornadoColliderRadius(true);
    EXPECT_FLOAT_EQ(growth.GetColliderSize(), 15.0f);
}

TEST_F(TornadoGrowthTest, TheLastStepIsReachedAtTheLastStepsRadius) {
    TornadoGrowth growth(tuning, *holder);
    growth.lastStepColliderRadius = 25.0f;
    growth.SetColliderSize(24.9f);
    EXPECT_FALSE(growth.ReachedLastStepRadius());
    growth.SetColliderSize(25.0f);
    EXPECT_TRUE(growth.ReachedLastStepRadius());
}

TEST_F(TornadoGrowthTest, TheTriggerIsFoundAgainWhenItsReferenceIsLost) {
    TornadoGrowth growth(tuning, *holder);
    growth.tornadoCollider = nullptr;
    EXPECT_FLOAT_EQ(growth.GetColliderSize(), 4.0f);
    growth.SetColliderSize(6.0f);
    EXPECT_EQ(growth.tornadoCollider.Get(), capsule);
    EXPECT_FLOAT_EQ(capsule->radius, 6.0f);
}

}  // namespace
}  // namespace vc::game
