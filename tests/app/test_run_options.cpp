#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/GameRunner.h"
#include "app/RunOptions.h"
#include "game/core/SavedKeys.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Engine.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::app {
namespace {

TEST(RunOptions, UnderstandsEveryOption) {
    const ParseResult parsed = ParseRunOptions({"--headless", "--frames", "120", "--seconds=2.5", "--fixed-dt", "0.02",
                                                "--seed", "42", "--data-dir", "/tmp/x", "--autoplay", "--report", "r.json", "--levels", "2"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parsed.options.frames, 120);
    EXPECT_EQ(parsed.options.seconds, 2.5);
    EXPECT_DOUBLE_EQ(parsed.options.fixedDt, 0.02);
    EXPECT_EQ(parsed.options.seed, 42u);
    EXPECT_EQ(parsed.options.dataDir, "/tmp/x");
    EXPECT_TRUE(parsed.options.autoplay);
    EXPECT_EQ(parsed.options.reportPath, "r.json");
    EXPECT_EQ(parsed.options.levels, 2);
}

TEST(RunOptions, DefaultsToSixtyFramesASecond) {
    const ParseResult parsed = ParseRunOptions({});
    ASSERT_EQ(parsed.error, "");
    EXPECT_DOUBLE_EQ(parsed.options.fixedDt, 1.0 / 60.0);
    EXPECT_FALSE(parsed.options.frames.has_value());
}

TEST(RunOptions, RefusesWhatItDoesNotUnderstand) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"--fly"}, "unknown option \"--fly\" (see --help)"},
        {{"--frames"}, "--frames needs a number of frames"},
        {{"--frames", "ten"}, "--frames takes a whole number of 0 or more, not \"ten\""},
        {{"--frames", "-1"}, "--frames takes a whole number of 0 or more, not \"-1\""},
        {{"--frames", "12x"}, "--frames takes a whole number of 0 or more, not \"12x\""},
        {{"--seconds", "nan"}, "--seconds takes a number of 0 or more, not \"nan\""},
        {{"--fixed-dt", "0"}, "--fixed-dt takes a frame time above 0 and at most 1 second, not \"0\""},
        {{"--fixed-dt", "5"}, "--fixed-dt takes a frame time above 0 and at most 1 second, not \"5\""},
        {{"--fixed-dt", "1e-300"}, "--fixed-dt takes a frame time of at least 0.0001 second, not \"1e-300\""},
        {{"--seed", "-3"}, "--seed takes a whole number from 0 to 4294967295, not \"-3\""},
        {{"--seed", "99999999999"}, "--seed takes a whole number from 0 to 4294967295, not \"99999999999\""},
        {{"--data-dir="}, "--data-dir needs a folder"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"stray"}, "unknown option \"stray\" (see --help)"},
        {{"--autoplay=1"}, "--autoplay takes no value"},
        {{"--autoplay", "--report"}, "--report needs a file name"},
        {{"--report", "r.json"}, "--report writes the autoplay summary: add --autoplay"},
        {{"--autoplay", "--levels", "0"}, "--levels takes a whole number of 1 or more, not \"0\""},
        {{"--levels", "2"}, "--levels is for --autoplay: add --autoplay"},
        {{"--autoplay", "--policy", "lazy"}, "--policy takes human, idle or tapper, not \"lazy\""},
        {{"--autoplay", "--policy"}, "--policy needs human, idle or tapper"},
        {{"--policy", "idle"}, "--policy is for --autoplay: add --autoplay"},
        {{"--world", "-1"}, "--world takes a whole number of 0 or more, not \"-1\""},
        {{"--level", "x"}, "--level takes a whole number of 0 or more, not \"x\""},
        {{"--screenshot"}, "--screenshot needs a file name"},
        {{"--screenshot="}, "--screenshot needs a file name"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot draws the window: drop --headless"},
        {{"--shots"}, "--shots needs a folder"},
        {{"--headless", "--shots", "out"}, "--shots draws the window: drop --headless"},
        {{"--safe-area", "40"}, "--safe-area takes TOP,BOTTOM in pixels from 0 to 1000, not \"40\""},
        {{"--safe-area", "40,-2"}, "--safe-area takes TOP,BOTTOM in pixels from 0 to 1000, not \"40,-2\""},
        {{"--safe-area", "a,b"}, "--safe-area takes TOP,BOTTOM in pixels from 0 to 1000, not \"a,b\""},
        {{"--headless", "--safe-area", "10,10"}, "--safe-area is for the window: drop --headless"},
        {{"--window", "960"}, "--window takes WIDTHxHEIGHT in points from 64 to 8192, not \"960\""},
        {{"--window", "10x540"}, "--window takes WIDTHxHEIGHT in points from 64 to 8192, not \"10x540\""},
        {{"--headless", "--window", "960x540"}, "--window is for the window: drop --headless"},
        {{"--radius-step"}, "--radius-step needs a number of steps"},
        {{"--radius-step", "-1"}, "--radius-step takes a whole number from 0 to 100, not \"-1\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseRunOptions(c.arguments).error, c.error) << c.arguments.front();
    }
}

