#pragma once
#include "game/ui/ContentHolder.h"

namespace vc::game {

// One shown entry of the achievement or mission list: the record it was last filled from and
// the parts of its entry. A mission entry with id -1 is free, hidden and waiting to be reused.
struct AchievementUIConfig {
    int id = -1;
    bool canCollect = false;
    // The entry's parts, copied from its holder when the entry is filled.
    ContentHolder contentHolder;
};

}  // namespace vc::game
