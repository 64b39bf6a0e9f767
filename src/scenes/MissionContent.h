#pragma once
#include <string>
#include <vector>

#include "game/missions/AchivementConfiguration.h"

namespace vc::content {
class ContentNode;
}

namespace vc::scenes {

// The achievements, the mission templates drawn from them and the mission period's settings,
// as "achievements.json" describes them.
struct MissionContent {
    bool status = true;
    int amountOfMissions = 3;
    // Time-span texts, checked when read.
    std::string missionTimeInerval = "00:10:00";
    std::string adTimeBonus = "00:05:00";
    std::vector<game::AchivementConfiguration> achievements;
    std::vector<game::AchivementConfiguration> missions;
};

// Reads the root of "achievements.json" for a game of `worldCount` worlds. A mission template
// whose id no achievement has is an error: it could never progress. Throws content::ContentError
// naming the file, the JSON pointer and the rule broken.
MissionContent ReadMissionContent(const content::ContentNode& root, int worldCount);

}  // namespace vc::scenes
