#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/render/DriverHeap.h"
#include "platform/render/DriverLeakScope.h"

namespace vc::render {
namespace {

constexpr int kPortraitWidth = 540;
constexpr int kPortraitHeight = 960;

void ReleaseVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

// The drivers that draw with no display at all.
bool IsDisplaylessDriver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

bool DriverHasADisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && !IsDisplaylessDriver(driver);
}

// When no display answers, SDL falls back to its offscreen driver unasked, and the player would
// get a window nobody can see that plays on. Only a driver named in SDL_VIDEODRIVER may do
// without a display.
bool CheckDisplay(std::string& error) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view current = driver != nullptr ? driver : "";
    if (!IsDisplaylessDriver(current)) return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked != nullptr && std::string_view(asked).find(current) != std::string_view::npos) return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool named = (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
    const std::string which =
        named ? fmt::format("DISPLAY={} WAYLAND_DISPLAY={} did not answer", x11 ? x11 : "", wayland ? wayland : "")
              : std::string("neither DISPLAY nor WAYLAND_DISPLAY is set");
    error = fmt::format("no display could be opened ({}); SDL_VIDEODRIVER=offscreen draws without one", which);
    return false;
}

// SDL keeps one count of video users; each window holds one.
bool AcquireVideo(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("video could not start: {}", SDL_GetError());
        return false;
    }
    if (!CheckDisplay(error)) {
        ReleaseVideo();
        return false;
    }
    return true;
}

Uint32 WindowFlags(const WindowOptions& options) {
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return flags;
}

const char* ContextName(GlApi api) { return api == GlApi::Es ? "OpenGL ES 3.0" : "OpenGL 3.3 core"; }

// The context attributes, set before the window is made: some drivers pick the window's pixel
// format by them. Every one is set, as SDL keeps them from one window to the next.
void AskForContext(GlApi api) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    if (api == GlApi::Es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
}

// Empty when the current context is of the kind asked for and new enough; else what it is.
std::string ContextMismatch(GlApi api) {
    const bool desktop = epoxy_is_desktop_gl() != 0;
    const int version = epoxy_gl_version();
    const bool fits = api == GlApi::Es ? !desktop && version >= 30 : desktop && version >= 33;
    if (fits) return {};
    return fmt::format("the driver gives OpenGL {}{}.{}, {} is needed", desktop ? "" : "ES ", version / 10,
                       version % 10, ContextName(api));
}

}  // namespace

const char* GlApiName(GlApi api) {
    switch (api) {
        case GlApi::Desktop: return "desktop";
        case GlApi::Es: return "es";
        case GlApi::Auto: return "auto";
    }
    return "desktop";
}

glm::ivec2 PortraitWindowSize(int displayWidth, int displayHeight) {
    if (displayWidth <= 0 || displayHeight <= 0) return {kPortraitWidth, kPortraitHeight};
    const double room = 0.9;
    const double scale = std::min({1.0, room * displayWidth / kPortraitWidth, room * displayHeight / kPortraitHeight});
    const int height = std::max(16, static_cast<int>(std::lround(kPortraitHeight * scale)));
    // Width follows the height so the shape stays exactly 9:16 after rounding.
    return {std::max(9, height * 9 / 16), height};
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (options.api != GlApi::Auto) return OpenWith(options, options.api, error);
    // A fresh window for each try: the first one's pixel format was chosen for the other context.
    std::string desktopError;
    if (auto window = OpenWith(options, GlApi::Desktop, desktopError)) return window;
    std::string esError;
    if (auto window = OpenWith(options, GlApi::Es, esError)) {
        engine::Log::Info(fmt::format("No OpenGL 3.3 core context ({}); using OpenGL ES", desktopError));
        return window;
    }
    error = fmt::format("neither OpenGL 3.3 core ({}) nor OpenGL ES 3.0 ({})", desktopError, esError);
    return nullptr;
}

std::unique_ptr<Window> Window::OpenWith(const WindowOptions& options, GlApi api, std::string& error) {
    if (!AcquireVideo(error)) return nullptr;
    KeepFreedHeapForTheDriver();
    std::unique_ptr<Window> window(new Window());
    window->api_ = api;

    AskForContext(api);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    glm::ivec2 size{options.width, options.height};
    if (size.x <= 0 || size.y <= 0) {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
        size = PortraitWindowSize(usable.w, usable.h);
    }
    const Uint32 flags = WindowFlags(options);
    {
        DriverLeakScope driverSetup;
        window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           size.x, size.y, flags);
    }
    if (window->window_ == nullptr) {
        error = fmt::format("the window could not be made: {}", SDL_GetError());
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (window->context_ == nullptr) {
        error = fmt::format("no {} context: {}", ContextName(api), SDL_GetError());
        return nullptr;
    }
    if (std::string mismatch = ContextMismatch(api); !mismatch.empty()) {
        error = std::move(mismatch);
        return nullptr;
    }
    // The game paces its own frames; a blocking swap would stall offscreen and headless servers.
    SDL_GL_SetSwapInterval(0);
    window->fences_ = std::make_unique<FrameFences>();
    window->UpdateScreenSize();
    return window;
}

Window::~Window() {
    fences_.reset();
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    ReleaseVideo();
}

glm::ivec2 Window::DrawableSize() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return {width, height};
}

glm::ivec2 Window::WindowSize() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return {width, height};
}

glm::ivec2 Window::UpdateScreenSize() {
    const glm::ivec2 size = DrawableSize();
    engine::Screen::SetSize(size.x, size.y);
    return size;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
    fences_->EndFrame();
    fences_->WaitForRoom();
}

bool Window::SetFullscreen(bool on, std::string& error) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

bool Window::IsFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

double Window::SetVsync(bool on) {
    // Offscreen there is no refresh to wait for: a swap interval would be taken and ignored.
    if (!on || !DriverHasADisplay()) {
        SDL_GL_SetSwapInterval(0);
        return 0.0;
    }
    if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) {
        engine::Log::Warning(fmt::format("The driver does not wait for the display's refresh: {}", SDL_GetError()));
        SDL_GL_SetSwapInterval(0);
        return 0.0;
    }
    return RefreshSeconds();
}

double Window::RefreshSeconds() const {
    constexpr double kUsualRefresh = 1.0 / 60.0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return kUsualRefresh;
    return 1.0 / static_cast<double>(mode.refresh_rate);
}

std::string Window::Description() const {
    auto text = [](GLenum name) {
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value != nullptr ? value : "?");
    };
    // ES drivers start their version with "OpenGL ES" already.
    std::string version = text(GL_VERSION);
    if (version.rfind("OpenGL", 0) != 0) version = "OpenGL " + version;
    return fmt::format("{}, {} ({} video)", version, text(GL_RENDERER), SDL_GetCurrentVideoDriver());
}

}  // namespace vc::render