TEST(RunOptions, PoliciesWorldAndLevelForAutoplayTrials) {
    for (const auto& [name, policy] : {std::pair{"human", AutoplayPolicy::Human}, std::pair{"idle", AutoplayPolicy::Idle},
                                       std::pair{"tapper", AutoplayPolicy::Tapper}}) {
        const ParseResult parsed = ParseRunOptions({"--autoplay", "--policy", name, "--world", "2", "--level=3"});
        ASSERT_EQ(parsed.error, "") << name;
        EXPECT_EQ(parsed.options.policy, policy);
        EXPECT_STREQ(PolicyName(policy), name);
        EXPECT_EQ(parsed.options.world, 2);
        EXPECT_EQ(parsed.options.levelIndex, 3);
    }
    EXPECT_EQ(ParseRunOptions({"--autoplay"}).options.policy, AutoplayPolicy::Human) << "a person is the default";
}

TEST(RunOptions, ShotsPlayByThemselvesAndTheSafeAreaIsReadAsTopAndBottom) {
    const ParseResult parsed = ParseRunOptions({"--shots", "pictures", "--safe-area", "88,34"});
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_EQ(parsed.options.shotsFolder, "pictures");
    EXPECT_TRUE(parsed.options.autoplay);
    ASSERT_TRUE(parsed.options.safeArea.has_value());
    EXPECT_EQ(parsed.options.safeArea->first, 88);
    EXPECT_EQ(parsed.options.safeArea->second, 34);
}

TEST(RunOptions, AWindowLyingDownWithAGrownTornado) {
    const ParseResult parsed = ParseRunOptions({"--window", "960x540", "--radius-step=10"});
    ASSERT_EQ(parsed.error, "");
    ASSERT_TRUE(parsed.options.windowSize.has_value());
    EXPECT_EQ(parsed.options.windowSize->first, 960);
    EXPECT_EQ(parsed.options.windowSize->second, 540);
    EXPECT_EQ(parsed.options.radiusStep, 10);
}

