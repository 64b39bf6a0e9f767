// The game in a real (offscreen) window hearing the system's news through SDL's own queue, as
// a phone's SDL would push it: going to the background saves and stops the frames, the return
// resumes with the time away counted, the end of the app saves and quits.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "WindowView.h"
#include "app/GameRunner.h"
#include "app/RunOptions.h"
#include "game/core/SavedKeys.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/engine/Clock.h"
#include "support/LogCapture.h"
#include "support/PngFile.h"
#include "support/TempFolder.h"

namespace vc::app {
namespace {

SDL_Event AppEvent(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event KeyDown(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
}

// What the test sends and what it sees: events pushed into SDL's queue before chosen looks of
// the run at the window, and what happens while the game waits in the background.
struct Script {
    std::map<int, std::vector<SDL_Event>> pushAtLook;
    // Called at each wait of a game in the background, with its number from 1.
    std::function<void(int wait)> onWait;
    // Called after each draw, with the number of draws so far.
    std::function<void(int draws)> onDraw;
    int looks = 0;
    int waits = 0;
    int draws = 0;
    std::vector<int> drawsAtWait;
};

// The real window, with the test's events pushed into SDL's queue before it reads it.
class ScriptedWindow final : public GameView {
public:
    ScriptedWindow(std::unique_ptr<GameView> window, Script& script) : window_(std::move(window)), script_(script) {}

    ViewEvents PumpEvents() override {
        Push();
        return window_->PumpEvents();
    }
    ViewEvents WaitForEvents(double seconds) override {
        Push();
        ++script_.waits;
        script_.drawsAtWait.push_back(script_.draws);
        if (script_.onWait) script_.onWait(script_.waits);
        return window_->WaitForEvents(seconds);
    }
    void Draw(engine::Engine& engine) override {
        window_->Draw(engine);
        ++script_.draws;
        if (script_.onDraw) script_.onDraw(script_.draws);
    }
    bool Screenshot(engine::Engine& engine, const std::string& path, std::string& error) override {
        return window_->Screenshot(engine, path, error);
    }
    double VsyncSeconds() const override { return window_->VsyncSeconds(); }

private:
    void Push() {
        ++script_.looks;
        const auto found = script_.pushAtLook.find(script_.looks);
        if (found == script_.pushAtLook.end()) return;
        for (SDL_Event event : found->second) ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    std::unique_ptr<GameView> window_;
    Script& script_;
};

class ManualClockScope {
public:
    ManualClockScope() { engine::Clock::SetCurrent(&clock); }
    ~ManualClockScope() { engine::Clock::SetCurrent(nullptr); }
    ManualClockScope(const ManualClockScope&) = delete;
    ManualClockScope& operator=(const ManualClockScope&) = delete;
    engine::ManualClock clock;
};

struct RunResult {
    int status = 0;
    std::string text;
};

// A frame time that starts the level (about 2.3 s of game time) within 50 frames.
constexpr double kQuickFrame = 0.05;

class WindowLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        if (!vortex::OpenWindowView({}, error)) GTEST_SKIP() << "no OpenGL 3.3 core context here: " << error;
    }
    void TearDown() override {
        if (pusher.joinable()) pusher.join();
    }

    RunResult Play(int frames, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments{
            "--frames", std::to_string(frames), "--fixed-dt",      std::to_string(kQuickFrame), "--seed",
            "5",        "--data-dir",           DataDir().string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const ParseResult parsed = ParseRunOptions(arguments);
        EXPECT_TRUE(parsed.error.empty()) << parsed.error;
        std::FILE* out = std::tmpfile();
        GameRunner runner(parsed.options, "", out);
        runner.SetViewFactory([this](const ViewRequest& request, std::string& error) -> std::unique_ptr<GameView> {
            auto window = vortex::OpenWindowView(request, error);
            if (!window) return nullptr;
            return std::make_unique<ScriptedWindow>(std::move(window), script);
        });
        RunResult run;
        run.status = runner.Run();
        std::rewind(out);
        for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) run.text += static_cast<char>(c);
        std::fclose(out);
        return run;
    }

    // Pushes `event` from another thread after a while, as the system would while the game
    // sleeps in its wait.
    void PushLater(SDL_Event event) {
        pusher = std::thread([event]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            SDL_PushEvent(&event);
        });
    }

    std::filesystem::path DataDir() const { return folder.path() / "data"; }
    int SavedWorlds() const {
        int count = 0;
        std::error_code error;
        for (std::filesystem::directory_iterator it(DataDir() / "worlds", error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().filename().string().ends_with("_savedWorld.bytes")) ++count;
        }
        return count;
    }

