#pragma once
#include <memory>
#include <string>

#include "app/GameRunner.h"

namespace vc::vortex {

// The game's window: an SDL window with the scene renderer, the world's sky and the window's
// mouse and touch input. Null with the reason when no window or GL 3.3 context can be had.
std::unique_ptr<app::GameView> OpenWindowView(std::string& error);
// The same with the window's size in points; 0 x 0 picks the upright phone shape.
std::unique_ptr<app::GameView> OpenSizedWindowView(int width, int height, std::string& error);

}  // namespace vc::vortex
