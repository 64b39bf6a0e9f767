#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/GameRunner.h"
#include "app/RunOptions.h"
#include "game/core/SavedKeys.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/engine/AppPrefs.h"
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
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseRunOptions(c.arguments).error, c.error) << c.arguments.front();
    }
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

}  // namespace
}  // namespace vc::app
