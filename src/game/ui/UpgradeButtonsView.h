#pragma once
#include "game/economy/UpgradeType.h"

namespace vc::game {

class MenuManager;
class UpgradeManager;

// The upgrade buttons drawn from what the upgrades offer; the menu calls these when the upgrades
// or the money tell it something changed.

// The step reached on the button's level line, and the next step's price or "MAX".
void ShowUpgradeStep(MenuManager& menu, const UpgradeManager& upgrades, UpgradeType type);
// Each button against `money`: its price, greyed when unaffordable, "FREE" where an unaffordable
// step goes for an advert, "MAX" at the last step.
void ShowUpgradeOffers(MenuManager& menu, const UpgradeManager& upgrades, float money);

}  // namespace vc::game
