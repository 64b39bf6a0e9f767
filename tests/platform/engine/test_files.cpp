/*
 * Checks the file helpers against a real temporary folder: replacing a file atomically, reading
 * one whole, and moving a damaged one out of the way. The helpers report failure through their
 * results and an error string, so the tests look at both the message and what is left on disk.
 * Entry counts expose stray temporary files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "platform/engine/Files.h"
#include "support/TempFolder.h"

namespace vc::engine {
namespace {

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Counts the direct entries of the folder, without going into subfolders; the empty braces become
// the end iterator.
size_t EntriesIn(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(Files, AnAtomicWriteReplacesTheFileWithItsModeAndLeavesNothingElse) {
    test::TempFolder folder;
    const auto target = folder.path() / "save.bytes";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, Bytes("first"), 0600, error)) << error;
    // The second write meets an existing target and has a different length, so appended or
    // leftover bytes would show in the read below.
    ASSERT_TRUE(WriteFileAtomically(target, Bytes("second, longer"), 0600, error)) << error;
    const FileRead read = ReadWholeFile(target);
    EXPECT_TRUE(read.exists);
    EXPECT_EQ(read.bytes, Bytes("second, longer"));
    EXPECT_EQ(EntriesIn(folder.path()), 1u) << "no temporary file is left";
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777u, 0600u);
}

TEST(Files, AFailedAtomicWriteKeepsTheOldFileAndSaysWhy) {
    test::TempFolder folder;
    const auto target = folder.path() / "save.bytes";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, Bytes("kept"), 0644, error));
    // The target's folder does not exist.
    EXPECT_FALSE(WriteFileAtomically(folder.path() / "missing" / "save.bytes", Bytes("x"), 0644, error));
    EXPECT_FALSE(error.empty());
    // A directory where the file should be cannot be replaced by a file.
    std::filesystem::create_directory(folder.path() / "dir.bytes");
    // Emptied so that the message of the first failure cannot satisfy the check on the second.
    error.clear();
    EXPECT_FALSE(WriteFileAtomically(folder.path() / "dir.bytes", Bytes("x"), 0644, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadWholeFile(target).bytes, Bytes("kept"));
    // The two entries are save.bytes and dir.bytes; a temporary file left by either failed write
    // would make three.
    EXPECT_EQ(EntriesIn(folder.path()), 2u);
}

TEST(Files, ReadsTellMissingFromBroken) {
    test::TempFolder folder;
    const FileRead missing = ReadWholeFile(folder.path() / "absent");
    EXPECT_FALSE(missing.exists);
    EXPECT_TRUE(missing.error.empty());

    // A directory is there but has no bytes to read, so exists and error are both set.
    const FileRead directory = ReadWholeFile(folder.path());
    EXPECT_TRUE(directory.exists);
    EXPECT_FALSE(directory.error.empty());

    // The unnamed stream creates the file and closes it within this statement, leaving zero bytes.
    std::ofstream(folder.path() / "empty");
    const FileRead empty = ReadWholeFile(folder.path() / "empty");
    EXPECT_TRUE(empty.exists);
    EXPECT_TRUE(empty.error.empty());
    EXPECT_TRUE(empty.bytes.empty());
}

TEST(Files, MovingAsideNeverReplacesAnEarlierCopy) {
    test::TempFolder folder;
    const auto damaged = folder.path() / "prefs.db";
    std::string error;
    std::vector<std::filesystem::path> asides;
    for (int i = 0; i < 3; ++i) {
        // Recreates the file that the previous pass moved away; the unnamed stream is flushed and
        // closed before the move.
        std::ofstream(damaged) << "copy " << i;
        auto aside = MoveAside(damaged, error);
        ASSERT_TRUE(aside.has_value()) << error;
        asides.push_back(*aside);
    }
    EXPECT_FALSE(std::filesystem::exists(damaged));
    for (int i = 0; i < 3; ++i) {
        // Had a later move reused an earlier name, an earlier path would now hold a later copy's
        // text.
        EXPECT_EQ(ReadWholeFile(asides[static_cast<size_t>(i)]).bytes, Bytes("copy " + std::to_string(i)));
    }
}

}  // namespace
}  // namespace vc::engine
