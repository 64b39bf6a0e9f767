#pragma once
#include <string>

namespace vc::game {

// What an achievement or mission pays. Only money pays anything; cubes are accepted and do nothing.
enum class RewardType {
    Money = 0,
    Cubes = 1,
};

// One achievement, mission template or current mission: a counter with a goal and a reward that
// grow each time a repeatable achievement is collected.
struct AchivementConfiguration {
    int achivementID = 0;
    std::string achivementName;
    // A "{0}" in it is replaced by the current goal when shown.
    std::string achivementDescription;
    // Mission templates only: the world index the mission may be drawn in; -1 for any world.
    int worldItFitsOn = -1;
    bool canCollect = false;
    // An achievement: not repeatable and collected. A mission: collected.
    bool isFinished = false;
    int baseAchievementGoal = 1;
    int achievementGoal = 1;
    int achievementProgressCount = 0;
    float achievementGoalMultiplier = 0.0f;
    int collectedCount = 0;
    bool repeatable = true;
    float baseReward = 0.0f;
    float reward = 0.0f;
    float rewardMultiplier = 0.0f;
    RewardType rewardType = RewardType::Money;
    // Sprite names for the panel entries.
    std::string rewardIcone;
    std::string collectionIcone;
};

}  // namespace vc::game
