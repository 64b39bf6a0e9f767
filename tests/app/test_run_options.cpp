/*
 * Checks the command line of the game and the runs it leads to. Option tests feed word lists to
 * ParseRunOptions and compare the parsed fields, the exact refusal texts, or the window request
 * derived from them. Runner tests call GameRunner in this process with its output in a temporary
 * file, which ReadAll turns into text to search. Where a window is needed, RunInFakeWindow plugs
 * in a FakeView that reads its scripted events from a ViewLog and writes its counts back there.
 * Two tests start the game binary itself and check its exit status and messages.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/GameRunner.h"
#include "app/RunOptions.h"
#include "game/core/SavedKeys.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "support/GameProcess.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::app {
namespace {

TEST(RunOptions, UnderstandsEveryOption) {
    // Both spellings of a value are mixed on purpose: "--seconds=2.5" is one word, "--fixed-dt"
    // "0.02" is two.
    const ParseResult parsed =
        ParseRunOptions({"--headless", "--frames", "120", "--seconds=2.5", "--fixed-dt", "0.02", "--seed", "42",
                         "--data-dir", "/tmp/x", "--autoplay", "--report", "r.json", "--levels", "2"});
    // The error is asserted first, because the fields of a refused line say nothing about how each
    // option is read.
    ASSERT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parsed.options.frames, 120);
    // 2.5 has an exact binary form, so plain equality holds; 0.02 below has none and gets the
    // tolerant comparison.
    EXPECT_EQ(parsed.options.seconds, 2.5);
    EXPECT_DOUBLE_EQ(parsed.options.fixedDt, 0.02);
    EXPECT_EQ(parsed.options.seed, 42u);
    EXPECT_EQ(parsed.options.dataDir, "/tmp/x");
    EXPECT_TRUE(parsed.options.autoplay);
    EXPECT_EQ(parsed.options.reportPath, "r.json");
    EXPECT_EQ(parsed.options.levels, 2);
}

TEST(RunOptions, OpensThePopUpNamedForTheScreenshot) {
    // Each std::pair deduces the same type, a const char* with the panel's enum value, which lets
    // the braces form one list to loop over.
    for (const auto& [name, type] : {std::pair{"achievements", game::GamePlayPanelsType::Achievements},
                                     std::pair{"missions", game::GamePlayPanelsType::Missions},
                                     std::pair{"autoclick", game::GamePlayPanelsType::AutoClick},
                                     std::pair{"airrush", game::GamePlayPanelsType::AirRush},
                                     std::pair{"wheel", game::GamePlayPanelsType::RewardWheel},
                                     std::pair{"rareitems", game::GamePlayPanelsType::UnlockRareItems}}) {
        // --screenshot has to be on the line too: --open-panel without it is refused, as a row of
        // RefusesWhatItDoesNotUnderstand shows.
        const ParseResult parsed = ParseRunOptions({"--screenshot", "a.png", "--open-panel", name});
        ASSERT_EQ(parsed.error, "") << name;
        EXPECT_EQ(parsed.options.openPanel, type) << name;
    }
}

TEST(RunOptions, DefaultsToSixtyFramesASecond) {
    const ParseResult parsed = ParseRunOptions({});
    ASSERT_EQ(parsed.error, "");
    EXPECT_DOUBLE_EQ(parsed.options.fixedDt, 1.0 / 60.0);
    // No frame count stays an empty optional, distinct from "--frames 0", which is an accepted
    // value.
    EXPECT_FALSE(parsed.options.frames.has_value());
}

TEST(RunOptions, RefusesWhatItDoesNotUnderstand) {
    // One refused command line with the whole message expected for it. The texts are compared in
    // full, so rewording a message or changing a range in the parser means changing its rows here.
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Two wordings run through the rows. "needs" answers a value that is absent or empty, as in
    // "--frames" or "--seed="; "takes ... not" quotes a value that is there but unusable, as in
    // "--seed -3". Numbers just outside a range, such as 10000001 frames, 86401 seconds or level
    // count 1001, pin the limits from the outside. Other rows cover options that are fine alone
    // but clash with, or depend on, another one.
    const Case cases[] = {
        {{"--fly"}, "unknown option \"--fly\" (see --help)"},
        {{"--frames"}, "--frames needs a whole number from 0 to 10000000"},
        {{"--frames", "ten"}, "--frames takes a whole number from 0 to 10000000, not \"ten\""},
        {{"--frames", "-1"}, "--frames takes a whole number from 0 to 10000000, not \"-1\""},
        {{"--frames", "12x"}, "--frames takes a whole number from 0 to 10000000, not \"12x\""},
        {{"--frames", "10000001"}, "--frames takes a whole number from 0 to 10000000, not \"10000001\""},
        {{"--seconds", "nan"}, "--seconds takes a number of seconds from 0 to 86400, not \"nan\""},
        {{"--seconds", "1e999"}, "--seconds takes a number of seconds from 0 to 86400, not \"1e999\""},
        {{"--seconds", "86401"}, "--seconds takes a number of seconds from 0 to 86400, not \"86401\""},
        {{"--pause-at", "-1"}, "--pause-at takes a number of seconds from 0 to 86400, not \"-1\""},
        {{"--pause-at", "inf"}, "--pause-at takes a number of seconds from 0 to 86400, not \"inf\""},
        {{"--fixed-dt", "0"}, "--fixed-dt takes a number of seconds from 0.001 to 1, not \"0\""},
        // So small a frame time that "--seconds 1" would never end.
        {{"--fixed-dt", "1e-300", "--seconds", "1"},
         "--fixed-dt takes a number of seconds from 0.001 to 1, not \"1e-300\""},
        {{"--fixed-dt", "5"}, "--fixed-dt takes a number of seconds from 0.001 to 1, not \"5\""},
        {{"--seed", "-3"}, "--seed takes a whole number from 0 to 4294967295, not \"-3\""},
        {{"--seed", "99999999999"}, "--seed takes a whole number from 0 to 4294967295, not \"99999999999\""},
        {{"--data-dir="}, "--data-dir needs a folder"},
        {{"--seed="}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"stray"}, "unknown option \"stray\" (see --help)"},
        {{"--autoplay=1"}, "--autoplay takes no value"},
        {{"--autoplay", "--report"}, "--report needs a file name"},
        {{"--report", "r.json"}, "--report writes the autoplay summary: add --autoplay"},
        {{"--autoplay", "--levels", "0"}, "--levels takes a whole number from 1 to 1000, not \"0\""},
        {{"--autoplay", "--levels", "1001"}, "--levels takes a whole number from 1 to 1000, not \"1001\""},
        {{"--levels", "2"}, "--levels is for --autoplay: add --autoplay"},
        {{"--autoplay", "--policy", "lazy"}, "--policy takes human, idle, tapper or offers, not \"lazy\""},
        {{"--autoplay", "--policy"}, "--policy needs human, idle, tapper or offers"},
        {{"--gl", "gles"}, "--gl takes desktop, es or auto, not \"gles\""},
        {{"--policy", "idle"}, "--policy is for --autoplay: add --autoplay"},
        {{"--world", "-1"}, "--world takes a whole number from 0 to 999, not \"-1\""},
        {{"--world", "1000"}, "--world takes a whole number from 0 to 999, not \"1000\""},
        {{"--level", "x"}, "--level takes a whole number from 0 to 999, not \"x\""},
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
        {{"--window", "960x540x2"}, "--window takes WIDTHxHEIGHT in points from 64 to 8192, not \"960x540x2\""},
        {{"--headless", "--window", "960x540"}, "--window is for the window: drop --headless"},
        {{"--radius-step"}, "--radius-step needs a whole number from 0 to 100"},
        {{"--radius-step", "101"}, "--radius-step takes a whole number from 0 to 100, not \"101\""},
        {{"--radius-step", "-1"}, "--radius-step takes a whole number from 0 to 100, not \"-1\""},
        {{"--headless", "--fullscreen"}, "--fullscreen is for the window: drop --headless"},
        {{"--fullscreen=1"}, "--fullscreen takes no value"},
        {{"--headless", "--no-vsync"}, "--no-vsync is for the window: drop --headless"},
        {{"--shot-size", "1080x1920"}, "--shot-size sizes the pictures of --screenshot and --shots: add one"},
        {{"--screenshot", "a.png", "--shot-size", "1080"},
         "--shot-size takes WIDTHxHEIGHT in pixels from 64 to 8192, not \"1080\""},
        {{"--shots", "out", "--shot-size", "8193x100"},
         "--shot-size takes WIDTHxHEIGHT in pixels from 64 to 8192, not \"8193x100\""},
        {{"--screenshot", "a.png", "--window", "960x540"},
         "pictures are made at --shot-size: use it instead of --window"},
        {{"--shots", "out", "--fullscreen"}, "pictures are made at --shot-size: drop --fullscreen"},
        {{"--log-level", "loud"}, "--log-level takes debug, info, warning or error, not \"loud\""},
        {{"--open-panel", "missions"}, "--open-panel opens a pop-up for the picture: add --screenshot"},
        {{"--screenshot", "a.png", "--open-panel", "fortune"},
         "--open-panel takes achievements, missions, autoclick, airrush, wheel or rareitems, not \"fortune\""},
        {{"--yes"}, "--yes answers the question of --reset: add --reset"},
        {{"--ads", "sometimes"}, "--ads takes normal, fail, early or slow, not \"sometimes\""},
        {{"--ads"}, "--ads needs normal, fail, early or slow"},
        {{"--reset", "--ads", "fail"}, "--ads is for a run that plays: drop it from --reset"},
        {{"--reset", "--autoplay"},
         "--reset removes the saved game and plays nothing: give it alone (with --data-dir, --yes)"},
        {{"--reset", "--shots", "s"},
         "--reset removes the saved game and plays nothing: give it alone (with --data-dir, --yes)"},
        {{"--reset", "--frames", "3"},
         "--reset removes the saved game and plays nothing: give it alone (with --data-dir, --yes)"},
    };
    for (const Case& c : cases) {
        // The first word labels a failing row, so each row must hold at least one argument;
        // front() on an empty vector is undefined.
        EXPECT_EQ(ParseRunOptions(c.arguments).error, c.error) << c.arguments.front();
    }
}

TEST(RunOptions, TheEndsOfEveryRangeAreAccepted) {
    // The counterpart of the refusals: values exactly on a limit must pass. For example "--levels"
    // accepts 1 and 1000 here, while 0 and 1001 are refused above. Pairs such as 64x8192 and
    // 8192x64 put each limit on both sides, so swapped or one-sided checks show up.
    const std::vector<std::vector<std::string>> lines = {
        {"--fixed-dt", "0.001", "--seconds", "86400", "--frames", "10000000", "--pause-at", "0"},
        {"--fixed-dt", "1", "--seconds", "0", "--frames", "0", "--pause-at", "86400"},
        {"--seed", "0", "--world", "999", "--level", "0", "--radius-step", "100"},
        {"--seed", "4294967295", "--world", "0", "--level", "999", "--radius-step", "0"},
        {"--autoplay", "--levels", "1"},
        {"--autoplay", "--levels", "1000"},
        {"--safe-area", "0,1000", "--window", "64x8192"},
        {"--safe-area", "1000,0", "--window", "8192x64"},
        {"--screenshot", "a.png", "--shot-size", "64x8192"},
        {"--shots", "out", "--shot-size", "8192x64"},
    };
    for (const auto& line : lines) {
        // The label uses the first two words, so a row added here needs at least two.
        EXPECT_EQ(ParseRunOptions(line).error, "") << line.front() << " " << line[1];
    }
}

// Pictures at their size (store-like by default), the play window at --window's or the phone
// shape, and vsync only for a run in real time that did not turn it off.
TEST(RunOptions, TheWindowARunAsksFor) {
    // A command line with the window request it must lead to. The request's values stand in the
    // order width, height, exactPixels, fullscreen, vsync, gl; the trailing braces fill a last
    // member that the loop does not compare.
    struct Case {
        std::vector<std::string> arguments;
        ViewRequest request;
    };
    // A size of 0 by 0 stands for no size given on the line. Vsync drops out for --no-vsync, for a
    // run limited by --frames or --seconds, and for --shots; a lone --screenshot keeps it. So
    // "--frames 600 --screenshot a.png" expects 1080x1920 in exact pixels without vsync, and the
    // same line without --frames expects it with vsync.
    const Case cases[] = {
        {{}, {0, 0, false, false, true, GlChoice::Desktop, {}}},
        {{"--gl", "es"}, {0, 0, false, false, true, GlChoice::Es, {}}},
        {{"--window", "960x540", "--fullscreen"}, {960, 540, false, true, true, GlChoice::Desktop, {}}},
        {{"--no-vsync"}, {0, 0, false, false, false, GlChoice::Desktop, {}}},
        {{"--frames", "600"}, {0, 0, false, false, false, GlChoice::Desktop, {}}},
        {{"--seconds", "3", "--window", "320x640"}, {320, 640, false, false, false, GlChoice::Desktop, {}}},
        {{"--frames", "600", "--screenshot", "a.png"}, {1080, 1920, true, false, false, GlChoice::Desktop, {}}},
        {{"--screenshot", "a.png"}, {1080, 1920, true, false, true, GlChoice::Desktop, {}}},
        {{"--shots", "out"}, {1080, 1920, true, false, false, GlChoice::Desktop, {}}},
        {{"--shots", "out", "--shot-size", "720x1280"}, {720, 1280, true, false, false, GlChoice::Desktop, {}}},
    };
    for (const Case& c : cases) {
        const ParseResult parsed = ParseRunOptions(c.arguments);
        ASSERT_EQ(parsed.error, "");
        const ViewRequest request = ViewRequestFor(parsed.options);
        // The whole line is printed as the label, since several rows begin with the same option.
        const std::string line = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(request.width, c.request.width) << line;
        EXPECT_EQ(request.height, c.request.height) << line;
        EXPECT_EQ(request.exactPixels, c.request.exactPixels) << line;
        EXPECT_EQ(request.fullscreen, c.request.fullscreen) << line;
        EXPECT_EQ(request.vsync, c.request.vsync) << line;
        EXPECT_EQ(request.gl, c.request.gl) << line;
    }
}

TEST(RunOptions, HelpAndVersionWinOverAnythingElseOnTheLine) {
    // The line holds an unknown option and a bad number ahead of -h, and still gives no error: a
    // request for help must not be lost to mistakes typed before it.
    const ParseResult help = ParseRunOptions({"--fly", "--frames", "x", "-h"});
    EXPECT_EQ(help.error, "");
    EXPECT_TRUE(help.options.showHelp);
    const ParseResult version = ParseRunOptions({"--headless=yes", "--version"});
    EXPECT_EQ(version.error, "");
    EXPECT_TRUE(version.options.showVersion);
}

TEST(RunOptions, TheUsageShowsEachOptionWithItsRange) {
    const std::string usage = UsageText("vortex");
    // rfind with start position 0 can match at the very beginning or not at all, so this tests a
    // prefix.
    EXPECT_EQ(usage.rfind("Usage: vortex [options]\n", 0), 0u) << usage;
    // Read as one line, wherever the help was wrapped.
    std::string flat;
    std::istringstream in(usage);
    // Reading by words swallows line breaks and indentation, and each word gets one space after
    // it. A phrase such as "; N from 0 to 10000000" is then found even if the help breaks it over
    // two lines.
    for (std::string word; in >> word;) flat += word + " ";
    // The space closing an option name keeps "--headless " from matching a longer name that starts
    // the same way. It works for the last word of the help too, as that also got a space.
    for (const char* shown :
         {"--headless ", "--frames N ", "; N from 0 to 10000000", "--fixed-dt DT ", "; DT from 0.001 to 1",
          "--safe-area T,B ", "; T,B each from 0 to 1000", "--policy P ", "--shots DIR ", "--shot-size WxH ",
          "(default 1080x1920); WxH each from 64 to 8192", "--fullscreen ", "--no-vsync ", "--version ", "--help "}) {
        EXPECT_NE(flat.find(shown), std::string::npos) << shown << "\n" << usage;
    }
}

TEST(RunOptions, PoliciesWorldAndLevelForAutoplayTrials) {
    for (const auto& [name, policy] :
         {std::pair{"human", AutoplayPolicy::Human}, std::pair{"idle", AutoplayPolicy::Idle},
          std::pair{"tapper", AutoplayPolicy::Tapper}, std::pair{"offers", AutoplayPolicy::Offers}}) {
        const ParseResult parsed = ParseRunOptions({"--autoplay", "--policy", name, "--world", "2", "--level=3"});
        ASSERT_EQ(parsed.error, "") << name;
        EXPECT_EQ(parsed.options.policy, policy);
        // PolicyName has to give back the very word the option takes, so name and policy are
        // checked in both directions. EXPECT_STREQ compares the characters; plain equality would
        // compare pointers.
        EXPECT_STREQ(PolicyName(policy), name);
        EXPECT_EQ(parsed.options.world, 2);
        EXPECT_EQ(parsed.options.levelIndex, 3);
    }
    // With --autoplay and no --policy the parser picks Human itself.
    EXPECT_EQ(ParseRunOptions({"--autoplay"}).options.policy, AutoplayPolicy::Human) << "a person is the default";
}

TEST(RunOptions, ShotsPlayByThemselvesAndTheSafeAreaIsReadAsTopAndBottom) {
    const ParseResult parsed = ParseRunOptions({"--shots", "pictures", "--safe-area", "88,34"});
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_EQ(parsed.options.shotsFolder, "pictures");
    // --autoplay is not on the line: --shots must switch it on, since the pictures come from a run
    // that plays by itself.
    EXPECT_TRUE(parsed.options.autoplay);
    // Asserted, not expected, because the next lines reach into the optional and must not do so
    // when it is empty.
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

TEST(RunOptions, TheWindowsOpenGlIsDesktopUnlessChosen) {
    // Without --gl the choice is Desktop, not Auto; Auto has to be asked for by name.
    EXPECT_EQ(ParseRunOptions({}).options.gl, GlChoice::Desktop);
    const std::pair<const char*, GlChoice> choices[] = {
        {"desktop", GlChoice::Desktop}, {"es", GlChoice::Es}, {"auto", GlChoice::Auto}};
    for (const auto& [name, choice] : choices) {
        const ParseResult parsed = ParseRunOptions({"--gl", name});
        ASSERT_EQ(parsed.error, "") << name;
        EXPECT_EQ(parsed.options.gl, choice) << name;
    }
}

TEST(RunOptions, LogLevelsAndTheReset) {
    const std::pair<const char*, engine::LogType> levels[] = {{"debug", engine::LogType::Debug},
                                                              {"info", engine::LogType::Log},
                                                              {"warning", engine::LogType::Warning},
                                                              {"error", engine::LogType::Error}};
    for (const auto& [name, level] : levels) {
        const ParseResult parsed = ParseRunOptions({"--log-level", name});
        ASSERT_EQ(parsed.error, "") << name;
        EXPECT_EQ(parsed.options.logLevel, level) << name;
    }
    // An empty optional keeps "not given" apart from a chosen level, which an enum value alone
    // could not express.
    EXPECT_FALSE(ParseRunOptions({}).options.logLevel.has_value()) << "unset, the environment decides";

    const ParseResult reset = ParseRunOptions({"--reset", "--yes", "--data-dir", "saves"});
    ASSERT_EQ(reset.error, "");
    EXPECT_TRUE(reset.options.reset);
    EXPECT_TRUE(reset.options.yes);
    // --reset by itself is a valid line, but it must not count as the answer to its own question.
    EXPECT_FALSE(ParseRunOptions({"--reset"}).options.yes) << "a reset asks unless told yes";
}

TEST(RunOptions, ConsentIsAskedOnlyWhereSomeoneIsAtTheScreen) {
    // The expected consent has three states: true for accepted, false for refused, and an empty
    // optional when the player is still to be asked.
    struct Case {
        std::vector<std::string> arguments;
        std::optional<bool> consent;
    };
    // With no --consent, a run that is headless, autoplayed or limited in frames or seconds counts
    // as refused, since nobody may be there to answer. An explicit word outranks that: "--headless
    // --consent accept" gives true, and "--frames 600 --consent ask" goes back to the empty
    // optional.
    const std::vector<Case> cases{
        {{}, std::nullopt},
        {{"--headless"}, false},
        {{"--autoplay"}, false},
        {{"--frames", "10"}, false},
        {{"--seconds", "3"}, false},
        {{"--headless", "--consent", "accept"}, true},
        {{"--consent", "refuse"}, false},
        {{"--frames", "600", "--consent", "ask"}, std::nullopt},
    };
    for (const Case& c : cases) {
        const ParseResult parsed = ParseRunOptions(c.arguments);
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.consent, c.consent) << ::testing::PrintToString(c.arguments);
    }
    // Here it matters that the word is refused, not how the message reads.
    EXPECT_NE(ParseRunOptions({"--consent", "maybe"}).error, "");
}

TEST(RunOptions, ScreenshotAfterSomeFramesInAWindow) {
    const ParseResult parsed = ParseRunOptions({"--screenshot", "shot.png", "--frames=3"});
    ASSERT_EQ(parsed.error, "");
    // A picture and a frame limit together must not turn the run headless: a screenshot needs a
    // window to draw.
    EXPECT_FALSE(parsed.options.headless);
    EXPECT_EQ(parsed.options.screenshotPath, "shot.png");
    EXPECT_EQ(parsed.options.frames, 3);
    EXPECT_NE(UsageText("vortex").find("--screenshot FILE"), std::string::npos);
}

// Gives back what was written to the file so far. The caller keeps ownership and closes it
// afterwards.
std::string ReadAll(std::FILE* file) {
    // The stream was last written to, and C requires a repositioning before the same stream may be
    // read. It also moves back to the first byte.
    std::rewind(file);
    std::string text;
    // The text is collected in pieces: 5000 bytes arrive as 4096 and then 904. Each append passes
    // its length, because the buffer has no terminating zero.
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
    // No frame time is set, so the default of 1/60 s applies: 300 frames make the 5.00 s expected
    // below.
    options.frames = 300;
    options.seed = 7;
    options.dataDir = folder.path().string();

    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // The runner is a temporary and is destroyed at the end of this statement, so it is gone
    // before the output is read and before the saves are opened again below.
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
    // The fallback is 0, so -1 can come out only if the run really stored it.
    EXPECT_EQ(anticheat::SecurePrefs::GetInt(game::keys::AutoStart, 0), -1);
    EXPECT_TRUE(engine::AppPrefs::HasKey(game::keys::SavedTime));
    // AppPrefs is reached through static functions, so a store left open would carry over into the
    // tests that follow.
    engine::AppPrefs::Close();
}

TEST(GameRunner, SecondsCountGameTime) {
    test::TempFolder folder;
    test::LogCapture log;
    // Neither headless nor a view factory is set, and the run must still end with status 0. One
    // second at 0.05 s a frame gives the 20 frames looked for below.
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

TEST(GameRunner, ADataFolderThatCannotBeOneStopsTheRunBeforeItPlays) {
    test::TempFolder folder;
    test::LogCapture log;
    // The name belongs to a plain file, which makes it unusable as a folder and also blocks any
    // path below it.
    const std::filesystem::path file = folder.path() / "saves";
    std::ofstream(file) << "not a folder";
    struct Case {
        const char* what;
        std::filesystem::path dataDir;
    };
    // Three ways a path can fail: it exists as something else, its parent is not a folder, or its
    // name is too long. Common file systems stop at 255 bytes for one name, well under the 300
    // used here.
    const Case cases[] = {
        {"a file", file},
        {"under a file", file / "inside"},
        {"a name no file system takes", folder.path() / std::string(300, 'x')},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.headless = true;
        options.frames = 3;
        options.dataDir = c.dataDir.string();
        std::FILE* out = std::tmpfile();
        // Status 2 marks a refused option. The missing "quit after" line shows that the run did
        // not get as far as playing.
        EXPECT_EQ(GameRunner(options, "", out).Run(), 2) << c.what;
        EXPECT_EQ(ReadAll(out).find("quit after"), std::string::npos) << c.what;
        std::fclose(out);
    }
    std::ifstream kept(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a folder");
    // The folder still holds one entry, the file made above, so none of the refused runs left a
    // folder or a save behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    // The default folder is not a bad option but still no place for saves: a run that would
    // lose them does not start.
    ASSERT_EQ(::setenv("XDG_DATA_HOME", file.c_str(), 1), 0);
    RunOptions options;
    options.headless = true;
    options.frames = 3;
    std::FILE* out = std::tmpfile();
    // dataDir is left unset here, so no option is to blame and the status is 1, not the 2 of the
    // cases above.
    EXPECT_EQ(GameRunner(options, "", out).Run(), 1);
    std::fclose(out);
}

// The game binary itself, as a script would start it: what it refuses it says and exits with 2,
// before anything is played or made.
TEST(GameBinary, RefusesADataFolderThatCannotBeOneAndAFrameTimeThatNeverEnds) {
    test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "saves";
    std::ofstream(file) << "not a folder";
    // The arguments for the child process and a message that must occur in its output.
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--headless", "--frames", "3", "--data-dir", file.string()},
         "vortex: --data-dir " + file.string() + " cannot hold the saved game: it is a file, not a folder"},
        {{"--headless", "--frames", "3", "--data-dir", (file / "inside").string()},
         "vortex: --data-dir " + (file / "inside").string() + " cannot hold the saved game: the folder cannot be made"},
        {{"--headless", "--fixed-dt", "1e-300", "--seconds", "1", "--data-dir", (folder.path() / "new").string()},
         "vortex: --fixed-dt takes a number of seconds from 0.001 to 1, not \"1e-300\""},
    };
    for (const Case& c : cases) {
        test::GameProcessOptions run;
        run.arguments = c.arguments;
        test::GameProcess game(run);
        // Without a running child there is neither a status nor a text to judge, so the test stops
        // here.
        ASSERT_TRUE(game.Started());
        game.Drain();
        EXPECT_EQ(game.Wait(), 2) << game.Text();
        EXPECT_NE(game.Text().find(c.message), std::string::npos) << game.Text();
    }
    std::ifstream kept(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a folder");
    // One entry means that the third case did not create its folder "new" either: the bad frame
    // time was refused before the data folder was touched.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// Stands in for the window: counts what the runner asks of it and closes when told.
struct ViewLog {
    // Counts each look for events, including those made through WaitForEvents. The first look is
    // number 1, and the scripted numbers below refer to this count.
    int pumps = 0;
    int draws = 0;
    // The default of -1 matches no look, so the window stays open unless a test sets a number.
    int closeAtPump = -1;
    // What the window hears at a look (numbered with the waits), and the looks that bring Esc.
    std::map<int, std::vector<engine::AppEvent>> appAtPump;
    std::set<int> backAtPump;
    // The waits of a game in the background, the draws done before each, and what each does.
    int waits = 0;
    std::vector<int> drawsAtWait;
    // Runs inside a wait, before its events are handed out, with the number of the wait starting
    // at 1. Tests use it to look at the disk or move the clock while the game is away.
    std::function<void(int wait)> onWait;
    std::vector<std::string> screenshots;
    // The engine's frame count at each draw, which shows whether drawing came before or after the
    // frame was taken.
    std::vector<int> framesAtDraw;
};

// The runner owns its view, so everything a test wants to script or inspect lies outside, in the
// ViewLog, and can still be read after the run.
class FakeView final : public GameView {
public:
    explicit FakeView(ViewLog& log) : log_(log) {}
    ViewEvents PumpEvents() override {
        ViewEvents events;
        // The count goes up before it is compared, so closeAtPump = 8 closes at the eighth look,
        // and the lookups below see the same number.
        events.closed = ++log_.pumps == log_.closeAtPump;
        if (const auto found = log_.appAtPump.find(log_.pumps); found != log_.appAtPump.end()) {
            events.app = found->second;
        }
        events.back = log_.backAtPump.contains(log_.pumps);
        return events;
    }
    // Returns at once instead of sleeping, so a stay in the background costs the test no real
    // time. The draws are noted and the hook runs before PumpEvents, which means a wait also uses
    // up a look number: after a look at 120, the first wait is look 121.
    ViewEvents WaitForEvents(double /*seconds*/) override {
        ++log_.waits;
        log_.drawsAtWait.push_back(log_.draws);
        if (log_.onWait) log_.onWait(log_.waits);
        return PumpEvents();
    }
    double VsyncSeconds() const override { return 0.0; }
    void Draw(engine::Engine& engine) override {
        ++log_.draws;
        log_.framesAtDraw.push_back(engine.GetTime().frameCount);
    }
    bool Screenshot(engine::Engine& /*engine*/, const std::string& path, std::string& error) override {
        // The path is noted before it is judged, so a failed attempt counts as well.
        log_.screenshots.push_back(path);
        if (path.empty()) error = "no path";
        return !path.empty();
    }

