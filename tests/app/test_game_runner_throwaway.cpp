// Runs that play by themselves (autoplay, and the pictures of --shots, an autoplay that draws)
// never play in the player's own saves unless a data folder is named.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/GameRunner.h"
#include "app/RunOptions.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::app {
namespace {

namespace fs = std::filesystem;

std::string RunAndRead(const RunOptions& options, int& status) {
    std::FILE* out = std::tmpfile();
    status = GameRunner(options, "", out).Run();
    std::rewind(out);
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, got);
    std::fclose(out);
    return text;
}

// Every file under `folder` with its size and time of change, to see that nothing moved.
std::string Listing(const fs::path& folder) {
    std::string listing;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        listing += entry.path().string();
        if (entry.is_regular_file()) {
            listing += " " + std::to_string(entry.file_size()) + " " +
                       std::to_string(entry.last_write_time().time_since_epoch().count());
        }
        listing += "\n";
    }
    return listing;
}

TEST(GameRunner, AnAutoplayPlaysInAThrowawayFolderAndLeavesTheRealSaveAlone) {
    test::TempFolder home;
    test::LogCapture log;
    ASSERT_EQ(::setenv("XDG_DATA_HOME", home.path().c_str(), 1), 0);
    const fs::path realSave = home.path() / "vortex-city";

    RunOptions options;
    options.headless = true;
    options.autoplay = true;
    options.frames = 120;
    options.seed = 7;
    int status = -1;
    const std::string text = RunAndRead(options, status);
    EXPECT_EQ(status, 0) << text;

    static const std::regex throwaway(
        R"(data: a throwaway folder (\S+), removed at exit \(--data-dir keeps the saves\))");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, throwaway)) << text;
    EXPECT_NE(text.find("(data: " + match[1].str() + ")"), std::string::npos) << "it played there: " << text;
    EXPECT_FALSE(fs::exists(match[1].str())) << "removed at exit";
    EXPECT_FALSE(fs::exists(realSave)) << "the player's data folder was not even made";

    // With a saved game in place, a second autoplay leaves every file of it as it was.
    RunOptions play;
    play.headless = true;
    play.frames = 60;
    play.seed = 7;
    const std::string played = RunAndRead(play, status);
    ASSERT_EQ(status, 0) << played;
    const std::string before = Listing(realSave);
    ASSERT_NE(before, "");
    RunAndRead(options, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Listing(realSave), before);
}

TEST(GameRunner, ANamedDataFolderIsKeptAfterAnAutoplay) {
    test::TempFolder folder;
    test::LogCapture log;
    RunOptions options;
    options.headless = true;
    options.autoplay = true;
    options.frames = 60;
    options.dataDir = (folder.path() / "trial").string();
    int status = -1;
    const std::string text = RunAndRead(options, status);
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(text.find("throwaway"), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(folder.path() / "trial" / "prefs.db"));
}

}  // namespace
}  // namespace vc::app
