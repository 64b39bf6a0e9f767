#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Window.h"

namespace vc::test {

// The context the drawing tests run in: CTest runs them once as they are (desktop 3.3 core) and
// once with VC_TEST_GL=es (OpenGL ES 3.0, as a phone draws).
inline render::GlApi TestGlApi() {
    const char* chosen = std::getenv("VC_TEST_GL");
    return chosen != nullptr && std::string_view(chosen) == "es" ? render::GlApi::Es : render::GlApi::Desktop;
}

// A small offscreen window for tests that draw, in the tests' context. Machines without such a
// context (CI runners without Mesa's EGL) skip those tests instead of failing them.
inline std::unique_ptr<render::Window> OpenTestWindow(int width, int height, std::string& error,
                                                      render::GlApi api = TestGlApi()) {
    // Must be set before SDL starts video: the offscreen driver needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    render::WindowOptions options;
    options.width = width;
    options.height = height;
    options.resizable = false;
    options.api = api;
    return render::Window::Open(options, error);
}

#define VC_OPEN_TEST_WINDOW_OR_SKIP(window, width, height)                                                  \
    std::string windowError_;                                                                               \
    std::unique_ptr<::vc::render::Window> window = ::vc::test::OpenTestWindow(width, height, windowError_); \
    if (!window)                                                                                            \
    GTEST_SKIP() << "no " << ::vc::render::GlApiName(::vc::test::TestGlApi()) << " GL context here: " << windowError_

}  // namespace vc::test