TEST(RunOptions, ScreenshotAfterSomeFramesInAWindow) {
    const ParseResult parsed = ParseRunOptions({"--screenshot", "shot.png", "--frames=3"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_FALSE(parsed.options.headless);
    EXPECT_EQ(parsed.options.screenshotPath, "shot.png");
    EXPECT_EQ(parsed.options.frames, 3);
    EXPECT_NE(UsageText("vortex").find("--screenshot FILE"), std::string::npos);
}

std::string ReadAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
}

TEST(GameRunner, HeadlessRunGoesThroughStartUpAndKeepsItsSaves) {
    test::TempFolder folder;
    test::LogCapture log;
    RunOptions options;
    options.headless = true;
    options.frames = 300;
    options.seed = 7;
    options.dataDir = folder.path().string();

    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(GameRunner(options, "", out).Run(), 0);
    const std::string text = ReadAll(out);
    std::fclose(out);

    EXPECT_NE(text.find("scene: Start (0)"), std::string::npos) << text;
    EXPECT_NE(text.find("scene: Game (1)"), std::string::npos) << text;
    EXPECT_NE(text.find("state: NotStarted"), std::string::npos) << text;
    EXPECT_NE(text.find("state: Started"), std::string::npos) << text;
    EXPECT_NE(text.find("quit after 300 frames, 5.00 s of game time"), std::string::npos) << text;

    // What the run saved is there for the next one.
    engine::AppPrefs::OpenAt(folder.path());
    EXPECT_EQ(anticheat::SecurePrefs::GetInt(game::keys::AutoStart, 0), -1);
    EXPECT_TRUE(engine::AppPrefs::HasKey(game::keys::SavedTime));
    engine::AppPrefs::Close();
}

TEST(GameRunner, SecondsCountGameTime) {
    test::TempFolder folder;
    test::LogCapture log;
    RunOptions options;
    options.seconds = 1.0;
    options.fixedDt = 0.05;
    options.dataDir = folder.path().string();
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(GameRunner(options, "", out).Run(), 0);
    const std::string text = ReadAll(out);
    std::fclose(out);
    EXPECT_NE(text.find("quit after 20 frames, 1.00 s of game time"), std::string::npos) << text;
}

// Stands in for the window: counts what the runner asks of it and closes when told.
struct ViewLog {
    int pumps = 0;
    int draws = 0;
    int closeAtPump = -1;
    std::vector<std::string> screenshots;
    std::vector<int> framesAtDraw;
};

class FakeView final : public GameView {
public:
    explicit FakeView(ViewLog& log) : log_(log) {}
    bool PumpEvents() override { return ++log_.pumps != log_.closeAtPump; }
    void Draw(engine::Engine& engine) override {
        ++log_.draws;
        log_.framesAtDraw.push_back(engine.GetTime().frameCount);
    }
    bool Screenshot(engine::Engine& /*engine*/, const std::string& path, std::string& error) override {
        log_.screenshots.push_back(path);
        if (path.empty()) error = "no path";
        return !path.empty();
    }

private:
    ViewLog& log_;
};

struct WindowRun {
    int status = 0;
    std::string text;
};

WindowRun RunInFakeWindow(RunOptions options, ViewLog& views, const test::TempFolder& folder, bool windowOpens = true) {
    options.dataDir = folder.path().string();
    std::FILE* out = std::tmpfile();
    GameRunner runner(options, "", out);
    runner.SetViewFactory([&views, windowOpens](std::string& error) -> std::unique_ptr<GameView> {
        if (!windowOpens) {
            error = "no display";
            return nullptr;
        }
        return std::make_unique<FakeView>(views);
    });
    WindowRun run;
    run.status = runner.Run();
    run.text = ReadAll(out);
    std::fclose(out);
    return run;
}

TEST(GameRunner, WindowDrawsAfterEveryFrameAndTakesTheScreenshotAtTheEnd) {
    test::TempFolder folder;
    test::LogCapture log;
    RunOptions options;
    options.frames = 12;
    options.screenshotPath = (folder.path() / "shot.png").string();
    ViewLog views;
    const WindowRun run = RunInFakeWindow(options, views, folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(views.pumps, 12);
    EXPECT_EQ(views.draws, 12);
    ASSERT_EQ(views.framesAtDraw.size(), 12u);
    EXPECT_EQ(views.framesAtDraw.front(), 1);
    EXPECT_EQ(views.framesAtDraw.back(), 12);
    EXPECT_EQ(views.screenshots, std::vector<std::string>{*options.screenshotPath});
    EXPECT_NE(run.text.find("screenshot: " + *options.screenshotPath), std::string::npos) << run.text;
    // A run told how many frames to take keeps the fixed frame time, window or not.
    EXPECT_NE(run.text.find("quit after 12 frames, 0.20 s of game time"), std::string::npos) << run.text;
}

TEST(GameRunner, ClosingTheWindowStopsAsAPhoneStopsTheGame) {
    test::TempFolder folder;
    test::LogCapture log;
    RunOptions options;
    options.frames = 100;
    ViewLog views;
    views.closeAtPump = 8;
    const WindowRun run = RunInFakeWindow(options, views, folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(views.draws, 7);
    EXPECT_NE(run.text.find("pause: the game is sent to the background"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("quit after 7 frames"), std::string::npos) << run.text;
}

TEST(GameRunner, NoWindowIsAClearErrorAndHeadlessNeedsNone) {
    test::TempFolder folder;
    test::LogCapture log;
    RunOptions options;
    options.frames = 3;
    ViewLog views;
    EXPECT_EQ(RunInFakeWindow(options, views, folder, false).status, 1);

    // Headless runs never ask for a window.
    options.headless = true;
    const WindowRun headless = RunInFakeWindow(options, views, folder, false);
    EXPECT_EQ(headless.status, 0);
    EXPECT_EQ(views.pumps + views.draws, 0);
    EXPECT_NE(headless.text.find("quit after 3 frames"), std::string::npos) << headless.text;
}

TEST(GameRunner, AFailedScreenshotFailsTheRun) {
    test::TempFolder folder;
    test::LogCapture log;
    RunOptions options;
    options.frames = 2;
    options.screenshotPath = "";
    ViewLog views;
    EXPECT_EQ(RunInFakeWindow(options, views, folder).status, 1);
    EXPECT_EQ(views.screenshots.size(), 1u);
}

}  // namespace
}  // namespace vc::app
