#pragma once
#include <memory>
#include <string>

#include "app/GameRunner.h"

namespace vc::vortex {

// The game's window: an SDL window with the scene renderer, the world's sky and the window's
// mouse, touch and keys (F11 fullscreen, F12 a picture, Esc back), and what the system says of
// the app's life. Null with the reason when no window or GL context of the kind asked for can be
// had, and when a
// window for pictures does not come out at the size asked for.
std::unique_ptr<app::GameView> OpenWindowView(const app::ViewRequest& request, std::string& error);

}  // namespace vc::vortex
