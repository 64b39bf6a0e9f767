#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/Window.h"

namespace vc::test {

// A small offscreen window for tests that draw. Machines without a GL 3.3 core context (CI
// runners without Mesa's EGL) skip those tests instead of failing them.
inline std::unique_ptr<render::Window> OpenTestWindow(int width, int height, std::string& error) {
    // Must be set before SDL starts video: the offscreen driver needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    render::WindowOptions options;
    options.width = width;
    options.height = height;
    options.resizable = false;
    return render::Window::Open(options, error);
}

#define VC_OPEN_TEST_WINDOW_OR_SKIP(window, width, height)                                                  \
    std::string windowError_;                                                                               \
    std::unique_ptr<::vc::render::Window> window = ::vc::test::OpenTestWindow(width, height, windowError_); \
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 core context here: " << windowError_

}  // namespace vc::test
