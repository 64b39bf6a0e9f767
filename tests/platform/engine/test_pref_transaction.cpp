#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/Files.h"
#include "platform/engine/PreferenceStore.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::engine {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::TempFolder;

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<fs::path> Temporaries(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (IsTemporaryFileName(entry.path().filename().string())) found.push_back(entry.path());
    }
    return found;
}

void ExecSql(const fs::path& db, const std::string& sql) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(handle);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::string HexDigest(const std::string& text) {
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr,
                       0);
    std::string hex;
    for (const unsigned char byte : digest) hex += fmt::format("{:02x}", byte);
    return hex;
}

// The keys and the file of one save arrive together, and nothing temporary is left.
TEST(PrefTransaction, KeysAndStagedFileAreSavedTogether) {
    TempFolder folder;
    const fs::path world = folder.path() / "world.bytes";
    WriteText(world, "old city");
    {
        PreferenceStore store(folder.path());
        store.Encrypted().SetInt("Key_VoxlesTaken", 10);
        PrefTransaction save = store.BeginTransaction();
        store.Encrypted().SetInt("Key_VoxlesTaken", 250);
        store.Plain().SetString("SavedTime", "later");
        std::string error;
        ASSERT_TRUE(save.StageFile(world, Bytes("new city"), 0644, error)) << error;
        EXPECT_EQ(ReadText(world), "old city") << "the file waits for the keys";
        bool told = false;
        save.OnCommitted([&] { told = true; });
        ASSERT_TRUE(save.Commit(error)) << error;
        EXPECT_TRUE(told);
    }
    EXPECT_EQ(ReadText(world), "new city");
    EXPECT_TRUE(Temporaries(folder.path()).empty());
    PreferenceStore store(folder.path());
    EXPECT_EQ(store.Encrypted().GetInt("Key_VoxlesTaken"), 250);
    EXPECT_EQ(store.Plain().GetString("SavedTime"), "later");
}

// A save that fails at any step, or ends without a commit, leaves the disk as it was before
// it; the session keeps its values in memory.
TEST(PrefTransaction, AFailedOrAbandonedSaveLeavesThePreviousSaveWhole) {
    TempFolder folder;
    const fs::path world = folder.path() / "world.bytes";
    WriteText(world, "old city");
    {
        PreferenceStore store(folder.path());
        store.Encrypted().SetInt("Key_VoxlesTaken", 10);
        store.Encrypted().SetFloat("Key_levelMoney", 5.0f);
        {
            PrefTransaction save = store.BeginTransaction();
            store.Encrypted().SetInt("Key_VoxlesTaken", 99);
            std::string error;
            EXPECT_FALSE(save.StageFile(folder.path() / "missing" / "world.bytes", Bytes("x"), 0644, error));
            store.Encrypted().SetFloat("Key_levelMoney", 77.0f);
            store.Encrypted().DeleteKey("Key_levelMoney");
            EXPECT_FALSE(save.StageFile(world, Bytes("new city"), 0644, error)) << "the save has failed already";
            EXPECT_FALSE(save.Commit(error));
            EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
            EXPECT_EQ(store.Encrypted().GetInt("Key_VoxlesTaken"), 99) << "kept for the session";
        }
        {
            PrefTransaction save = store.BeginTransaction();
            store.Encrypted().SetInt("Key_VoxlesTaken", 123);
            std::string error;
            ASSERT_TRUE(save.StageFile(world, Bytes("newer city"), 0644, error)) << error;
            // Gone without a commit.
        }
    }
    EXPECT_EQ(ReadText(world), "old city");
    EXPECT_TRUE(Temporaries(folder.path()).empty());
    PreferenceStore store(folder.path());
    EXPECT_EQ(store.Encrypted().GetInt("Key_VoxlesTaken"), 10);
    EXPECT_EQ(store.Encrypted().GetFloat("Key_levelMoney"), 5.0f);
}

