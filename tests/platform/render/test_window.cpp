#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "RenderTestWindow.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/render/EventPump.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Window.h"
#include "support/LogCapture.h"

namespace vc::render {
namespace {

TEST(Window, OpensUprightFittingTheDisplay) {
    struct Case {
        int displayWidth;
        int displayHeight;
        glm::ivec2 size;
    };
    const Case cases[] = {
        {0, 0, {540, 960}},        // unknown display
        {1920, 1080, {540, 960}},  // 972 px of room: the full size fits
        {1366, 768, {388, 691}},   // shrunk to nine tenths of the height
        {400, 2000, {360, 640}},   // a narrow display limits the width
    };
    for (const Case& c : cases) {
        const glm::ivec2 size = PortraitWindowSize(c.displayWidth, c.displayHeight);
        EXPECT_EQ(size, c.size) << c.displayWidth << " x " << c.displayHeight;
        EXPECT_LE(size.x * 16, size.y * 9 + 16);
        EXPECT_LE(size.x, 540);
    }
}

TEST(Window, OffscreenWindowHasAContextAndSetsTheScreenSize) {
    VC_OPEN_TEST_WINDOW_OR_SKIP(window, 72, 128);
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(72, 128));
    EXPECT_EQ(engine::Screen::width(), 72);
    EXPECT_EQ(engine::Screen::height(), 128);
    EXPECT_NE(window->Description().find("OpenGL"), std::string::npos);
    // A second window shares video with the first; closing one leaves the other working.
    std::string error;
    auto second = test::OpenTestWindow(36, 64, error);
    ASSERT_NE(second, nullptr) << error;
    second.reset();
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(72, 128));
}

