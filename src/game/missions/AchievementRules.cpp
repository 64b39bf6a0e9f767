#include "game/missions/AchievementRules.h"

#include <cmath>
#include <limits>

namespace vc::game {

double RoundHalfEven(double value) {
    const double nearest = std::round(value);
    // std::round takes halves away from zero; a half lands on the odd side half of the time.
    if (std::abs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
    return nearest;
}

int GoalAfter(int baseGoal, float goalMultiplier, int collectedCount) {
    const float growth = goalMultiplier * static_cast<float>(collectedCount) * static_cast<float>(baseGoal);
    const double goal = static_cast<double>(baseGoal) + RoundHalfEven(static_cast<double>(growth));
    // A long-played ladder or a typing slip in content must not wrap round to a negative goal.
    if (!(goal < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
    if (!(goal > static_cast<double>(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
    return static_cast<int>(goal);
}

float RewardAfter(float baseReward, float rewardMultiplier, int collectedCount) {
    const float growth = baseReward * rewardMultiplier * static_cast<float>(collectedCount);
    return baseReward + static_cast<float>(RoundHalfEven(static_cast<double>(growth)));
}

void RecomputeGoalAndReward(AchivementConfiguration& record) {
    record.achievementGoal =
        GoalAfter(record.baseAchievementGoal, record.achievementGoalMultiplier, record.collectedCount);
    record.reward = RewardAfter(record.baseReward, record.rewardMultiplier, record.collectedCount);
    record.canCollect = !record.isFinished && record.achievementProgressCount >= record.achievementGoal;
}

}  // namespace vc::game