// Another connection holds the write lock: the save cannot start, and none of its keys may
// reach the file one by one after it failed.
TEST(PrefTransaction, ASaveThatCannotStartWritesNoneOfItsKeys) {
    TempFolder folder;
    PreferenceStore store(folder.path());
    store.Encrypted().SetInt("Key_VoxlesTaken", 1);
    store.Encrypted().SetInt("Key_LastActiveParticles", 2);
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() / "prefs.db").c_str(), &blocker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        PrefTransaction save = store.BeginTransaction();
        ASSERT_EQ(sqlite3_exec(blocker, "ROLLBACK;", nullptr, nullptr, nullptr), SQLITE_OK);
        store.Encrypted().SetInt("Key_VoxlesTaken", 500);
        store.Encrypted().SetInt("Key_LastActiveParticles", 20);
        std::string error;
        EXPECT_FALSE(save.Commit(error));
        EXPECT_NE(error.find("cannot start the save"), std::string::npos) << error;
    }
    sqlite3_close(blocker);
    PreferenceStore reopened(folder.path());
    EXPECT_EQ(reopened.Encrypted().GetInt("Key_VoxlesTaken"), 1);
    EXPECT_EQ(reopened.Encrypted().GetInt("Key_LastActiveParticles"), 2);
}

// What a kill between the commit and the rename leaves: the record of a staged file whose keys
// are committed. The next open finishes it; a staged file that does not match its record, and
// temporaries nobody recorded, are removed.
TEST(PrefTransaction, TheNextOpenFinishesACommittedSaveAndRemovesWhatNoSaveRecorded) {
    TempFolder folder;
    const fs::path worlds = folder.path() / "worlds";
    fs::create_directories(worlds);
    const fs::path committed = worlds / "a.bytes";
    const fs::path damaged = worlds / "b.bytes";
    WriteText(committed, "a, old");
    WriteText(damaged, "b, old");
    { PreferenceStore store(folder.path()); }
    const fs::path committedStage = worlds / "a.bytes.pending-1-2";
    const fs::path damagedStage = worlds / "b.bytes.pending-3-4";
    WriteText(committedStage, "a, new");
    WriteText(damagedStage, "b, new but torn");
    WriteText(worlds / "c.bytes.pending-5-6", "never recorded");
    WriteText(worlds / "c.bytes.tmp-7-8", "an atomic write killed half-way");
    ExecSql(folder.path() / "prefs.db",
            fmt::format("INSERT INTO staged_files VALUES('{}', '{}', 6, x'{}'), ('{}', '{}', 15, x'{}');",
                        committed.string(), committedStage.string(), HexDigest("a, new"), damaged.string(),
                        damagedStage.string(), HexDigest("b, new")));

    LogCapture log;
    PreferenceStore store(folder.path());
    EXPECT_EQ(ReadText(committed), "a, new");
    EXPECT_EQ(ReadText(damaged), "b, old");
    EXPECT_TRUE(log.Mentions(LogType::Warning, "finished the save that was interrupted"));
    EXPECT_TRUE(log.Mentions(LogType::Error, "does not match the save that recorded it"));
    EXPECT_EQ(Temporaries(worlds).size(), 2u) << "the unrecorded ones wait for their folder's sweep";
    store.SweepLeftovers(worlds);
    EXPECT_TRUE(Temporaries(worlds).empty());
    EXPECT_TRUE(fs::exists(committed) && fs::exists(damaged));

    // The records are gone: a second open has nothing to finish.
    LogCapture again;
    PreferenceStore reopened(folder.path());
    EXPECT_FALSE(again.Mentions(LogType::Warning, "finished the save"));
    EXPECT_EQ(ReadText(committed), "a, new");
}

