/*
 * Checks the arithmetic behind achievements and the reading of time spans from text, with no
 * engine or scene. Goals and rewards are worked out from the base values and the number of
 * collections, and a record's collectable flag follows from its goal, count and finished flag.
 * Text that is not a proper span gives an empty result instead of a partial one.
 */
#include <gtest/gtest.h>

#include "game/missions/AchievementRules.h"
#include "game/missions/TimeSpanText.h"

namespace vc::game {
namespace {

using engine::TimeSpan;

// The growth is rounded on its own and then added to the base. For a base of 5 that gives 5 + 2 =
// 7, whereas rounding the sum 7.5 would give 8. Rewards follow the same rule: 14 + 3.5 becomes 14
// + 4 = 18.
TEST(AchievementRulesTest, GoalsAndRewardsGrowWithEachCollection) {
    struct Case {
        int baseGoal;
        float goalMultiplier;
        float baseReward;
        float rewardMultiplier;
        int collected;
        int goal;
        float reward;
    };
    const Case cases[] = {
        {10, 0.5f, 100.0f, 1.0f, 0, 10, 100.0f},
        {10, 0.5f, 100.0f, 1.0f, 1, 15, 200.0f},
        {10, 0.5f, 100.0f, 1.0f, 2, 20, 300.0f},
        // 0.5 x 1 x 5 = 2.5 goes to 2; 0.5 x 1 x 7 = 3.5 goes to 4.
        {5, 0.5f, 10.0f, 0.25f, 1, 7, 12.0f},
        {7, 0.5f, 14.0f, 0.25f, 1, 11, 18.0f},
        // 0.1 is not exact in single precision: 0.1 x 3 x 5 is 1.5000001, which goes up.
        {5, 0.1f, 0.0f, 1.0f, 3, 7, 0.0f},
        // A ladder played for ever stays at the largest goal instead of wrapping round.
        {1'000'000'000, 1000.0f, 1.0f, 0.0f, 1'000'000, 2147483647, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GoalAfter(c.baseGoal, c.goalMultiplier, c.collected), c.goal)
            << c.baseGoal << " x " << c.goalMultiplier << " after " << c.collected;
        EXPECT_FLOAT_EQ(RewardAfter(c.baseReward, c.rewardMultiplier, c.collected), c.reward)
            << c.baseReward << " x " << c.rewardMultiplier << " after " << c.collected;
    }
}

TEST(AchievementRulesTest, HalvesGoToTheEvenNeighbour) {
    const double cases[][2] = {{2.5, 2.0}, {3.5, 4.0}, {-2.5, -2.0}, {0.5, 0.0}, {1.5, 2.0},
                               {2.4, 2.0}, {2.6, 3.0}, {-3.5, -4.0}, {7.0, 7.0}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c[0]), c[1]) << c[0];
}

TEST(AchievementRulesTest, ACollectableRecordHasReachedItsGoalAndIsNotFinished) {
    AchivementConfiguration record;
    record.baseAchievementGoal = 10;
    record.achievementGoalMultiplier = 1.0f;
    record.collectedCount = 1;
    record.achievementProgressCount = 19;
    // The goal becomes 10 + 1 x 1 x 10 = 20, so a count of 19 is one short. The flag is brought up
    // to date by this call, so each change to the record is followed by it.
    RecomputeGoalAndReward(record);
    EXPECT_EQ(record.achievementGoal, 20);
    EXPECT_FALSE(record.canCollect);
    record.achievementProgressCount = 20;
    RecomputeGoalAndReward(record);
    EXPECT_TRUE(record.canCollect);
    record.isFinished = true;
    RecomputeGoalAndReward(record);
    EXPECT_FALSE(record.canCollect) << "a finished record is never collectable again";
}

TEST(TimeSpanTextTest, ReadsDaysHoursMinutesAndSeconds) {
    struct Case {
        const char* text;
        std::optional<TimeSpan> span;
    };
    // Days and fractions are optional, and single digits will do. Hours stop at 23 and minutes at
    // 59: "24:00:00" is refused, not carried over into a day. Signs and trailing spaces are
    // refused too.
    const Case cases[] = {
        {"00:10:00", TimeSpan::FromParts(0, 0, 10, 0)},
        {"1.02:03:04", TimeSpan::FromParts(1, 2, 3, 4)},
        {"0:5:7", TimeSpan::FromParts(0, 0, 5, 7)},
        {"23:59:59", TimeSpan::FromParts(0, 23, 59, 59)},
        {"00:00:01.5", TimeSpan::FromParts(0, 0, 0, 1, 500)},
        {"00:00:00", TimeSpan::Zero()},
        {"24:00:00", std::nullopt},
        {"00:60:00", std::nullopt},
        {"00:10", std::nullopt},
        {"-00:10:00", std::nullopt},
        {"00:10:00 ", std::nullopt},
        {"1.", std::nullopt},
        {"", std::nullopt},
        {"ten minutes", std::nullopt},
        {"999999999.00:00:00", std::nullopt},
        {"00:00:00.12345678", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseTimeSpanText(c.text), c.span) << '"' << c.text << '"';
}

}  // namespace
}  // namespace vc::game