// Sets an environment variable for the length of a test and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// With no display and no driver asked for, SDL would fall back to its offscreen driver, and a
// player would get a window nobody sees that plays on.
TEST(Window, WithoutADisplayAndNoDriverAskedForTheWindowIsRefused) {
    const ScopedVariable driver("SDL_VIDEODRIVER", nullptr);
    const ScopedVariable x11("DISPLAY", nullptr);
    const ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
    std::string error;
    auto window = Window::Open(WindowOptions{}, error);
    if (window) {
        const std::string used = SDL_GetCurrentVideoDriver();
        ASSERT_NE(used, "offscreen");
        GTEST_SKIP() << "this machine has a display without DISPLAY or WAYLAND_DISPLAY (" << used << ")";
    }
    EXPECT_NE(error.find("no display could be opened (neither DISPLAY nor WAYLAND_DISPLAY is set)"), std::string::npos)
        << error;
    EXPECT_NE(error.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << error;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "video is let go again";

    // Asked for by name, the offscreen driver is what the caller wants.
    const ScopedVariable offscreen("SDL_VIDEODRIVER", "offscreen");
    window = Window::Open(WindowOptions{}, error);
    EXPECT_NE(window, nullptr) << error;
}

TEST(Window, OffscreenThereIsNoRefreshToWaitForAndFullscreenSwitches) {
    VC_OPEN_TEST_WINDOW_OR_SKIP(window, 72, 128);
    EXPECT_EQ(window->SetVsync(true), 0.0) << "an offscreen swap never waits";
    EXPECT_EQ(window->SetVsync(false), 0.0);
    EXPECT_GT(window->RefreshSeconds(), 0.0);
    EXPECT_LE(window->RefreshSeconds(), 1.0 / 20.0);

    std::string error;
    EXPECT_FALSE(window->IsFullscreen());
    ASSERT_TRUE(window->SetFullscreen(true, error)) << error;
    EXPECT_TRUE(window->IsFullscreen());
    ASSERT_TRUE(window->SetFullscreen(false, error)) << error;
    EXPECT_FALSE(window->IsFullscreen());
}

// Events pushed into SDL's queue, as the system would, come out of the pump, and a wait for
// them returns as soon as one is there.
TEST(Window, ApplicationEventsInSdlsQueueReachThePumpAndEndItsWait) {
    VC_OPEN_TEST_WINDOW_OR_SKIP(window, 72, 128);
    engine::Engine engine;
    EventPump pump(window->WindowSize(), window->DrawableSize());
    pump.Poll(*window);
    EXPECT_TRUE(pump.Wait(*window, 0.01).app.empty()) << "nothing came";

    SDL_Event event{};
    event.type = SDL_APP_WILLENTERBACKGROUND;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    event.type = SDL_APP_LOWMEMORY;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    EXPECT_EQ(pump.Poll(*window).app,
              (std::vector<engine::AppEvent>{engine::AppEvent::Background, engine::AppEvent::LowMemory}));

    event.type = SDL_APP_DIDENTERFOREGROUND;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    EXPECT_EQ(pump.Wait(*window, 5.0).app, std::vector<engine::AppEvent>{engine::AppEvent::Foreground});
}

// Each kind of context is what was asked for, and the window says which it got; "auto" takes the
// desktop one where there is one. Mesa gives both kinds.
TEST(Window, GetsTheContextItAsksForAndSaysWhich) {
    struct Case {
        GlApi asked;
        GlApi got;
    };
    const Case cases[] = {{GlApi::Desktop, GlApi::Desktop}, {GlApi::Es, GlApi::Es}, {GlApi::Auto, GlApi::Desktop}};
    int opened = 0;
    for (const Case& c : cases) {
        std::string error;
        auto window = test::OpenTestWindow(32, 32, error, c.asked);
        if (!window) {
            ADD_FAILURE() << "no " << GlApiName(c.asked) << " context: " << error;
            continue;
        }
        ++opened;
        EXPECT_EQ(window->Api(), c.got) << GlApiName(c.asked);
        const bool es = c.got == GlApi::Es;
        EXPECT_EQ(window->Description().rfind(es ? "OpenGL ES 3." : "OpenGL ", 0), 0u) << window->Description();
        EXPECT_EQ(window->Description().find("OpenGL ES") != std::string::npos, es) << window->Description();
        EXPECT_EQ(CurrentShaderDialect(), es ? ShaderDialect::Es300 : ShaderDialect::Desktop330);
    }
    if (opened == 0) GTEST_SKIP() << "no GL context of either kind here";
}

// Mesa can be told to offer less than a context needs: the window then refuses it with the kind
// it asked for named, and only "auto" turns to the other kind.
TEST(Window, AContextTheDriverCannotGiveIsAClearErrorAndOnlyAutoFallsBack) {
    struct Case {
        const char* overrideVariable;
        const char* overrideVersion;
        GlApi asked;
        const char* named;  // empty: opens, as the other kind
    };
    const Case cases[] = {
        {"MESA_GLES_VERSION_OVERRIDE", "2.0", GlApi::Es, "OpenGL ES 3.0"},
        {"MESA_GL_VERSION_OVERRIDE", "3.1", GlApi::Desktop, "OpenGL 3.3 core"},
        {"MESA_GL_VERSION_OVERRIDE", "3.1", GlApi::Auto, ""},
    };
    std::string plainError;
    if (!test::OpenTestWindow(16, 16, plainError, GlApi::Desktop)) GTEST_SKIP() << plainError;
    for (const Case& c : cases) {
        setenv(c.overrideVariable, c.overrideVersion, 1);
        test::LogCapture log;
        std::string error;
        auto window = test::OpenTestWindow(16, 16, error, c.asked);
        unsetenv(c.overrideVariable);
        if (std::string(c.named).empty()) {
            ASSERT_NE(window, nullptr) << error;
            EXPECT_EQ(window->Api(), GlApi::Es);
            EXPECT_TRUE(log.Mentions(engine::LogType::Log, "using OpenGL ES"));
            continue;
        }
        if (window && window->Api() == c.asked) GTEST_SKIP() << "this driver ignores " << c.overrideVariable;
        EXPECT_EQ(window, nullptr) << GlApiName(c.asked);
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace vc::render
