#pragma once
#include "platform/content/ContentReader.h"
#include "platform/uikit/LayoutReader.h"

namespace vc::engine {
class GameObject;
}

namespace vc::game {
class MenuManager;
class PlayerController;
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

// The tap hint the player controller shows after a while without taps.
void AttachTapHint(engine::GameObject& canvasObject, game::PlayerController& player);

}  // namespace vc::scenes
