/*
 * Checks LogFile alone and then Log's own file output, against real files in a temporary folder.
 * The LogFile tests use tiny size limits so that rotation to the .1 and .2 names happens within a
 * few lines, and they read sizes and contents back after Close. The Log tests share one
 * process-wide level and file, so the order of the SetLevel calls decides which lines reach the
 * file, while the capture hears them all.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/LogFile.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::engine {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    // A path that cannot be opened gives an empty string, so a missing file shows as a failed
    // comparison.
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(LogFile, RotatesBeforeALineWouldPassTheSizeAndKeepsTheNewestFiles) {
    test::TempFolder folder;
    const fs::path path = folder.path() / "state" / "vortex.log";
    LogFile file;
    std::string error;
    // The limit is 100 bytes and three files, the live one included. Nothing here makes the
    // "state" folder, so Open has to.
    ASSERT_TRUE(file.Open(path, 100, 3, error)) << error;
    // 9 bytes a line: eleven lines fill one file to 99 bytes, the twelfth starts the next.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(file.WriteLine(fmt::format("line {:03}", i), error)) << error;
    file.Close();

    // 40 lines are three full files of 11 and 7 more: 0 to 10 were dropped, 11 to 21 are in .2, 22
    // to 32 in .1.
    EXPECT_EQ(fs::file_size(path), 7u * 9u) << "lines 33 to 39";
    EXPECT_EQ(fs::file_size(path.string() + ".1"), 99u);
    EXPECT_EQ(fs::file_size(path.string() + ".2"), 99u);
    EXPECT_FALSE(fs::exists(path.string() + ".3")) << "three files kept";
    EXPECT_TRUE(Read(path).starts_with("line 033\n"));
    EXPECT_TRUE(Read(path.string() + ".1").starts_with("line 022\n"));
    EXPECT_TRUE(Read(path.string() + ".2").starts_with("line 011\n"));

    // Opened again, it goes on from the size on disk.
    ASSERT_TRUE(file.Open(path, 100, 3, error));
    for (int i = 40; i < 44; ++i) ASSERT_TRUE(file.WriteLine(fmt::format("line {:03}", i), error));
    file.Close();
    EXPECT_EQ(fs::file_size(path), 99u) << "63 bytes on disk and four more lines";
    EXPECT_TRUE(Read(path).ends_with("line 043\n"));
    EXPECT_TRUE(Read(path.string() + ".1").starts_with("line 022\n")) << "no rotation yet";
}

TEST(LogFile, ALineLongerThanTheLimitIsStillWritten) {
    test::TempFolder folder;
    const fs::path path = folder.path() / "vortex.log";
    LogFile file;
    std::string error;
    ASSERT_TRUE(file.Open(path, 16, 2, error));
    // 41 bytes with the newline against a limit of 16. The line is neither cut nor refused; the
    // next one, "b", finds the file over the limit and moves it to .1 first.
    ASSERT_TRUE(file.WriteLine(std::string(40, 'a'), error));
    ASSERT_TRUE(file.WriteLine("b", error));
    file.Close();
    EXPECT_EQ(Read(path), "b\n");
    EXPECT_EQ(Read(path.string() + ".1"), std::string(40, 'a') + "\n");
}

TEST(Log, WritesTheLinesOfItsLevelToTheFileWithoutColourTags) {
    test::TempFolder folder;
    test::LogCapture capture;
    const fs::path path = folder.path() / "vortex.log";
    ASSERT_TRUE(Log::OpenFile(path));
    EXPECT_EQ(Log::FilePath(), path);
    // A line reaches the file when its kind is at or above the level, in the order Debug, Log,
    // Warning, Error. Info lines count as Log.
    Log::SetLevel(LogType::Log);
    Log::Debug("hidden debug");
    Log::Info("<color=green>saved</color> in <color=yellow>/x</color>");
    Log::SetLevel(LogType::Warning);
    Log::Info("hidden info");
    Log::Warning("a warning");
    Log::SetLevel(LogType::Error);
    Log::Warning("hidden warning");
    Log::Error("an error");
    Log::SetLevel(LogType::Debug);
    Log::Debug("a debug line");
    Log::CloseFile();
    // The level outlives this test, so it is put back for the ones that follow.
    Log::SetLevel(LogType::Log);

    const std::string text = Read(path);
    for (const char* shown :
         {"info: saved in /x\n", "warning: a warning\n", "error: an error\n", "debug: a debug line\n"}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;
    }
    for (const char* hidden : {"hidden", "<color"}) EXPECT_EQ(text.find(hidden), std::string::npos) << text;
    // Three hidden lines and four shown; opening and closing the file add none.
    EXPECT_EQ(capture.lines.size(), 7u) << "listeners hear every line, whatever the level";
    EXPECT_TRUE(capture.Contains(LogType::Debug, "hidden debug"));
}

TEST(Log, AStateFolderThatCannotBeWrittenCostsOneWarning) {
    test::TempFolder folder;
    // A file where the folder should be: refused even to a process that may write anywhere.
    std::ofstream(folder.path() / "state") << "not a folder";
    test::LogCapture capture;
    EXPECT_FALSE(Log::OpenFile(folder.path() / "state" / "vortex-city" / "vortex.log"));
    EXPECT_EQ(capture.Count(LogType::Warning), 1);
    EXPECT_TRUE(capture.Mentions(LogType::Warning, "no log file: cannot make the folder"));
    EXPECT_EQ(Log::FilePath(), fs::path());
    Log::Info("the log goes on");
    EXPECT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(Read(folder.path() / "state"), "not a folder");
}

TEST(Log, LevelsByName) {
    for (const LogType type : {LogType::Debug, LogType::Log, LogType::Warning, LogType::Error}) {
        EXPECT_EQ(Log::LevelNamed(Log::LevelName(type)), type);
    }
    EXPECT_EQ(Log::LevelNamed("info"), LogType::Log);
    // Names match by exact case, and an unknown one gives an empty optional, not a fallback level.
    EXPECT_FALSE(Log::LevelNamed("INFO").has_value());
    EXPECT_FALSE(Log::LevelNamed("").has_value());
}

}  // namespace
}  // namespace vc::engine
