#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/render/FrameFences.h"

struct SDL_Window;

namespace vc::render {

// The OpenGL a window asks for: desktop 3.3 core, OpenGL ES 3.0 (what phones have), or the first
// of those two the driver gives.
enum class GlApi { Desktop, Es, Auto };

// "desktop", "es" or "auto", as the command line names them.
const char* GlApiName(GlApi api);

struct WindowOptions {
    std::string title = "Vortex City";
    // Size in window points; 0 picks the largest upright 9:16 shape up to 540 x 960 that fits the display.
    int width = 0;
    int height = 0;
    bool resizable = true;
    // Opens covering the display (desktop fullscreen: the display keeps its mode).
    bool fullscreen = false;
    // False for pictures of an exact size: the drawable then has as many pixels as the window
    // has points, whatever the display's scale.
    bool highDpi = true;
    GlApi api = GlApi::Desktop;
};

// The portrait size a window opens at on a display whose usable area is the given size: 540 x 960,
// shrunk (keeping 9:16) to nine tenths of the area when the display is smaller. A display of
// unknown size (0 or less) gets the full size.
glm::ivec2 PortraitWindowSize(int displayWidth, int displayHeight);

// An SDL window with an OpenGL 3.3 core or an OpenGL ES 3.0 context (or newer of the same kind),
// current on the calling thread. High-DPI aware:
// the drawable may have more pixels than the window has points. With SDL_VIDEODRIVER=offscreen
// it needs no display at all, which is how tests and CI draw.
class Window {
public:
    // Null with a reason when video, the window or the context asked for cannot be had (only
    // GlApi::Auto tries the other kind of context), and when no display answers unless
    // SDL_VIDEODRIVER asked for a driver that needs none.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return window_; }
    // Pixels the GL back buffer has.
    glm::ivec2 DrawableSize() const;
    // Points the window has, the unit of mouse events.
    glm::ivec2 WindowSize() const;
    // Re-reads the drawable size after a resize and tells engine::Screen; returns the new size.
    glm::ivec2 UpdateScreenSize();
    // Shows the frame, then waits while the GPU is still two frames behind (see FrameFences),
    // so a loop without vsync never queues more.
    void Swap();

    // Desktop fullscreen on or off; false with SDL's reason in `error` when refused.
    bool SetFullscreen(bool on, std::string& error);
    bool IsFullscreen() const;
    // Makes each swap wait for the display's refresh, adaptively where the driver offers it (a
    // frame that missed the refresh is shown at once, not a whole refresh later), or not at all.
    // Returns the seconds of one refresh while the swap waits, 0 when it does not: turned off,
    // refused by the driver, or a driver with no display to wait for.
    double SetVsync(bool on);
    // The seconds of one refresh of the display the window is on (1/60 when it does not say).
    double RefreshSeconds() const;
    const FrameFences& Fences() const { return *fences_; }
    // The kind of context it got: Desktop or Es, never Auto.
    GlApi Api() const { return api_; }
    // "OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe ..." or "OpenGL ES 3.2 Mesa ...": for the log.
    std::string Description() const;

private:
    Window() = default;
    static std::unique_ptr<Window> OpenWith(const WindowOptions& options, GlApi api, std::string& error);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    // Made with the context and gone before it.
    std::unique_ptr<FrameFences> fences_;
    GlApi api_ = GlApi::Desktop;
};

}  // namespace vc::render