// A save handed to the background writer is on disk before the next save starts and when the
// store closes; saves reach the file in the order they were made.
TEST(PrefTransaction, BackgroundCommitsReachTheDiskInOrder) {
    TempFolder folder;
    LogCapture log;
    {
        PreferenceStore store(folder.path());
        for (int level = 1; level <= 3; ++level) {
            PrefTransaction save = store.BeginTransaction();
            store.Encrypted().SetInt("key_lvl", level);
            store.Plain().SetInt("Key_LevelIndex", level * 10);
            std::string error;
            ASSERT_TRUE(save.CommitInBackground([](const std::string&) { ADD_FAILURE() << "the save failed"; }, error))
                << error;
            EXPECT_EQ(store.Encrypted().GetInt("key_lvl"), level) << "read from memory at once";
        }
        // Writes outside any save land after the last one, in their order.
        store.Encrypted().SetInt("key_lvl", 4);
        store.Plain().DeleteKey("Key_LevelIndex");
        store.Plain().SetString("SavedTime", "after");
        store.Plain().SetString("SavedTime", "later still");
    }
    PreferenceStore store(folder.path());
    EXPECT_EQ(store.Encrypted().GetInt("key_lvl"), 4);
    EXPECT_FALSE(store.Plain().HasKey("Key_LevelIndex"));
    EXPECT_EQ(store.Plain().GetString("SavedTime"), "later still");
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

// Saves the background writer must not take commit at once, as Commit does: one with a staged
// file (which is put in place only after its keys are on disk) and one that failed already.
TEST(PrefTransaction, SavesWithFilesOrFailuresCommitAtOnce) {
    TempFolder folder;
    const fs::path world = folder.path() / "world.bytes";
    WriteText(world, "old city");
    PreferenceStore store(folder.path());
    {
        PrefTransaction save = store.BeginTransaction();
        store.Encrypted().SetInt("Key_VoxlesTaken", 7);
        std::string error;
        ASSERT_TRUE(save.StageFile(world, Bytes("new city"), 0644, error)) << error;
        bool told = false;
        save.OnCommitted([&] { told = true; });
        ASSERT_TRUE(save.CommitInBackground(nullptr, error)) << error;
        EXPECT_TRUE(told);
        EXPECT_EQ(ReadText(world), "new city");
    }
    {
        PrefTransaction save = store.BeginTransaction();
        std::string error;
        EXPECT_FALSE(save.StageFile(folder.path() / "missing" / "world.bytes", Bytes("x"), 0644, error));
        bool heard = false;
        EXPECT_FALSE(save.CommitInBackground([&](const std::string&) { heard = true; }, error));
        EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
        EXPECT_FALSE(heard) << "a failure known at once is returned, not told later";
    }
    std::string error;
    PrefTransaction ended = store.BeginTransaction();
    ASSERT_TRUE(ended.Commit(error)) << error;
    EXPECT_FALSE(ended.CommitInBackground(nullptr, error));
}

// A process killed while the background writer commits leaves the save before or after it,
// never a part of it.
TEST(PrefTransaction, AKillDuringABackgroundCommitLeavesOneWholeSave) {
    TempFolder folder;
    constexpr int kKeys = 200;
    {
        PreferenceStore store(folder.path());
        PrefTransaction save = store.BeginTransaction();
        for (int key = 0; key < kKeys; ++key) store.Encrypted().SetInt(fmt::format("key_{}", key), 1);
        std::string error;
        ASSERT_TRUE(save.Commit(error)) << error;
    }
    for (const int waitMicroseconds : {0, 200, 2000}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PreferenceStore store(folder.path());
            PrefTransaction save = store.BeginTransaction();
            for (int key = 0; key < kKeys; ++key) store.Encrypted().SetInt(fmt::format("key_{}", key), 2);
            std::string error;
            if (!save.CommitInBackground(nullptr, error)) ::_exit(3);
            ::usleep(static_cast<useconds_t>(waitMicroseconds));
            // No destructor, no wait for the writer: as if the process were killed.
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        PreferenceStore store(folder.path());
        const int first = store.Encrypted().GetInt("key_0");
        EXPECT_TRUE(first == 1 || first == 2) << first;
        for (int key = 1; key < kKeys; ++key) {
            ASSERT_EQ(store.Encrypted().GetInt(fmt::format("key_{}", key)), first) << "key " << key;
        }
        // Back to the first state for the next round.
        PrefTransaction reset = store.BeginTransaction();
        for (int key = 0; key < kKeys; ++key) store.Encrypted().SetInt(fmt::format("key_{}", key), 1);
        std::string error;
        ASSERT_TRUE(reset.Commit(error)) << error;
    }
}

}  // namespace
}  // namespace vc::engine
