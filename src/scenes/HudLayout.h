#pragma once
#include <cstdint>
#include <optional>

#include "platform/content/ContentReader.h"
#include "platform/uikit/LayoutReader.h"

namespace vc::engine {
class GameObject;
}

namespace vc::game {
class AdsManager;
class MenuManager;
class PlayerController;
class RewardOptionsManager;
}  // namespace vc::game

namespace vc::scenes {

// The element types the game's layouts use besides the toolkit's ("customButton").
uikit::LayoutTypes HudLayoutTypes();

// Builds the game scene's interface from the layout document ("hud.json") on the canvas
// object: a UiCanvas holding every panel, the menu manager's elements and settings, the upgrade
// and panel buttons wired to the game, the pause panel, and the animated progress bar when the
// layout asks for it. Throws content::ContentError naming the element path the game needs and did not find.
void BuildHud(const content::ContentNode& layout, engine::GameObject& canvasObject, game::MenuManager& menu);

// Builds the layout aside and looks for every element the game needs, throwing as BuildHud
// would; for reading content before any scene exists.
void CheckHudLayout(const content::ContentNode& layout);

// Hands the reward interface BuildHud made on the canvas object to the managers: the elements
// of each option the reward options already list, by type, to its RewardOptionButtonController
// (made on an object of its own under the canvas when the option has none yet), with its press
// bound; the offer pop-ups and the wheel's
// pop-up with their window controllers, the wheel (seeded when a seed is given) and the menu's
// pop-up entries; the advert manager's notice and warning elements. Throws
// content::ContentError naming the path, or the option type the layout has no button for.
void AttachRewardHud(const content::ContentNode& layout, engine::GameObject& canvasObject, game::MenuManager& menu,
                     game::RewardOptionsManager& options, game::AdsManager& ads,
                     std::optional<std::uint32_t> wheelSeed = std::nullopt);

// The tap hint the player controller shows after a while without taps.
void AttachTapHint(engine::GameObject& canvasObject, game::PlayerController& player);

}  // namespace vc::scenes
