#pragma once
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/RunOptions.h"
#include "app/StopRules.h"
#include "platform/engine/ApplicationLifecycle.h"

namespace vc::engine {
class Engine;
}
namespace vc::scenes {
struct GameContent;
struct SceneSettings;
}  // namespace vc::scenes

namespace vc::app {

// How a run wants its window.
struct ViewRequest {
    // In points; 0 x 0 picks the upright phone shape that fits the display.
    int width = 0;
    int height = 0;
    // For pictures of this size: the drawable must have exactly width x height pixels, so the
    // window is neither resizable nor high-DPI, and one that comes out otherwise is refused.
    bool exactPixels = false;
    bool fullscreen = false;
    // Each swap waits for the display's refresh.
    bool vsync = false;
    GlChoice gl = GlChoice::Desktop;
    // The run's content folder, where the interface's font is read from.
    std::filesystem::path contentFolder;
};

// The window a run asks for: pictures at their size, else --window's size, else the phone shape;
// vsync for a run in real time unless --no-vsync.
ViewRequest ViewRequestFor(const RunOptions& options);
// Whether a run plays in real time: not told when to end, and no autoplay.
bool PlaysInRealTime(const RunOptions& options);

// What the window heard since the run last asked, besides the input it fed to the game.
struct ViewEvents {
    // The window was closed: the run saves and quits.
    bool closed = false;
    // Esc, or a phone's back key.
    bool back = false;
    // The system's news about the app's life, in the order it came.
    std::vector<engine::AppEvent> app;
};

// The window a run draws into and takes its events from. The executable makes it, so the game's
// library never links a renderer and headless runs never touch video.
class GameView {
public:
    virtual ~GameView() = default;
    // Before each frame: feeds the window's input to the game and says what else it heard.
    virtual ViewEvents PumpEvents() = 0;
    // While the game is in the background: sleeps until the window hears something or
    // `seconds` pass, then reports as PumpEvents does.
    virtual ViewEvents WaitForEvents(double seconds) = 0;
    // After each frame: draws the scene as the frame left it, reading only, and shows it.
    virtual void Draw(engine::Engine& engine) = 0;
    // Draws the scene and writes the picture to `path` as PNG; false with the reason.
    virtual bool Screenshot(engine::Engine& engine, const std::string& path, std::string& error) = 0;
    // The seconds of one display refresh that each swap waits for; 0 when swaps do not wait.
    virtual double VsyncSeconds() const = 0;
};

// Makes the window the request describes, or null with the reason.
using GameViewFactory = std::function<std::unique_ptr<GameView>(const ViewRequest& request, std::string& error)>;

// Runs the game from the start-up scene: one engine, the two scenes, the frame loop, and
// the pause and quit calls at the end. Reports scene loads and state changes on `out`.
class GameRunner {
public:
    GameRunner(RunOptions options, std::string executablePath, std::FILE* out = stdout)
        : options_(std::move(options)), executablePath_(std::move(executablePath)), out_(out) {}
    // Without --headless, runs use a window from this factory; with none set they run as headless ones.
    void SetViewFactory(GameViewFactory factory) { viewFactory_ = std::move(factory); }
    // Returns the process exit status.
    int Run();

    // After an autoplayed run: the levels as autoplay saw them, every frame's time included.
    const std::vector<LevelRecord>& PlayedLevels() const { return playedLevels_; }

    // Asks a running loop to stop as a phone stops a game it sends away: pause, then quit.
    static void RequestStop();

private:
    struct Start;
    struct Session;

    // Start-up, in this order: the data folder and its saves, the random seed, the content,
    // the world and level asked for, the window. Each returns the exit status of a run that
    // cannot start, after saying why.
    std::optional<int> StartUp(Start& start) const;
    std::optional<int> OpenSaves(Start& start) const;
    // The publisher's services from services.json or the environment, when configured.
    void ConnectServices(Start& start) const;
    std::optional<int> LoadContent(Start& start) const;
    // Checks --world and --level against the content and puts them in the scene settings;
    // false after saying what is wrong.
    bool ChooseWorldAndLevel(const scenes::GameContent& content, scenes::SceneSettings& settings) const;
    std::optional<int> OpenView(Start& start) const;

    // The scenes, the frame loop and the end of the run; the exit status.
    int Play(engine::Engine& engine, Start& start);
    // What the window heard: the app's lifecycle, a close, the back key. A reason to stop, or None.
    StopReason HearView(Session& session) const;
    // One frame and what watches it; false when the run ends after it.
    bool PlayFrame(Session& session);
    // What a run does once it stopped: the missing pictures, the screenshot, the pause calls
    // of a run sent away, the autoplay summary and report, the quit calls. The exit status.
    int Finish(Session& session, StopReason reason);
    bool TakeScreenshot(Session& session) const;
    // Sends the game to the background as a phone does (focus, then pause: it saves) and says
    // whether the save was made; a game already away keeps what its last save said.
    bool SendToBackground(Session& session) const;
    // Brings the game back from the background: pause(false), then focus.
    void BringBack(Session& session) const;
    bool WriteReport(const Session& session) const;

    RunOptions options_;
    std::string executablePath_;
    std::FILE* out_;
    GameViewFactory viewFactory_;
    std::vector<LevelRecord> playedLevels_;
};

}  // namespace vc::app
