#pragma once
#include "game/missions/AchivementConfiguration.h"

namespace vc::game {

// The nearest integer, a half going to the even neighbour (2.5 gives 2, 3.5 gives 4).
double RoundHalfEven(double value);

// The goal after `collectedCount` collections: base + round(multiplier x count x base), the
// products taken in single precision in that order. Saturates instead of overflowing.
int GoalAfter(int baseGoal, float goalMultiplier, int collectedCount);

// The reward after `collectedCount` collections: base + round(base x multiplier x count), the
// products taken in single precision in that order.
float RewardAfter(float baseReward, float rewardMultiplier, int collectedCount);

// Sets the record's goal and reward from its base values and collections, and whether it can
// be collected now (never once finished).
void RecomputeGoalAndReward(AchivementConfiguration& record);

}  // namespace vc::game
