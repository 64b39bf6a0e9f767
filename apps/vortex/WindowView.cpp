#include "WindowView.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <malloc.h>
#include <ctime>
#include <optional>
#include <string>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "game/levels/LevelManager.h"
#include "game/ui/UiCanvas.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/raster/TrueTypeFont.h"
#include "platform/render/EventPump.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/Window.h"
#include "platform/render/WorldTexts.h"
#include "platform/vendors/DesktopAdScreen.h"

namespace vc::vortex {
namespace {

// With VC_FRAME_TIMES set, the window logs how long its frames took every few hundred frames:
// the whole frame (simulation, drawing and the wait for the GPU, start to start) and the part
// spent drawing, as median, 99th percentile and worst.
class FrameTimes {
public:
    FrameTimes() : enabled_(std::getenv("VC_FRAME_TIMES") != nullptr) {}
    ~FrameTimes() {
        if (!frames_.empty()) LogLine();
    }
    FrameTimes(const FrameTimes&) = delete;
    FrameTimes& operator=(const FrameTimes&) = delete;

    void FrameStarts() {
        if (!enabled_) return;
        const Clock::time_point now = Clock::now();
        if (frameStart_) frames_.push_back(Milliseconds(now - *frameStart_));
        frameStart_ = now;
        if (frames_.size() >= kFramesPerLine) LogLine();
    }
    void DrawingEnds() {
        if (enabled_ && frameStart_) drawing_.push_back(Milliseconds(Clock::now() - *frameStart_));
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kFramesPerLine = 300;

    static double Milliseconds(Clock::duration duration) {
        return std::chrono::duration<double, std::milli>(duration).count();
    }
    // Median, 99th percentile and worst; sorts the values.
    static std::string Summary(std::vector<double>& values) {
        if (values.empty()) return "-";
        std::sort(values.begin(), values.end());
        const double p99 = values[std::min(values.size() - 1, values.size() * 99 / 100)];
        return fmt::format("{:.1f} / {:.1f} / {:.1f} ms", values[values.size() / 2], p99, values.back());
    }
    void LogLine() {
        double total = 0.0;
        for (const double frame : frames_) total += frame;
        const double fps = total > 0.0 ? 1000.0 * static_cast<double>(frames_.size()) / total : 0.0;
        const std::size_t count = frames_.size();
        const std::string frames = Summary(frames_);
        engine::Log::Info(
            fmt::format("Frame times over {} frames (median / p99 / worst): frame {}, drawing {}; {:.1f} fps", count,
                        frames, Summary(drawing_), fps));
        frames_.clear();
        drawing_.clear();
    }

    bool enabled_;
    std::optional<Clock::time_point> frameStart_;
    std::vector<double> frames_;
    std::vector<double> drawing_;
};

class WindowView final : public app::GameView {
public:
    WindowView(std::unique_ptr<render::Window> window, std::unique_ptr<render::SceneRenderer> renderer,
               std::unique_ptr<render::UiRenderer> ui, double vsyncSeconds)
        : window_(std::move(window)),
          renderer_(std::move(renderer)),
          ui_(std::move(ui)),
          events_(window_->WindowSize(), window_->DrawableSize()),
          vsyncSeconds_(vsyncSeconds) {
        // An advert covers the game's interface, so it hears every press first.
        engine::Input::SetOverlayFilter([](engine::FingerAction action, int fingerId, glm::vec2 position) {
            vendors::DesktopAdScreen* adverts = vendors::DesktopAdScreen::Current();
            return adverts != nullptr && adverts->Route(action, fingerId, position);
        });
    }
    ~WindowView() override { engine::Input::SetOverlayFilter(nullptr); }
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    app::ViewEvents PumpEvents() override { return Hear(events_.Poll(*window_)); }
    app::ViewEvents WaitForEvents(double seconds) override { return Hear(events_.Wait(*window_, seconds)); }
    double VsyncSeconds() const override { return vsyncSeconds_; }

    void Draw(engine::Engine& engine) override {
        frameTimes_.FrameStarts();
        DrawScene(engine);
        if (pictureWanted_) {
            pictureWanted_ = false;
            SavePicture();
        }
        window_->Swap();
        frameTimes_.DrawingEnds();
    }

    bool Screenshot(engine::Engine& engine, const std::string& path, std::string& error) override {
        // Drawn again rather than read after the swap, whose back buffer GL leaves undefined.
        DrawScene(engine);
        return render::Screenshot(path, window_->DrawableSize(), error);
    }

private:
    // What the window itself answers (a picture, fullscreen, memory); the rest goes to the run.
    app::ViewEvents Hear(const render::WindowEvents& events) {
        if (events.screenshot) pictureWanted_ = true;
        if (events.toggleFullscreen) ToggleFullscreen();
        app::ViewEvents heard;
        heard.closed = events.quit;
        heard.back = events.back;
        heard.app = events.app;
        for (const engine::AppEvent event : events.app) {
            if (event == engine::AppEvent::LowMemory) ReleaseMemory();
        }
        for (const render::WheelTurn& turn : events.wheel) game::UiCanvas::RouteWheel(turn.position, turn.notches);
        return heard;
    }

