#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/RunOptions.h"
#include "app/StopRules.h"

namespace vc::engine {
class Engine;
}
namespace vc::scenes {
struct GameContent;
struct SceneSettings;
}  // namespace vc::scenes

namespace vc::app {

// The window a run draws into and takes its events from. The executable makes it, so the game's
// library never links a renderer and headless runs never touch video.
class GameView {
public:
    virtual ~GameView() = default;
    // Before each frame: feeds the window's input to the game. False once the window was closed.
    virtual bool PumpEvents() = 0;
    // After each frame: draws the scene as the frame left it, reading only, and shows it.
    virtual void Draw(engine::Engine& engine) = 0;
    // Draws the scene and writes the picture to `path` as PNG; false with the reason.
    virtual bool Screenshot(engine::Engine& engine, const std::string& path, std::string& error) = 0;
};

// Makes the window, or null with the reason.
using GameViewFactory = std::function<std::unique_ptr<GameView>(std::string& error)>;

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
    std::optional<int> LoadContent(Start& start) const;
    // Checks --world and --level against the content and puts them in the scene settings;
    // false after saying what is wrong.
    bool ChooseWorldAndLevel(const scenes::GameContent& content, scenes::SceneSettings& settings) const;
    std::optional<int> OpenView(Start& start) const;

    // The scenes, the frame loop and the end of the run; the exit status.
    int Play(engine::Engine& engine, Start& start);
    // One frame and what watches it; false when the run ends after it.
    bool PlayFrame(Session& session);
    // What a run does once it stopped: the missing pictures, the screenshot, the pause calls
    // of a run sent away, the autoplay summary and report, the quit calls. The exit status.
    int Finish(Session& session, StopReason reason);
    bool TakeScreenshot(Session& session) const;
    bool SendToBackground(engine::Engine& engine) const;
    bool WriteReport(const Session& session) const;

    RunOptions options_;
    std::string executablePath_;
    std::FILE* out_;
    GameViewFactory viewFactory_;
    std::vector<LevelRecord> playedLevels_;
};

}  // namespace vc::app
