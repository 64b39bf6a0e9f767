#pragma once
#include "platform/engine/Component.h"

namespace vc::game {

// Marks a still object of the city (a prop) whose taking advances an achievement.
class AchievementElement final : public engine::Component {
public:
    // The achievement the tornado reports when it takes this object; -1: none.
    int achievementIdentification = -1;
};

}  // namespace vc::game