private:
    // A reference, so the log has to outlive the view and with it the runner.
    ViewLog& log_;
};

struct WindowRun {
    int status = 0;
    std::string text;
};

// Plays one run to its end with FakeView as the window and returns its status and printed text.
// The options come by value because the data folder is overwritten here; callers can reuse theirs
// with another folder. With windowOpens false the factory fails the way a machine without a
// display would.
WindowRun RunInFakeWindow(RunOptions options, ViewLog& views, const test::TempFolder& folder, bool windowOpens = true) {
    options.dataDir = folder.path().string();
    std::FILE* out = std::tmpfile();
    GameRunner runner(options, "", out);
    runner.SetViewFactory(
        [&views, windowOpens](const ViewRequest& /*request*/, std::string& error) -> std::unique_ptr<GameView> {
            if (!windowOpens) {
                error = "no display";
                return nullptr;
            }
            return std::make_unique<FakeView>(views);
        });
    WindowRun run;
    run.status = runner.Run();
    // Read after Run has returned, when the closing lines such as "quit after" have been written.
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
    // The first draw already sees frame 1: each frame is taken first and drawn afterwards.
    EXPECT_EQ(views.framesAtDraw.front(), 1);
    EXPECT_EQ(views.framesAtDraw.back(), 12);
    EXPECT_EQ(views.screenshots, std::vector<std::string>{*options.screenshotPath});
    // 12 frames at the default 1/60 s make the 0.20 s expected below.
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
    // The look comes before the frame. The window closes at look 8, so frame 8 is neither taken
    // nor drawn and 7 remain.
    EXPECT_EQ(views.draws, 7);
    EXPECT_NE(run.text.find("pause: the game is sent to the background"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("quit after 7 frames"), std::string::npos) << run.text;
}

// The wall clock of a test, moved by hand, put back when the test ends.
class ManualClockScope {
public:
    // The member is already built when the constructor body runs, and it still exists when the
    // destructor body resets the pointer, so the global clock does not point at a dead object.
    ManualClockScope() { engine::Clock::SetCurrent(&clock); }
    ~ManualClockScope() { engine::Clock::SetCurrent(nullptr); }
    // A copy would reset the global clock when it is destroyed, while the first scope is still in
    // use.
    ManualClockScope(const ManualClockScope&) = delete;
    ManualClockScope& operator=(const ManualClockScope&) = delete;
    engine::ManualClock clock;
};

// Counts matches that do not overlap, since each search goes on behind the last hit: "aa" occurs
// twice in "aaaa", at 0 and 2. The part must not be empty, or the search would stay at the same
// place and not end.
int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The level's saved cities in a data folder.
std::vector<std::string> SavedWorlds(const std::filesystem::path& dataDir) {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code forms do not throw. If "worlds" does not exist, the iterator equals end and
    // the list comes back empty, which callers read as nothing saved.
    for (std::filesystem::directory_iterator it(dataDir / "worlds", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.ends_with("_savedWorld.bytes")) names.push_back(name);
    }
    // Directory order is unspecified, so callers should rely on the number of names and not on
    // their order.
    return names;
}

// A frame time that starts the level (about 2.3 s of game time) within 50 frames.
constexpr double kQuickFrame = 0.05;

TEST(GameRunner, AStayInTheBackgroundSavesOnceStopsTheFramesAndCountsTheTimeAway) {
    test::TempFolder folder;
    test::LogCapture log;
    ManualClockScope wall;
    RunOptions options;
    options.frames = 160;
    options.fixedDt = kQuickFrame;
    ViewLog views;
    // Look 120 falls well after the level's start: 119 frames at 0.05 s are 5.95 s, against about
    // 2.3 s.
    views.appAtPump[120] = {engine::AppEvent::FocusLost, engine::AppEvent::Background};
    // A second Background while already away must not save again; the single "pause" line counted
    // below depends on it.
    views.appAtPump[123] = {engine::AppEvent::Background};
    views.appAtPump[125] = {engine::AppEvent::Foreground, engine::AppEvent::FocusGained};
    std::vector<std::string> savedWhileAway;
    views.onWait = [&](int wait) {
        // The disk is read at the first wait, so the save must happen on leaving; one written on
        // the return would be too late. Acting on one wait also moves the clock by two hours just
        // once.
        if (wait != 1) return;
        savedWhileAway = SavedWorlds(folder.path());
        wall.clock.Advance(std::chrono::hours(2));
    };
    const WindowRun run = RunInFakeWindow(options, views, folder);
    EXPECT_EQ(run.status, 0) << run.text;
    EXPECT_EQ(savedWhileAway.size(), 1u) << "the city is on disk while the game is away";
    EXPECT_EQ(Occurrences(run.text, "pause: the level is saved"), 1) << run.text;
    // Away, the loop only waits: five looks, no frame and no drawing.
    EXPECT_EQ(views.waits, 5);
    // Look 120 sends the game away with 119 frames drawn. The waits are looks 121 to 125, and the
    // last of them brings it back, hence five entries of 119.
    EXPECT_EQ(views.drawsAtWait, std::vector<int>(5, 119));
    EXPECT_EQ(views.draws, 160);
    // The clock counts the time away; the game's own time goes on where it stopped.
    std::smatch away;
    // The match keeps positions inside run.text and no copy, so that string has to stay unchanged
    // while away is read.
    ASSERT_TRUE(std::regex_search(run.text, away, std::regex(R"(resume: the game is back after (\d+) s away)")))
        << run.text;
    EXPECT_GE(std::stoi(away[1]), 7200);
    EXPECT_LE(std::stoi(away[1]), 7201) << "the saved moment has whole seconds";
    // 160 frames at 0.05 s are 8.00 s: the two hours away add nothing to the game's own time.
    EXPECT_NE(run.text.find("quit after 160 frames, 8.00 s of game time"), std::string::npos) << run.text;

    // The next start plays on from the city saved in the background.
    RunOptions again;
    // Headless, so the script left over in views is not played again. 60 frames make 3 s, enough
    // to reach the start of the level.
    again.headless = true;
    again.frames = 60;
    again.fixedDt = kQuickFrame;
    const WindowRun next = RunInFakeWindow(again, views, folder);
    EXPECT_NE(next.text.find("(saved world)"), std::string::npos) << next.text;
}

TEST(GameRunner, TheSystemEndingTheAppSavesAndQuitsOnceWhereverItIs) {
    struct Case {
        const char* what;
        std::map<int, std::vector<engine::AppEvent>> app;
    };
    using engine::AppEvent;
    // In both cases look 80 ends the frames, so 79 are counted. In the second, looks 81 and 82 are
    // waits, and Terminating must not repeat the save already made on going to the background.
    const Case cases[] = {
        {"while playing", {{80, {AppEvent::Terminating}}}},
        {"while in the background", {{80, {AppEvent::Background}}, {82, {AppEvent::Terminating}}}},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that the one saved city counted below was made by this
        // run.
        test::TempFolder folder;
        test::LogCapture log;
        RunOptions options;
        // Far above the frames used, so the limit cannot be what ends the run.
        options.frames = 1000;
        options.fixedDt = kQuickFrame;
        ViewLog views;
        views.appAtPump = c.app;
        const WindowRun run = RunInFakeWindow(options, views, folder);
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_EQ(Occurrences(run.text, "pause: the level is saved"), 1) << c.what << "\n" << run.text;
        EXPECT_NE(run.text.find("quit after 79 frames"), std::string::npos) << c.what << "\n" << run.text;
        EXPECT_EQ(SavedWorlds(folder.path()).size(), 1u) << c.what;
    }
}

// Esc opens the pause panel, under which the game stands still; Esc again quits with the save.
// Before the game scene has its panel, Esc quits at once.
TEST(GameRunner, EscPausesThenQuitsWithTheSave) {
    test::TempFolder folder;
    test::LogCapture log;
    RunOptions options;
    options.frames = 1000;
    options.fixedDt = kQuickFrame;
    ViewLog views;
    // Esc at look 80 opens the panel, Esc at look 90 quits.
    views.backAtPump = {80, 90};
    const WindowRun run = RunInFakeWindow(options, views, folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.text.find("pause: the level is saved"), std::string::npos) << run.text;
    // Frames go on under the panel but game time does not: 79 frames at 0.05 s make 3.95 s, and
    // frames 80 to 90 add none. Unlike a closed window, Esc lets the frame of its own look be
    // taken, so look 90 gives 90 frames.
    EXPECT_NE(run.text.find("quit after 90 frames, 3.95 s of game time"), std::string::npos) << run.text;

    // An empty folder and a fresh log keep the early quit apart from the city saved above.
    test::TempFolder early;
    ViewLog start;
    start.backAtPump = {2};
    const WindowRun first = RunInFakeWindow(options, start, early);
    EXPECT_EQ(first.status, 0);
    EXPECT_NE(first.text.find("quit after 2 frames"), std::string::npos) << first.text;
}

// With no display, SDL would open its offscreen driver unasked and the game would play on in a
// window nobody sees, exiting 0.
TEST(GameRunner, WithNoDisplayAndNoDriverAskedForTheGameSaysSoAndExitsWithStatusOne) {
    test::TempFolder folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        // The value is copied before unsetenv, which may invalidate the pointer from getenv. The
        // optional tells a variable that was not set from one set to an empty text.
        saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name);
    }
    test::GameProcessOptions run;
    run.arguments = {"--frames", "2", "--data-dir", folder.path().string()};
    // The child is created between clearing and restoring the variables, so it inherits an
    // environment without a display.
    test::GameProcess game(run);
    // Restored before the assertion below, because a failed ASSERT leaves the test at once and the
    // variables would stay cleared for later tests. Those that were not set stay that way.
    for (const auto& [name, value] : saved) {
        if (value) setenv(name.c_str(), value->c_str(), 1);
    }
    ASSERT_TRUE(game.Started());
    game.Drain();
    const int status = game.Wait();
    // Status 0 without a word about offscreen video means a real window opened, so the situation
    // cannot be tested here. Status 0 with that word is the case to catch: it passes this check
    // and fails at the status below.
    if (status == 0 && game.Text().find("offscreen video") == std::string::npos) {
        GTEST_SKIP() << "this machine shows windows without DISPLAY or WAYLAND_DISPLAY:\n" << game.Text();
    }
    EXPECT_EQ(status, 1) << game.Text();
    EXPECT_NE(game.Text().find("vortex: no window: no display could be opened"), std::string::npos) << game.Text();
    EXPECT_NE(game.Text().find("SDL_VIDEODRIVER=offscreen draws without one"), std::string::npos) << game.Text();
}

TEST(GameRunner, NoWindowIsAClearErrorAndHeadlessNeedsNone) {
    test::TempFolder folder;
    test::LogCapture log;
    RunOptions options;
    options.frames = 3;
    ViewLog views;
    // The last argument makes the factory return no view. Status 1 is used, as for the unusable
    // default folder, since no option was wrong.
    EXPECT_EQ(RunInFakeWindow(options, views, folder, false).status, 1);

    // Headless runs never ask for a window.
    options.headless = true;
    const WindowRun headless = RunInFakeWindow(options, views, folder, false);
    EXPECT_EQ(headless.status, 0);
    // The log is shared by both runs, so a zero sum shows that neither of them touched a window.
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
    // One entry shows that the runner asked for the picture once and did not try again; the
    // failure reaches the caller through the exit status.
    EXPECT_EQ(views.screenshots.size(), 1u);
}

}  // namespace
}  // namespace vc::app
