/*
 * Checks the tornado's money, speed steps, radius steps and fever state by calling the tornado
 * directly or raising the static upgrade notifications, then reading the results from the tornado,
 * the menu, the level total, the collider and the swirl particles. Money changes go to the balance
 * first and reach the menu's text at LateUpdate. A speed step recomputes rotation and lift from
 * remembered start values, but adds to the swirl speed and the mid-layer noise. A radius step
 * starts a growth that spans frames, so those tests set the growth values, take the step and then
 * run frames. Table tests use one tornado for all rows, so a row starts from what the row before
 * left unless the loop sets it again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/core/MoneyManager.h"
#include "game/tornado/TornadoEffectConfig.h"
#include "game/tornado/TornadoFixture.h"
#include "platform/engine/CapsuleCollider.h"
#include "platform/engine/VisualEffect.h"

namespace vc::game::test {
namespace {

// The menu shows money with two decimals while no money formatter is in the scene.
std::string MoneyText(float money) { return fmt::format("{:.2f}", money); }

class TornadoEconomyTest : public TornadoTest {
protected:
    // Dereferenced without a check, so the fixture's tornado must carry a capsule collider.
    engine::CapsuleCollider& Capsule() { return *tornado->GetComponent<engine::CapsuleCollider>(); }
    engine::Transform& Body() { return tornado->transform(); }

    // The growth values the radius steps are checked with; the tornado stands at scale 1.
    void GrowthDefaults() {
        // With these values the target scale is baseScale + 0.2 x step, held between 0.5 and 12,
        // and the target height is 1.5 times that scale: step 5 gives scale 2 and height 3. At a
        // lerp speed of 1.2, a frame of 1/60 s covers 0.02 of the way, so a growth takes about 50
        // steps.
        tornado->baseScale = 1.0f;
        tornado->scaleMultiplier = 0.2f;
        tornado->yPosOffset = 1.5f;
        tornado->minScale = 0.5f;
        tornado->maxScale = 12.0f;
        tornado->scaleLerpSpeed = 1.2f;
        // The shares and heights expected by the tests are worked out from scale 1 and height 0. A
        // failed ASSERT here returns from this helper, not from the calling test.
        ASSERT_FLOAT_EQ(Body().localScale.x, 1.0f);
        ASSERT_FLOAT_EQ(Body().localPosition.y, 0.0f);
    }
};

// ---------------------------------------------------------------------------------------------
// Money

TEST_F(TornadoEconomyTest, AddMoneyPaysOneIncomeValueOnlyForExactlyMinusOne) {
    // MoneyText matches the menu only without a money manager, so the test stops here if one
    // exists rather than failing on each text below.
    ASSERT_EQ(MoneyManager::Instance(), nullptr);
    struct Case {
        const char* name;
        int incomeStep;
        float boost;
        float value;
        float added;
    };
    // Only the -1 rows go through the income formula: step 3 with boost 2 adds 4 x (3 + 1) x 2 =
    // 32. The other values are added as they are, so -1.5 takes the balance from 100 to 98.5 and
    // the level's earnings from 7 to 5.5.
    const Case cases[] = {
        {"one voxel, defaults", 0, 1.0f, -1.0f, 4.0f},
        {"one voxel, income step 3", 3, 1.0f, -1.0f, 16.0f},
        {"one voxel, step 3 and boost 2", 3, 2.0f, -1.0f, 32.0f},
        {"one voxel, step 1", 1, 1.0f, -1.0f, 8.0f},
        {"-1.5 is an amount, not a voxel", 0, 1.0f, -1.5f, -1.5f},
        {"-1.5 ignores step and boost", 3, 2.0f, -1.5f, -1.5f},
        {"-2 is an amount", 3, 1.0f, -2.0f, -2.0f},
        {"a reward", 3, 2.0f, 250.0f, 250.0f},
        {"nothing", 0, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // AddMoney adds to both totals, so both are set again for each row. They start from
        // different numbers, so that one written in place of the other would show.
        tornado->money = 100.0f;
        levels->thisLevelMoneyEarned = 7.0f;
        tornado->UpgradeIncome(c.incomeStep);
        player->earningsMultiplier = c.boost;
        EXPECT_EQ(tornado->incomeLevelIndex, c.incomeStep);

        tornado->AddMoney(c.value);
        EXPECT_FLOAT_EQ(tornado->money, 100.0f + c.added);
        EXPECT_FLOAT_EQ(levels->thisLevelMoneyEarned, 7.0f + c.added);
        menu->LateUpdate();  // the frame's end, where the menu shows the money it heard
        EXPECT_EQ(menu->moneyTxt->text, MoneyText(100.0f + c.added));
    }
}

// With base and multiplier both 2, the value is 4 x (step + 1) x boost, for example 4 x 7 x 2 = 56
// at step 6. The boost changes without another UpgradeIncome call, so the value has to be worked
// out when it is asked for and not stored at the upgrade.
TEST_F(TornadoEconomyTest, IncomeValueIsLinearInTheStepAndFollowsTheBoostAtOnce) {
    tornado->baseIncomeForCube = 2.0f;
    tornado->incomMultiplier = 2.0f;
    for (int step = 0; step <= 6; ++step) {
        tornado->UpgradeIncome(step);
        player->earningsMultiplier = 1.0f;
        EXPECT_FLOAT_EQ(tornado->GetCurrentIncomeValue(), 4.0f * static_cast<float>(step + 1)) << step;
        player->earningsMultiplier = 2.0f;
        EXPECT_FLOAT_EQ(tornado->GetCurrentIncomeValue(), 8.0f * static_cast<float>(step + 1)) << step;
    }
}

// The step comes through the static notification here, which shows that the tornado is subscribed.
// One voxel at step 3 then pays 4 x (3 + 1) = 16.
TEST_F(TornadoEconomyTest, IncomeStepsArriveByNotification) {
    UpgradeManager::OnTornadoIncomeUpgrade.Raise(3);
    EXPECT_EQ(tornado->incomeLevelIndex, 3);
    tornado->money = 0.0f;
    tornado->AddMoney(-1.0f);
    EXPECT_FLOAT_EQ(tornado->money, 16.0f);
}

TEST_F(TornadoEconomyTest, SubMoneyPaysOnlyWhatIsThere) {
    struct Case {
        const char* name;
        float money;
        float price;
        bool paid;
        float left;
    };
    // A price equal to the balance is paid, so the check has to include equality. 25.5 has an
    // exact float value, which keeps rounding out of that row; 25.51 is just above it and is
    // refused whole, with no part payment.
    const Case cases[] = {
        {"exactly the money left", 25.5f, 25.5f, true, 0.0f},
        {"a cent more", 25.5f, 25.51f, false, 25.5f},
        {"less", 300.0f, 120.0f, true, 180.0f},
        {"nothing costs nothing", 0.0f, 0.0f, true, 0.0f},
        {"anything with no money", 0.0f, 0.01f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tornado->money = c.money;
        // A marker text that no amount can produce. If it is still there after LateUpdate, the
        // menu was not told of a change.
        menu->moneyTxt->text = "before";
        levels->thisLevelMoneyEarned = 3.0f;
        EXPECT_EQ(tornado->SubMoney(c.price), c.paid);
        EXPECT_FLOAT_EQ(tornado->money, c.left);
        menu->LateUpdate();
        EXPECT_EQ(menu->moneyTxt->text, c.paid ? MoneyText(c.left) : std::string("before"))
            << "the menu is told only of a payment";
        EXPECT_FLOAT_EQ(levels->thisLevelMoneyEarned, 3.0f) << "spending is not earning";
    }
}

// ---------------------------------------------------------------------------------------------
// Speed steps

// The tornado with a funnel of two "mid" layers and one of each other kind.
class TornadoSpeedTest : public TornadoEconomyTest {
protected:
    // Starts from the base fixture's content and appends the four layers. Their order here is the
    // order in which ExpectNoiseSpeeds compares. The two mid layers start from different speeds
    // and are not neighbours, so a step that reached just the first one, or set both to one value,
    // would show.
    scenes::TornadoContent Content() const override {
        scenes::TornadoContent content = TornadoTest::Content();
        const struct {
            const char* name;
            TornadoLayer layer;
            float noiseSpeedMultiplier;
        } layers[] = {
            {"Mid", TornadoLayer::mid, 1.0f},
            {"Inside", TornadoLayer::inside, 1.5f},
            {"Mid Outer", TornadoLayer::mid, 0.5f},
            {"Outside", TornadoLayer::outside, 2.0f},
        };
        for (const auto& l : layers) {
            scenes::FunnelLayer layer;
            layer.name = l.name;
            layer.layer = l.layer;
            layer.noiseSpeedMultiplier = l.noiseSpeedMultiplier;
            content.funnelLayers.push_back(layer);
        }
        return content;
    }

    std::vector<TornadoShaderConfig>& Layers() { return tornado->tornadoEffectConfig->shaderConfig; }

    // Each layer's noise speed in its configuration and on its material.
    void ExpectNoiseSpeeds(const std::vector<float>& expected) {
        // The size is checked first because the loop indexes Layers() by the positions of
        // `expected`. Like any ASSERT in a helper, it ends this helper and not the test.
        ASSERT_EQ(Layers().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const TornadoShaderConfig& layer = Layers()[i];
            EXPECT_FLOAT_EQ(layer.noiseSpeedMultiplier, expected[i]) << layer.layerName;
            ASSERT_NE(layer.meshRenderer.Get(), nullptr);
            // The fallback of -1 is no speed used in these tests, so a material that lacks the
            // property fails instead of passing by chance.
            EXPECT_FLOAT_EQ(layer.meshRenderer->material().GetFloat("_NoiseSpeedMultiplier", -1.0f), expected[i])
                << layer.layerName;
        }
    }
};

// No frame is run here: the start values must already be stored after set-up, because UpgradeSpeed
// counts from them. baseLerpUpSpeed is the start value of maxLerpUpSpeed.
TEST_F(TornadoSpeedTest, TheStartSpeedsAreTakenBeforeTheFirstFrame) {
    EXPECT_FLOAT_EQ(tornado->baseRotationSpeed, 0.2f);
    EXPECT_FLOAT_EQ(tornado->baseMinLerpUpSpeed, 0.2f);
    EXPECT_FLOAT_EQ(tornado->baseLerpUpSpeed, 0.5f);
    ExpectNoiseSpeeds({1.0f, 1.5f, 0.5f, 2.0f});
    EXPECT_FLOAT_EQ(tornado->lerpSpeed, 1.0f) << "the reset sets it to 1";
    EXPECT_FLOAT_EQ(SwirlParticles().simulationSpeed(), 1.0f);
}

// Rotation gains 5 a step, 0.2 + 3 x 5 = 15.2. Both lift speeds gain 0.025 a step, 0.2 + 0.075 and
// 0.5 + 0.075. The swirl gains 0.2 a step from the 1 set by the reset, giving 1.6, and the
// particles' simulation speed follows it.
TEST_F(TornadoSpeedTest, StepThreeFromTheDefaults) {
    tornado->UpgradeSpeed(3);
    EXPECT_FLOAT_EQ(tornado->rotationSpeed, 15.2f);
    EXPECT_FLOAT_EQ(tornado->minLerpUpSpeed, 0.275f);
    EXPECT_FLOAT_EQ(tornado->maxLerpUpSpeed, 0.575f);
    EXPECT_FLOAT_EQ(tornado->lerpSpeed, 1.6f);
    EXPECT_FLOAT_EQ(SwirlParticles().simulationSpeed(), 1.6f);
    // Mid layers: + 3 x 2; the others untouched.
    ExpectNoiseSpeeds({7.0f, 1.5f, 6.5f, 2.0f});
}

TEST_F(TornadoSpeedTest, SpeedsFollowTheStartValuesNotTheirPresentOnes) {
    // Values far off the start ones: if a step were added to the present speed, rotation would
    // come out at 114 instead of 15.2. Step 0 must bring back the start values exactly, whatever
    // step came before.
    tornado->rotationSpeed = 99.0f;
    tornado->minLerpUpSpeed = 9.0f;
    tornado->maxLerpUpSpeed = 9.0f;
    tornado->UpgradeSpeed(3);
    EXPECT_FLOAT_EQ(tornado->rotationSpeed, 15.2f);
    EXPECT_FLOAT_EQ(tornado->minLerpUpSpeed, 0.275f);
    EXPECT_FLOAT_EQ(tornado->maxLerpUpSpeed, 0.575f);
    tornado->UpgradeSpeed(0);
    EXPECT_FLOAT_EQ(tornado->rotationSpeed, 0.2f);
    EXPECT_FLOAT_EQ(tornado->minLerpUpSpeed, 0.2f);
    EXPECT_FLOAT_EQ(tornado->maxLerpUpSpeed, 0.5f);
}

TEST_F(TornadoSpeedTest, SwirlSpeedAndMidNoiseAddUpUntilTheResetWhichKeepsTheNoise) {
    // The same step raised twice tells setting from adding: the swirl goes 1 + 0.6 + 0.6 = 2.2 and
    // the first mid layer 1 + 6 + 6 = 13, while rotation stays at the value for step 3.
    UpgradeManager::OnTornadoSpeedUpgrade.Raise(3);
    UpgradeManager::OnTornadoSpeedUpgrade.Raise(3);
    EXPECT_FLOAT_EQ(tornado->rotationSpeed, 15.2f) << "rotation is set, not added";
    EXPECT_FLOAT_EQ(tornado->lerpSpeed, 2.2f);
    EXPECT_FLOAT_EQ(SwirlParticles().simulationSpeed(), 2.2f);
    ExpectNoiseSpeeds({13.0f, 1.5f, 12.5f, 2.0f});

    tornado->ResetAllTornadoStuff();
    EXPECT_FLOAT_EQ(tornado->lerpSpeed, 1.0f);
    EXPECT_FLOAT_EQ(SwirlParticles().simulationSpeed(), 1.0f);
    ExpectNoiseSpeeds({13.0f, 1.5f, 12.5f, 2.0f});

    // After the reset the swirl counts from 1 again, 1 + 2 x 0.2 = 1.4, but the noise goes on from
    // where it was: 13 + 2 x 2 = 17 and 12.5 + 4 = 16.5.
    tornado->UpgradeSpeed(2);
    EXPECT_FLOAT_EQ(tornado->lerpSpeed, 1.4f);
    ExpectNoiseSpeeds({17.0f, 1.5f, 16.5f, 2.0f});
}

// ---------------------------------------------------------------------------------------------
// Radius steps

TEST_F(TornadoEconomyTest, ARadiusStepGrowsToItsSizeInOneOverTheLerpSpeedSeconds) {
    GrowthDefaults();
    struct Case {
        const char* name;
        float baseScale;
        int step;
        float scale;
    };
    // Each case grows from where the one before stopped; the one reaching maxScale comes last.
    const Case cases[] = {
        {"step 5", 1.0f, 5, 2.0f},
        {"step 0 shrinks back to the base", 1.0f, 0, 1.0f},
        {"clamped to minScale", 0.1f, 1, 0.5f},
        {"step 10", 1.0f, 10, 3.0f},
        {"clamped to maxScale", 1.0f, 100, 12.0f},
    };
    // Step 1 from base 0.1 would be 0.3 and is raised to 0.5; step 100 would be 21 and is cut to
    // 12. Once the tornado stands at maxScale a radius step starts no growth, so a row after that
    // one would have nothing to measure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tornado->baseScale = c.baseScale;
        const float from = Body().localScale.x;
        tornado->UpgradeRadius(c.step);
        // 0.83 s at 1.2: 49 frames of 1/60 s after the first step are not enough.
        RunFrames(48);
        // The share of the way covered, which also works for shrinking because both differences
        // are then negative. It must be close to 1 but short of it here, and three more frames
        // must finish the growth exactly on the target.
        const float k = (Body().localScale.x - from) / (c.scale - from);
        EXPECT_GT(k, 0.9f);
        EXPECT_LT(k, 1.0f);
        RunFrames(3);
        EXPECT_FLOAT_EQ(Body().localScale.x, c.scale);
        EXPECT_FLOAT_EQ(Body().localScale.y, c.scale);
        EXPECT_FLOAT_EQ(Body().localScale.z, c.scale);
        EXPECT_FLOAT_EQ(Body().localPosition.y, c.scale * 1.5f) << "the foot stays on the ground";
        EXPECT_FLOAT_EQ(Body().localPosition.x, 0.0f);
        EXPECT_FLOAT_EQ(Body().localPosition.z, 0.0f);
    }
}

// From scale 1 to 2 the share covered is the scale minus 1, and the height must be that share of
// 3. If scale and height ran on separate timers, the foot would leave the ground on the way.
TEST_F(TornadoEconomyTest, GrowthMovesScaleAndHeightTogetherFromTheFirstStepOn) {
    GrowthDefaults();
    tornado->UpgradeRadius(5);
    // The first step runs inside the call with the frame time of the frame before.
    const float first = Body().localScale.x;
    EXPECT_GT(first, 1.0f);
    EXPECT_NEAR(first, 1.0f + 1.2f / 60.0f, 1e-4f);
    EXPECT_NEAR(Body().localPosition.y, (first - 1.0f) * 3.0f, 1e-5f) << "lerp from 0 to 3 at the same share";
    RunSeconds(0.25);
    const float share = Body().localScale.x - 1.0f;
    // The first step gives 0.02 and a quarter of a second adds 0.25 x 1.2 = 0.30. The tolerance of
    // 0.03 allows for about a frame more or less.
    EXPECT_NEAR(share, 0.32f, 0.03f);
    EXPECT_NEAR(Body().localPosition.y, share * 3.0f, 1e-5f);
}

// Step 10 aims at scale 3 and is about half way, near scale 2, after 0.4 s. The second call must
// start from that scale and height, without a jump to either end.
TEST_F(TornadoEconomyTest, ANewRadiusStepReplacesTheRunningGrowthFromThePresentScale) {
    GrowthDefaults();
    tornado->UpgradeRadius(10);  // towards 3
    RunSeconds(0.4);
    const float reached = Body().localScale.x;
    const float height = Body().localPosition.y;
    ASSERT_GT(reached, 1.5f);
    ASSERT_LT(reached, 3.0f);

    tornado->UpgradeRadius(0);  // back towards 1, from where it stands
    EXPECT_LT(Body().localScale.x, reached);
    // One step of 0.02 of the distance back to 1: from 2.0 it would give 2.0 + (1 - 2.0) x 0.02 =
    // 1.98.
    EXPECT_NEAR(Body().localScale.x, reached + (1.0f - reached) * 1.2f / 60.0f, 1e-4f);
    EXPECT_LT(Body().localPosition.y, height);
    RunSeconds(1.0);
    EXPECT_FLOAT_EQ(Body().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(Body().localPosition.y, 1.5f);
    // A growth still running towards 3 would pull the scale away from 1 in this extra second.
    RunSeconds(1.0);
    EXPECT_FLOAT_EQ(Body().localScale.x, 1.0f) << "the replaced growth is gone";
    EXPECT_FLOAT_EQ(Body().localPosition.y, 1.5f);
}

TEST_F(TornadoEconomyTest, GrowthStandsStillWhileAnAdShowsAndResumes) {
    GrowthDefaults();
    tornado->UpgradeRadius(5);
    RunSeconds(0.3);
    const float reached = Body().localScale.x;
    ASSERT_GT(reached, 1.2f);
    ASSERT_LT(reached, 2.0f);

    // Three seconds would be more than enough to finish the growth, which needs about 0.83 s, so a
    // clock that ran on during the ad would show in the scale.
    game->gameState = GameState::ShowingAD;
    RunSeconds(3.0);
    EXPECT_FLOAT_EQ(Body().localScale.x, reached);
    EXPECT_NEAR(Body().localPosition.y, (reached - 1.0f) * 3.0f, 1e-5f);

    game->gameState = GameState::Started;
    RunFrames(1);
    EXPECT_GT(Body().localScale.x, reached);
    // About 0.4 of the way is done by now and 0.6 s adds 0.72, so the growth ends only because it
    // kept its earlier progress.
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(Body().localScale.x, 2.0f);
    EXPECT_FLOAT_EQ(Body().localPosition.y, 3.0f);
}

TEST_F(TornadoEconomyTest, TheColliderRadiusBecomesNineteenOnlyWhenTheLastStepIsReached) {
    GrowthDefaults();
    // Makes 5 the last radius step, the one that gives the collider its radius of 19.
    UseRadiusLadder(5, 0);
    ASSERT_FLOAT_EQ(Capsule().radius, 10.0f);

    tornado->UpgradeRadius(4);
    RunSeconds(1.0);
    EXPECT_FLOAT_EQ(Body().localScale.x, 1.8f);
    EXPECT_FLOAT_EQ(Capsule().radius, 10.0f) << "not the last step";

    UpgradeManager::OnTornadoRadiusUpgrade.Raise(5);
    // About 0.6 of the way from 1.8 to 2.0: neither the collider nor ReachedLastStepRadius may
    // change before the growth ends, even though the step itself has already been raised.
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(Capsule().radius, 10.0f) << "still growing";
    EXPECT_FALSE(tornado->ReachedLastStepRadius());
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(Body().localScale.x, 2.0f);
    EXPECT_FLOAT_EQ(Capsule().radius, 19.0f);
    EXPECT_TRUE(tornado->ReachedLastStepRadius());
}

TEST_F(TornadoEconomyTest, AtMaxScaleNothingGrowsButTheLastStepStillSetsTheRadius) {
    GrowthDefaults();
    UseRadiusLadder(5, 0);
    struct Case {
        const char* name;
        float maxScale;
        int step;
        float radius;
    };
    // The tornado stands at scale 1, so a maxScale of 1.0 or 0.8 leaves no room to grow. In the
    // 0.8 row it is not shrunk to the limit either, and the height stays 0 instead of moving to
    // 1.5.
    const Case cases[] = {
        {"at maxScale, not the last step", 1.0f, 4, 10.0f},
        {"above maxScale, not the last step", 0.8f, 4, 10.0f},
        {"at maxScale, the last step", 1.0f, 5, 19.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tornado->maxScale = c.maxScale;
        // Set back by hand so that no row depends on the radius the row before left.
        Capsule().radius = 10.0f;
        tornado->UpgradeRadius(c.step);
        EXPECT_FLOAT_EQ(Capsule().radius, c.radius) << "decided at once";
        RunSeconds(1.0);
        EXPECT_FLOAT_EQ(Body().localScale.x, 1.0f);
        EXPECT_FLOAT_EQ(Body().localPosition.y, 0.0f);
        EXPECT_FLOAT_EQ(Capsule().radius, c.radius);
    }
}

TEST_F(TornadoEconomyTest, ARadiusStepSwitchesToTheParticleRouteAtOnce) {
    GrowthDefaults();
    // The first round has room and grows to 1.4; the second then stands above its maxScale and
    // does not grow. The switch must come in both cases, so it cannot depend on a growth being
    // started.
    for (const float maxScale : {12.0f, 1.0f}) {
        SCOPED_TRACE(maxScale);
        tornado->maxScale = maxScale;
        tornado->isUsingTornadoVoxelFX = false;
        tornado->UpgradeRadius(2);
        EXPECT_TRUE(tornado->isUsingTornadoVoxelFX);
        // Lets the growth of the first round end before the next round changes maxScale.
        RunSeconds(1.0);
    }
}

TEST_F(TornadoEconomyTest, TheParticleRangeWidensWithTheStepAndTriplesOnTheLastThree) {
    struct Case {
        int maxLevel;
        float multiplier;
        int step;
        int min;
        int max;
    };
    // The range 15 to 50 is multiplied and cut to whole numbers, 18.75 to 18 and 62.5 to 62, and
    // only then tripled: 18 x 3 = 54, not 56. Tripling starts two steps below the top level, so at
    // 8 for a top of 10. A top level of -1 never triples, while a top of 0 does so at step 0.
    const Case cases[] = {
        {10, 1.25f, 0, 18, 62},   {10, 1.25f, 7, 18, 62},  {10, 1.25f, 8, 54, 186}, {10, 1.25f, 9, 54, 186},
        {10, 1.25f, 10, 54, 186}, {-1, 1.25f, 20, 18, 62}, {10, 2.0f, 3, 30, 100},  {0, 1.0f, 0, 45, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "max level " << c.maxLevel << ", x" << c.multiplier << ", step " << c.step);
        // Brings the range back to 15 to 50, which the two ASSERTs confirm; without it a row would
        // start from the range left by the row before.
        tornado->ResetAllTornadoStuff();
        ASSERT_EQ(tornado->currentMinParticlesToAttract, 15);
        ASSERT_EQ(tornado->currentMaxParticlesToAttract, 50);
        tornado->currentMaxTornadoLevel = c.maxLevel;
        tornado->particlesToAttractMultiplier = c.multiplier;
        tornado->UpgradeRadius(c.step);
        EXPECT_EQ(tornado->currentMinParticlesToAttract, c.min);
        EXPECT_EQ(tornado->currentMaxParticlesToAttract, c.max);
    }
}

// ---------------------------------------------------------------------------------------------
// Fever

TEST_F(TornadoEconomyTest, FeverSwitchesOnlyOnAChange) {
    engine::VisualEffect& effect = *tornado->tornadoFeverVFX;
    ASSERT_FALSE(tornado->isVFXPlaying);
    ASSERT_FALSE(effect.isPlaying());
    ASSERT_FALSE(effect.gameObject().ActiveSelf()) << "hidden from the start";
    ASSERT_FLOAT_EQ(SwirlParticles().simulationSpeed(), 1.0f);

    struct Step {
        bool state;
        float speed;
        std::uint64_t plays;
    };
    // Repeated states are in the table on purpose: a second `true` must neither restart the effect
    // nor multiply the speed by 1.25 again, and a second `false` must not divide it again.
    // playCount is a running total, so it stays at 1 until fever starts a second time.
    const Step steps[] = {
        {false, 1.0f, 0}, {true, 1.25f, 1}, {true, 1.25f, 1}, {false, 1.0f, 1},
        {false, 1.0f, 1}, {true, 1.25f, 2}, {false, 1.0f, 2},
    };
    for (const Step& step : steps) {
        tornado->UpdateFeverTornado(step.state);
        EXPECT_EQ(tornado->isVFXPlaying, step.state);
        EXPECT_EQ(effect.isPlaying(), step.state);
        EXPECT_EQ(effect.gameObject().ActiveSelf(), step.state);
        EXPECT_EQ(effect.playCount(), step.plays);
        EXPECT_FLOAT_EQ(SwirlParticles().simulationSpeed(), step.speed);
    }
}

// The step writes 1.6 as it is, without the fever factor that would make it 2.0. The end of fever
// still divides by 1.25, leaving 1.28, and the next fever brings it back to 1.6.
TEST_F(TornadoEconomyTest, ASpeedStepInFeverIsWrittenDirectlyAndDividedWhenFeverEnds) {
    tornado->UpdateFeverTornado(true);
    tornado->UpgradeSpeed(3);
    EXPECT_FLOAT_EQ(SwirlParticles().simulationSpeed(), 1.6f);
    tornado->UpdateFeverTornado(false);
    EXPECT_FLOAT_EQ(SwirlParticles().simulationSpeed(), 1.6f / 1.25f);
    tornado->UpdateFeverTornado(true);
    EXPECT_FLOAT_EQ(SwirlParticles().simulationSpeed(), 1.6f);
}

}  // namespace
}  // namespace vc::game::test