    void ToggleFullscreen() {
        const bool on = !window_->IsFullscreen();
        if (std::string error; !window_->SetFullscreen(on, error)) {
            engine::Log::Warning(fmt::format("The window could not {} fullscreen: {}", on ? "go" : "leave", error));
        }
    }

    // What a phone game does when the system runs short: let go of what can be made again. The
    // chunk meshes and region batches are rebuilt from the voxel world as they are drawn.
    void ReleaseMemory() {
        const std::size_t bytes = renderer_->ReleaseCaches();
        malloc_trim(0);
        engine::Log::Warning(fmt::format(
            "Low memory: let go of {:.1f} MiB of chunk meshes and batches; they are rebuilt as they are drawn",
            static_cast<double>(bytes) / (1024.0 * 1024.0)));
    }

    void DrawScene(engine::Engine& engine) {
        const glm::ivec2 size = window_->DrawableSize();
        renderer_->Render(engine, Sky(engine), size);
        // Floating coin texts, then the interface, front canvas last.
        commands_.clear();
        const float aspect = static_cast<float>(size.x) / static_cast<float>(std::max(size.y, 1));
        worldTexts_.AddCommands(render::MakeCameraView(engine::Camera::main(), aspect), size, commands_);
        // Each canvas already follows the screen's size in its own frame update.
        for (game::UiCanvas* canvas : game::UiCanvas::AllEnabled()) canvas->canvas().CollectDrawCommands(commands_);
        // The adverts in front of everything.
        if (vendors::DesktopAdScreen* adverts = vendors::DesktopAdScreen::Current()) {
            adverts->CollectDrawCommands(commands_);
        }
        ui_->Draw(commands_, size);
    }

    // F12's picture, beside where the game was started, named by the time it was taken.
    void SavePicture() {
        const std::string path = fmt::format("vortex-{:%Y%m%d-%H%M%S}.png", fmt::localtime(std::time(nullptr)));
        std::string error;
        if (render::Screenshot(path, window_->DrawableSize(), error)) {
            engine::Log::Info(fmt::format("Picture saved: {}", path));
        } else {
            engine::Log::Error(fmt::format("The picture could not be saved: {}", error));
        }
    }

    // The sky of the world in play; looked up without making a level manager where there is none
    // (the start-up scene).
    static render::SkyColors Sky(engine::Engine& engine) {
        render::SkyColors sky;
        if (const auto* levels = engine.Scenes().FindObjectOfType<game::LevelManager>()) {
            const game::SkyMaterial& material = levels->currentWorld.skyBoxMaterial;
            sky.zenith = material.zenithColor;
            sky.horizon = material.horizonColor;
            sky.fog = material.fogColor;
        }
        return sky;
    }

    // The renderer's GL objects go before the context that holds them.
    std::unique_ptr<render::Window> window_;
    std::unique_ptr<render::SceneRenderer> renderer_;
    std::unique_ptr<render::UiRenderer> ui_;
    render::EventPump events_;
    // Kept to reuse their memory from frame to frame.
    std::vector<uikit::DrawCommand> commands_;
    render::WorldTextLayout worldTexts_;
    double vsyncSeconds_ = 0.0;
    bool pictureWanted_ = false;
    FrameTimes frameTimes_;
};

render::GlApi GlApiFor(app::GlChoice choice) {
    switch (choice) {
        case app::GlChoice::Desktop: return render::GlApi::Desktop;
        case app::GlChoice::Es: return render::GlApi::Es;
        case app::GlChoice::Auto: return render::GlApi::Auto;
    }
    return render::GlApi::Desktop;
}

}  // namespace

std::unique_ptr<app::GameView> OpenWindowView(const app::ViewRequest& request, std::string& error) {
    render::WindowOptions options;
    options.width = request.width;
    options.height = request.height;
    options.fullscreen = request.fullscreen;
    options.api = GlApiFor(request.gl);
    if (request.exactPixels) {
        options.resizable = false;
        options.highDpi = false;
    }
    std::unique_ptr<render::Window> window = render::Window::Open(options, error);
    if (!window) return nullptr;
    const glm::ivec2 size = window->DrawableSize();
    if (request.exactPixels && size != glm::ivec2(request.width, request.height)) {
        // A picture of another size than asked for would pass for the right one.
        error = fmt::format(
            "the window came out {} x {} pixels, not the {} x {} of the pictures (a display smaller than the "
            "picture? SDL_VIDEODRIVER=offscreen draws any size)",
            size.x, size.y, request.width, request.height);
        return nullptr;
    }
    std::unique_ptr<render::SceneRenderer> renderer = render::SceneRenderer::Create(error);
    if (!renderer) return nullptr;
    std::unique_ptr<render::UiRenderer> ui =
        render::UiRenderer::Create(error, request.contentFolder / raster::kGameFontFile);
    if (!ui) return nullptr;
    const double vsyncSeconds = window->SetVsync(request.vsync);
    const std::string pacing =
        vsyncSeconds > 0.0 ? fmt::format("vsync at {:.0f} Hz", 1.0 / vsyncSeconds) : std::string("no vsync");
    engine::Log::Info(fmt::format("Window {} x {} pixels, {}, {}", size.x, size.y, pacing, window->Description()));
    return std::make_unique<WindowView>(std::move(window), std::move(renderer), std::move(ui), vsyncSeconds);
}

}  // namespace vc::vortex