    test::TempFolder folder;
    test::LogCapture log;
    Script script;
    std::thread pusher;
};

TEST_F(WindowLifecycleTest, TheBackgroundSavesAndStopsTheFramesAndTheForegroundResumes) {
    ManualClockScope wall;
    script.pushAtLook[120] = {AppEvent(SDL_APP_WILLENTERBACKGROUND), AppEvent(SDL_APP_DIDENTERBACKGROUND)};
    int savedWhileAway = -1;
    int resetFlagWhileAway = -1;
    script.onWait = [&](int wait) {
        if (wait != 1) return;
        savedWhileAway = SavedWorlds();
        resetFlagWhileAway = anticheat::SecurePrefs::GetInt(game::keys::NeedToResetChunks, 0);
        wall.clock.Advance(std::chrono::hours(1));
        PushLater(AppEvent(SDL_APP_WILLENTERFOREGROUND));
        pusher.join();
        PushLater(AppEvent(SDL_APP_DIDENTERFOREGROUND));
    };
    int resetFlagAfterReturn = -1;
    script.onDraw = [&](int draws) {
        if (draws == 120) resetFlagAfterReturn = anticheat::SecurePrefs::GetInt(game::keys::NeedToResetChunks, 0);
    };
    const RunResult run = Play(160);
    EXPECT_EQ(run.status, 0) << run.text;

    EXPECT_EQ(savedWhileAway, 1) << "the city is on disk while the game is away";
    EXPECT_EQ(resetFlagWhileAway, 1) << "and so are the keys of the same save";
    EXPECT_EQ(resetFlagAfterReturn, 0) << "the return ran the level's resume";
    ASSERT_GE(script.waits, 1);
    EXPECT_EQ(script.drawsAtWait, std::vector<int>(static_cast<std::size_t>(script.waits), 119))
        << "nothing is drawn while away";
    EXPECT_EQ(script.draws, 160);
    std::smatch away;
    ASSERT_TRUE(std::regex_search(run.text, away, std::regex(R"(resume: the game is back after (\d+) s away)")))
        << run.text;
    EXPECT_GE(std::stoi(away[1]), 3600);
    EXPECT_LE(std::stoi(away[1]), 3601);
    EXPECT_NE(run.text.find("quit after 160 frames, 8.00 s of game time"), std::string::npos) << run.text;
}

TEST_F(WindowLifecycleTest, AMinimisedWindowDrawsNothingUntilItIsRestored) {
    script.pushAtLook[100] = {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED)};
    script.onWait = [&](int wait) {
        if (wait == 1) PushLater(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    };
    const RunResult run = Play(120);
    EXPECT_EQ(run.status, 0) << run.text;
    ASSERT_GE(script.waits, 1);
    EXPECT_EQ(script.drawsAtWait, std::vector<int>(static_cast<std::size_t>(script.waits), 99));
    EXPECT_EQ(script.draws, 120);
    EXPECT_NE(run.text.find("pause: the level is saved"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("resume: the game is back"), std::string::npos) << run.text;
    EXPECT_EQ(SavedWorlds(), 1);
}

TEST_F(WindowLifecycleTest, TheSystemEndingTheAppSavesAndQuits) {
    script.pushAtLook[80] = {AppEvent(SDL_APP_TERMINATING)};
    const RunResult run = Play(1000);
    EXPECT_EQ(run.status, 0) << run.text;
    EXPECT_NE(run.text.find("pause: the level is saved"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("quit after 79 frames"), std::string::npos) << run.text;
    EXPECT_EQ(SavedWorlds(), 1);
}

TEST_F(WindowLifecycleTest, EscOpensThePausePanelAndASecondEscQuitsWithTheSave) {
    script.pushAtLook[80] = {KeyDown(SDLK_ESCAPE)};
    script.pushAtLook[90] = {KeyDown(SDLK_ESCAPE)};
    const RunResult run = Play(1000);
    EXPECT_EQ(run.status, 0) << run.text;
    EXPECT_NE(run.text.find("quit after 90 frames, 3.95 s of game time"), std::string::npos)
        << "the game stood still under the panel\n"
        << run.text;
    EXPECT_EQ(SavedWorlds(), 1);
}

// The panel as a player sees it: the game dimmed behind a card with its two buttons.
TEST_F(WindowLifecycleTest, ThePausePanelIsDrawnOverTheGame) {
    script.pushAtLook[100] = {KeyDown(SDLK_ESCAPE)};
    const std::filesystem::path shot = folder.path() / "paused.png";
    const RunResult run = Play(110, {"--screenshot", shot.string(), "--shot-size", "360x640"});
    ASSERT_EQ(run.status, 0) << run.text;
    const raster::Image picture = test::DecodePng(shot);
    ASSERT_EQ(picture.width, 360);
    // The layout is 1080 wide, a third of it here: the card is 300 pixels wide about the middle,
    // RESUME's middle 25 pixels above the picture's and QUIT's 45 below.
    const test::Rgb card = test::PixelAt(picture, 45, 320);
    EXPECT_GT(card.r, 220);
    EXPECT_GT(card.g, 220);
    EXPECT_GT(card.b, 220);
    const test::Rgb resume = test::PixelAt(picture, 120, 295);
    EXPECT_GT(resume.g, resume.r + 60) << "green RESUME";
    const test::Rgb quit = test::PixelAt(picture, 120, 365);
    EXPECT_GT(quit.r, quit.g + 80) << "red QUIT";
    const test::Rgb dimmed = test::PixelAt(picture, 8, 40);
    EXPECT_LT(dimmed.r, 140) << "the game is dimmed behind the card";
}

TEST_F(WindowLifecycleTest, LowMemoryLetsTheMeshesGoAndTheGameDrawsOn) {
    script.pushAtLook[100] = {AppEvent(SDL_APP_LOWMEMORY)};
    const RunResult run = Play(130);
    EXPECT_EQ(run.status, 0) << run.text;
    EXPECT_TRUE(log.Mentions(engine::LogType::Warning, "Low memory: let go of"));
    EXPECT_EQ(script.draws, 130);
    EXPECT_EQ(run.text.find("pause:"), std::string::npos) << "low memory is no pause";
}

}  // namespace
}  // namespace vc::app
