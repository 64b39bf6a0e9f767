/*
 * Runs PreferenceStore against real files in a throwaway folder. A typical test writes through the
 * encrypted and plain views, lets the store go out of scope so its files are closed, sometimes
 * alters those files from outside, then opens a new store on the same folder and checks the
 * values, the log and the files set aside. The inner braces matter, since they decide when a store
 * closes and which messages a LogCapture counts. The helpers at the top read, overwrite and edit
 * the files without going through the store. Two parameterized suites repeat one scenario for
 * several kinds of damage, to the database and to the key file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "support/LogCapture.h"

namespace vc::engine {
namespace {

namespace fs = std::filesystem;

using test::LogCapture;

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "vc-prefs-test-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the writable buffer of a
        // non-const string.
        char* made = ::mkdtemp(pattern.data());
        // Throwing from the constructor means the destructor does not run, so no cleanup is tried
        // on an empty path.
        if (made == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = made;
    }
    ~TempFolder() {
        // The error_code overload keeps a failed cleanup from throwing out of the destructor,
        // which would end the whole test run.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Two copies would share one folder, and the first to be destroyed would delete it under the
    // other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Path() const { return path_; }
    // These names have to match the ones the store uses inside its folder, because tests damage
    // and inspect the files through them.
    fs::path Db() const { return path_ / "prefs.db"; }
    fs::path Key() const { return path_ / "prefs.key"; }

    // Counts folders as well as files, which the FolderInTheWay case relies on because what gets
    // moved aside there is a directory. The result is sorted since directory iteration has no
    // defined order and callers index into it.
    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(path_)) {
            // With a start position of 0, rfind can only match at the very beginning, so this is a
            // prefix test that does not search the rest of the name.
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    fs::path path_;
};

// A file that cannot be opened gives an empty vector rather than an error, so a caller that needs
// content has to check for that itself.
std::vector<unsigned char> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The explicit length lets zero bytes through, which matters when a binary key or database is
    // written back.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Compares raw memory, so a number is searched for in the byte order of the machine running the
// test. An empty needle counts as found.
bool Contains(const std::vector<unsigned char>& haystack, const void* needle, std::size_t size) {
    const auto* begin = static_cast<const unsigned char*>(needle);
    return std::search(haystack.begin(), haystack.end(), begin, begin + size) != haystack.end();
}

bool Contains(const std::vector<unsigned char>& haystack, const std::string& needle) {
    return Contains(haystack, needle.data(), needle.size());
}

// Runs SQL against the store's file from outside, as a player with a database editor would.
void ExecSql(const fs::path& db, const std::string& sql) {
    sqlite3* handle = nullptr;
    // An ASSERT inside a helper returns from the helper only. The failure is recorded, but the
    // calling test carries on.
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied because SQLite owns the error buffer and it is freed on the next line.
    // The result code is asserted only after the connection is closed, so a failing statement does
    // not leave the file open.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(handle);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

unsigned PermissionBits(const fs::path& path) {
    struct stat info {};
    // The mask below cannot give more than 0777, so 0xFFFF matches no real permission value and a
    // failed stat makes the comparison fail.
    if (::stat(path.c_str(), &info) != 0) return 0xFFFFu;
    return static_cast<unsigned>(info.st_mode) & 0777u;
}

TEST(PreferenceStore, AbsentKeysReturnTheDefaultAndAreNotCreated) {
    TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        ASSERT_TRUE(store.IsPersistent());
        auto& secure = store.Encrypted();
        auto& plain = store.Plain();
        EXPECT_EQ(secure.GetInt("Key_DidSaveNewFile", -1), -1);
        EXPECT_EQ(secure.GetFloat("Key_levelMoney", 12.5f), 12.5f);
        EXPECT_TRUE(secure.GetBool("Key_MissionID_3_isFinished", true));
        EXPECT_EQ(secure.GetString("Key_MissionStartDate", "none"), "none");
        EXPECT_EQ(plain.GetInt("nbSession", 7), 7);
        EXPECT_EQ(plain.GetFloat("volume", 0.25f), 0.25f);
        EXPECT_EQ(plain.GetString("SavedTime"), "");
        EXPECT_FALSE(secure.HasKey("Key_DidSaveNewFile"));
        EXPECT_FALSE(plain.HasKey("nbSession"));
        // The first read passed -1 for this key. Getting 3 now shows that the earlier default was
        // not remembered as a value.
        EXPECT_EQ(secure.GetInt("Key_DidSaveNewFile", 3), 3);
    }
    // A second store shows that reading with a default did not write a row to the file either.
    PreferenceStore reopened(folder.Path());
    EXPECT_FALSE(reopened.Encrypted().HasKey("Key_DidSaveNewFile"));
    EXPECT_FALSE(reopened.Encrypted().HasKey("Key_levelMoney"));
    EXPECT_FALSE(reopened.Plain().HasKey("SavedTime"));
}

// One value of each kind, written in both modes, read back in the same session and after a
// fresh store object has reopened the files.
TEST(PreferenceStore, ValuesOfEveryTypeSurviveReopening) {
    struct Case {
        std::string key;
        std::int32_t i;
        float f;
        bool b;
        std::string s;
    };
    // The length 10 covers the three letters before the zero byte, the zero itself and the six
    // after it. Without it the string would end at the zero and the embedded byte would go
    // untested.
    const std::vector<Case> cases = {
        {"Key_Zero", 0, 0.0f, false, ""},
        {"Key_Negative", -1, -0.0f, true, "a"},
        {"Key_Extremes", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<float>::max(), false,
         std::string("nul\0inside", 10)},
        {"Key_Max", std::numeric_limits<std::int32_t>::max(), std::numeric_limits<float>::infinity(), true,
         "Grüße, 世界 ✓"},
        {"", 42, 1.0e-40f, true, std::string(5000, 'x')},  // empty name, denormal, long text
    };
    TempFolder folder;
    // The suffix gives each type its own key, because a later Set on the same key replaces the
    // value whatever its type. It also turns the empty base name into "_i" and so on, so the truly
    // empty name is written separately at the end.
    auto write = [&](PreferenceStore& store) {
        for (const Case& c : cases) {
            store.Encrypted().SetInt(c.key + "_i", c.i);
            store.Encrypted().SetFloat(c.key + "_f", c.f);
            store.Encrypted().SetBool(c.key + "_b", c.b);
            store.Encrypted().SetString(c.key + "_s", c.s);
            store.Plain().SetInt(c.key + "_i", c.i);
            store.Plain().SetFloat(c.key + "_f", c.f);
            store.Plain().SetString(c.key + "_s", c.s);
        }
        store.Encrypted().SetInt("", 77);
        store.Plain().SetString("", "empty name");
    };
    // Each default passed here differs from the stored value: 99 is in no case, the bool default
    // is the opposite of what was written, and no case holds "?". A missing entry therefore cannot
    // pass as a correct one.
    auto check = [&](PreferenceStore& store, const char* when) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(when) + " key '" + c.key + "'");
            EXPECT_EQ(store.Encrypted().GetInt(c.key + "_i", 99), c.i);
            // Compares bit patterns because == treats -0.0f and 0.0f as equal, though their bits
            // are 0x80000000 and 0. It also catches a denormal such as 1.0e-40f being flushed to
            // zero.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(store.Encrypted().GetFloat(c.key + "_f", 99.0f)),
                      std::bit_cast<std::uint32_t>(c.f));
            EXPECT_EQ(store.Encrypted().GetBool(c.key + "_b", !c.b), c.b);
            EXPECT_EQ(store.Encrypted().GetString(c.key + "_s", "?"), c.s);
            EXPECT_EQ(store.Plain().GetInt(c.key + "_i", 99), c.i);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(store.Plain().GetFloat(c.key + "_f", 99.0f)),
                      std::bit_cast<std::uint32_t>(c.f));
            EXPECT_EQ(store.Plain().GetString(c.key + "_s", "?"), c.s);
            EXPECT_TRUE(store.Encrypted().HasKey(c.key + "_b"));
            EXPECT_TRUE(store.Plain().HasKey(c.key + "_s"));
        }
        EXPECT_EQ(store.Encrypted().GetInt(""), 77);
        EXPECT_EQ(store.Plain().GetString(""), "empty name");
    };
    // Declared before the first store so that it covers all three openings; an error while loading
    // in any of them fails the final count.
    LogCapture log;
    {
        PreferenceStore store(folder.Path());
        write(store);
        check(store, "same session");
    }
    {
        PreferenceStore store(folder.Path());
        check(store, "after reopening");
        // Overwriting replaces, including with another type.
        store.Encrypted().SetInt("Key_Zero_i", 5);
        // This key held a bool until now, so the new row has to replace both its type and its
        // value.
        store.Encrypted().SetString("Key_Zero_b", "now text");
        store.Plain().SetInt("Key_Zero_i", 6);
    }
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.Encrypted().GetInt("Key_Zero_i"), 5);
    EXPECT_EQ(store.Encrypted().GetString("Key_Zero_b"), "now text");
    EXPECT_EQ(store.Plain().GetInt("Key_Zero_i"), 6);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST(PreferenceStore, ValuesSurviveAProcessThatDiesWithoutClosing) {
    TempFolder folder;
    // The child does the writing and the parent the checking, so nothing can be passed on through
    // memory.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PreferenceStore store(folder.Path());
        store.Encrypted().SetInt("key_lvl", 17);
        store.Encrypted().SetFloat("Key_levelMoney", 1234.5f);
        store.Plain().SetString("SavedTime", "03/04/2025 10:11:12");
        // No destructor, no checkpoint: as if the process were killed.
        ::_exit(0);
    }
    int status = 0;
    // Waiting first ensures that the child has finished before the parent opens the same files.
    // WIFEXITED is false if a signal ended the child, so a crash is not mistaken for the planned
    // exit.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    PreferenceStore store(folder.Path());
    // These reads succeed only if the values reached the files without any help from the
    // destructor, so a store that saved its data on closing would fail here.
    EXPECT_EQ(store.Encrypted().GetInt("key_lvl", 1), 17);
    EXPECT_EQ(store.Encrypted().GetFloat("Key_levelMoney"), 1234.5f);
    EXPECT_EQ(store.Plain().GetString("SavedTime"), "03/04/2025 10:11:12");
}

TEST(PreferenceStore, TheTwoModesDoNotCollide) {
    TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        // The same name gets 1 in one view and 2 in the other, so a shared namespace would show up
        // as one value overwriting the other.
        store.Encrypted().SetInt("shared", 1);
        store.Plain().SetInt("shared", 2);
        store.Encrypted().SetString("only_secure", "s");
        store.Plain().SetString("only_plain", "p");
        EXPECT_FALSE(store.Plain().HasKey("only_secure"));
        EXPECT_FALSE(store.Encrypted().HasKey("only_plain"));
        // Deletion is checked in both directions: here the plain entry goes and the encrypted one
        // must stay, and after reopening it is the other way round.
        store.Plain().DeleteKey("shared");
        EXPECT_FALSE(store.Plain().HasKey("shared"));
        EXPECT_EQ(store.Encrypted().GetInt("shared"), 1);
        store.Plain().SetInt("shared", 3);
    }
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.Encrypted().GetInt("shared"), 1);
    EXPECT_EQ(store.Plain().GetInt("shared"), 3);
    store.Encrypted().DeleteKey("shared");
    EXPECT_EQ(store.Plain().GetInt("shared"), 3);
    EXPECT_EQ(store.Encrypted().GetInt("shared", -1), -1);
}

TEST(PreferenceStore, AnotherTypeReadsAsTheDefaultAndWarnsOncePerKey) {
    TempFolder folder;
    LogCapture log;
    PreferenceStore store(folder.Path());
    store.Encrypted().SetFloat("Key_ColliaderSize", 3.5f);
    store.Plain().SetString("dateFirstCo", "2025-01-01");

    EXPECT_EQ(store.Encrypted().GetInt("Key_ColliaderSize", -4), -4);
    // A different default from the line above shows that the caller's own default comes back each
    // time, not one kept from the first wrong read.
    EXPECT_EQ(store.Encrypted().GetInt("Key_ColliaderSize", -5), -5);
    EXPECT_FALSE(store.Encrypted().GetBool("Key_ColliaderSize", false));
    EXPECT_EQ(store.Encrypted().GetString("Key_ColliaderSize", "d"), "d");
    EXPECT_EQ(store.Plain().GetInt("dateFirstCo", 9), 9);
    EXPECT_EQ(store.Plain().GetFloat("dateFirstCo", 9.5f), 9.5f);
    // Six wrong reads were made, four on one key and two on the other, yet only two warnings are
    // expected. Each warning names the type of the first wrong read, which was int for both keys;
    // the later bool, string and float reads stay silent.
    EXPECT_EQ(log.Count(LogType::Warning), 2);
    EXPECT_TRUE(log.Mentions(LogType::Warning, "\"Key_ColliaderSize\" holds a float but was read as int"));
    EXPECT_TRUE(log.Mentions(LogType::Warning, "\"dateFirstCo\" holds a string but was read as int"));
    // The stored value is untouched by the wrong reads.
    EXPECT_EQ(store.Encrypted().GetFloat("Key_ColliaderSize"), 3.5f);
}

TEST(PreferenceStore, DeleteKeyRemovesTheKeyForGood) {
    TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        store.Encrypted().SetInt("Key_RadiusUpgradeIndex", 4);
        store.Encrypted().SetInt("Key_SpeedUpgradeIndex", 2);
        store.Plain().SetInt("AdjustTokenRet1", 1);
        store.Encrypted().DeleteKey("Key_RadiusUpgradeIndex");
        // Deleting a key that was never written must do no harm.
        store.Encrypted().DeleteKey("Key_NeverWritten");
        store.Plain().DeleteKey("AdjustTokenRet1");
        EXPECT_FALSE(store.Encrypted().HasKey("Key_RadiusUpgradeIndex"));
    }
    // Reopening shows that the deletions reached the file, while the neighbouring key was left
    // alone.
    PreferenceStore store(folder.Path());
    EXPECT_FALSE(store.Encrypted().HasKey("Key_RadiusUpgradeIndex"));
    EXPECT_EQ(store.Encrypted().GetInt("Key_RadiusUpgradeIndex", 0), 0);
    EXPECT_EQ(store.Encrypted().GetInt("Key_SpeedUpgradeIndex"), 2);
    EXPECT_FALSE(store.Plain().HasKey("AdjustTokenRet1"));
}

TEST(PreferenceStore, DeleteAllErasesBothModesAndKeepsTheStoreUsable) {
    TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        store.Encrypted().SetInt("key_lvl", 9);
        store.Plain().SetInt("hasGdprConsent", 1);
        store.Plain().SetInt("isGdrpAnswered", 1);
        // Called through the encrypted view, yet it clears the plain entries too. Code that wants
        // to wipe one mode only cannot use this call.
        store.Encrypted().DeleteAll();
        EXPECT_FALSE(store.Encrypted().HasKey("key_lvl"));
        EXPECT_FALSE(store.Plain().HasKey("hasGdprConsent"));
        // Written straight after the wipe, and expected back as 2 in the next block, to show that
        // the same store object can still save.
        store.Encrypted().SetInt("key_lvl", 2);
    }
    {
        PreferenceStore store(folder.Path());
        EXPECT_EQ(store.Encrypted().GetInt("key_lvl", 1), 2);
        EXPECT_FALSE(store.Plain().HasKey("hasGdprConsent"));
        EXPECT_FALSE(store.Plain().HasKey("isGdrpAnswered"));
        store.Plain().SetString("dateLastCo", "x");
        // The same wipe through the store itself. Nothing is written afterwards, so the last
        // opening must find both modes empty.
        store.DeleteAll();
    }
    PreferenceStore store(folder.Path());
    EXPECT_FALSE(store.Encrypted().HasKey("key_lvl"));
    EXPECT_FALSE(store.Plain().HasKey("dateLastCo"));
}

// Reads the raw bytes of the files while the store is open (database and write-ahead log)
// and after it has closed, looking for the names and values that were written.
TEST(PreferenceStore, EncryptedNamesAndValuesCannotBeFoundInTheFiles) {
    TempFolder folder;
    const std::string secretNames[] = {"Key_levelMoney", "Key_MissionStartDate", "Key_VoxlesTaken",
                                       "Key_AchievementID_12_Progress"};
    const std::string secretText = "2031-07-15 SECRET-START-DATE";
    const std::int32_t secretInt = 0x5EC7E7;  // distinctive bytes
    const float secretFloat = 987654.25f;
    // Looks for each secret in the forms it could leak in: names and text as written, numbers as
    // raw bytes and, for the integer, also as decimal digits. 0x5EC7E7 would appear as the bytes
    // E7 C7 5E 00 on a little-endian machine, or as the text 6211559.
    auto expectHidden = [&](const std::vector<unsigned char>& bytes, const char* which) {
        SCOPED_TRACE(which);
        for (const auto& name : secretNames) EXPECT_FALSE(Contains(bytes, name)) << name;
        EXPECT_FALSE(Contains(bytes, secretText));
        EXPECT_FALSE(Contains(bytes, &secretInt, sizeof secretInt));
        EXPECT_FALSE(Contains(bytes, std::to_string(secretInt)));
        EXPECT_FALSE(Contains(bytes, &secretFloat, sizeof secretFloat));
    };
    {
        PreferenceStore store(folder.Path());
        store.Encrypted().SetFloat("Key_levelMoney", secretFloat);
        store.Encrypted().SetString("Key_MissionStartDate", secretText);
        store.Encrypted().SetInt("Key_VoxlesTaken", secretInt);
        store.Encrypted().SetInt("Key_AchievementID_12_Progress", secretInt);
        store.Plain().SetString("SavedTime", "PLAIN-VISIBLE-TEXT");
        // While the store is open, recent writes may sit in the write-ahead log and not yet in the
        // database, so both files are searched.
        expectHidden(ReadBytes(folder.Db()), "database while open");
        expectHidden(ReadBytes(folder.Path() / "prefs.db-wal"), "log while open");
    }
    const auto bytes = ReadBytes(folder.Db());
    // An unreadable file comes back empty and would pass every check for hidden content, so that
    // has to be ruled out first.
    ASSERT_FALSE(bytes.empty());
    expectHidden(bytes, "database after closing");
    // The search itself works: the plain key is there as written.
    EXPECT_TRUE(Contains(bytes, "SavedTime"));
    EXPECT_TRUE(Contains(bytes, "PLAIN-VISIBLE-TEXT"));
}

TEST(PreferenceStore, TheKeyFileIsOwnerOnlyAndWrittenWithoutLeftovers) {
    TempFolder folder;
    { PreferenceStore store(folder.Path()); }
    ASSERT_TRUE(fs::exists(folder.Key()));
    EXPECT_EQ(PermissionBits(folder.Key()), 0600u);
    EXPECT_EQ(PermissionBits(folder.Db()), 0600u);
    EXPECT_TRUE(folder.FilesStartingWith("prefs.key.tmp").empty());
    // Kept for comparison with the bytes after the next opening. A key generated anew at each
    // start would make the earlier encrypted entries unreadable.
    const auto key = ReadBytes(folder.Key());
    { PreferenceStore store(folder.Path()); }
    EXPECT_EQ(ReadBytes(folder.Key()), key) << "an existing key is kept";

    // A key file that others may read is tightened, with a warning, and still used.
    LogCapture log;
    {
        PreferenceStore store(folder.Path());
        store.Encrypted().SetInt("key_lvl", 3);
    }
    // 0644 lets the group and everyone else read the key. The store is closed at this point, so
    // the next opening is what has to notice it and restore 0600.
    ASSERT_EQ(::chmod(folder.Key().c_str(), 0644), 0);
    PreferenceStore store(folder.Path());
    EXPECT_EQ(PermissionBits(folder.Key()), 0600u);
    EXPECT_TRUE(log.Mentions(LogType::Warning, "readable by other users"));
    EXPECT_EQ(store.Encrypted().GetInt("key_lvl"), 3);
}

// One way to harm a closed store's database. The function gets only the folder and runs while no
// store has it open, so it sees complete files and nothing writes over its change.
struct DamageCase {
    const char* name;
    void (*damage)(const TempFolder& folder);
};

// Names the case in test listings (instead of its raw bytes).
void PrintTo(const DamageCase& damageCase, std::ostream* out) { *out << damageCase.name; }

// Replaces the whole file with bytes that lack the header SQLite expects, so it cannot be opened
// as a database at all.
void WriteGarbage(const TempFolder& folder) {
    WriteBytes(folder.Db(), "this is not a database at all, just some garbage bytes; " + std::string(3000, '\x5a'));
}

// Keeps the first half, so the header is still in place and describes pages that no longer exist.
void Truncate(const TempFolder& folder) {
    const auto bytes = ReadBytes(folder.Db());
    fs::resize_file(folder.Db(), bytes.size() / 2);
}

void OverwriteMiddle(const TempFolder& folder) {
    auto bytes = ReadBytes(folder.Db());
    // Past the header: damage the table pages themselves.
    for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 37u);
    WriteBytes(folder.Db(), std::string(bytes.begin(), bytes.end()));
}

// user_version is a number SQLite keeps in the header for the application's own use. The database
// stays valid and its rows intact; only the version of the format is one the store does not know.
void MakeNewerFormat(const TempFolder& folder) { ExecSql(folder.Db(), "PRAGMA user_version=99;"); }

void ReplaceWithFolder(const TempFolder& folder) {
    // The file has to go first, since a directory cannot be created at a path that is already
    // taken.
    fs::remove(folder.Db());
    fs::create_directory(folder.Db());
}

class PreferenceStoreDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PreferenceStoreDamage, ADamagedDatabaseIsMovedAsideAndTheStoreStartsEmpty) {
    TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        // The filler makes the database span several pages, so that cutting it in half or
        // overwriting everything from byte 4096 on really hits stored data.
        for (int i = 0; i < 200; ++i) store.Encrypted().SetInt("Key_Filler_" + std::to_string(i), i);
        store.Encrypted().SetInt("key_lvl", 12);
        store.Plain().SetInt("nbSession", 4);
    }
    GetParam().damage(folder);
    // Taken after the damage and before the store sees it, since the file set aside is compared
    // with exactly these bytes. In the FolderInTheWay case there is no file to read, so the
    // comparison is skipped.
    const bool damagedIsFile = fs::is_regular_file(folder.Db());
    const auto damagedBytes = damagedIsFile ? ReadBytes(folder.Db()) : std::vector<unsigned char>{};

    LogCapture log;
    {
        PreferenceStore store(folder.Path());
        EXPECT_TRUE(store.IsPersistent());
        // 12 was stored before the damage, so getting the default 1 shows that no old value was
        // carried over.
        EXPECT_EQ(store.Encrypted().GetInt("key_lvl", 1), 1);
        EXPECT_EQ(store.Plain().GetInt("nbSession", 0), 0);
        EXPECT_TRUE(log.Mentions(LogType::Error, "moved it to"));
        EXPECT_TRUE(log.Mentions(LogType::Error, folder.Db().string()));
        // Goes into the replacement database and is looked for at the next opening, to prove that
        // the new file really saves.
        store.Encrypted().SetInt("key_lvl", 13);
    }
    const auto aside = folder.FilesStartingWith("prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    if (damagedIsFile) {
        EXPECT_EQ(ReadBytes(aside[0]), damagedBytes) << "the damaged file is kept as it was";
    }

    // The replacement is a healthy store.
    LogCapture after;
    // This opening must find 13 and log no error. Otherwise the recovery would repeat at each
    // start and set aside a good database.
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.Encrypted().GetInt("key_lvl", 1), 13);
    EXPECT_EQ(after.Count(LogType::Error), 0);
}

// The last argument turns each case's name into the suffix of its test name. GoogleTest needs
// these to be unique and free of spaces and punctuation, so keep new case names to letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Damage, PreferenceStoreDamage,
                         ::testing::Values(DamageCase{"Garbage", WriteGarbage}, DamageCase{"Truncated", Truncate},
                                           DamageCase{"OverwrittenPages", OverwriteMiddle},
                                           DamageCase{"NewerFormat", MakeNewerFormat},
                                           DamageCase{"FolderInTheWay", ReplaceWithFolder}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PreferenceStore, MovingAsideNeverReplacesAnEarlierCorruptFile) {
    TempFolder folder;
    ManualClock clock;
    // Installed before the first store is opened, so that all three recoveries read the same time
    // and would choose the same file name.
    Clock::SetCurrent(&clock);
    LogCapture log;
    WriteGarbage(folder);
    { PreferenceStore store(folder.Path()); }
    auto aside = folder.FilesStartingWith("prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // Kept so that the check at the end can tell whether a later recovery wrote over the first
    // file.
    const auto first = ReadBytes(aside[0]);

    // Same second on the clock, so the same time stamp.
    WriteBytes(folder.Db(), "second garbage file, different from the first one");
    { PreferenceStore store(folder.Path()); }
    WriteBytes(folder.Db(), "third garbage file");
    { PreferenceStore store(folder.Path()); }
    // The clock is a local variable, so it must be uninstalled before the test returns or later
    // tests would read a destroyed object.
    Clock::SetCurrent(nullptr);

    aside = folder.FilesStartingWith("prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 3u);
    EXPECT_EQ(ReadBytes(aside[0]), first);
    // Sorting puts the bare name first because a string comes before its own extensions, so the
    // suffixes -1 and -2 follow in the order the files were made.
    EXPECT_EQ(aside[1].string(), aside[0].string() + "-1");
    EXPECT_EQ(aside[2].string(), aside[0].string() + "-2");
    // Taken from the first entry because it has no counter at the end. What remains after the
    // prefix is eight digits, a dash and six digits, which makes 15 characters with the dash at
    // index 8.
    const std::string stamp = aside[0].filename().string().substr(std::string("prefs.db.corrupt-").size());
    EXPECT_EQ(stamp.size(), 15u) << stamp;  // YYYYMMDD-HHMMSS
    EXPECT_EQ(stamp[8], '-');
}

// The install key is lost, garbled or replaced by another install's: the encrypted entries
// cannot be read, so the database goes aside; the plain entries come along.
struct KeyDamageCase {
    const char* name;
    // The second folder belongs to an unrelated store and serves as the source of a valid but
    // foreign key. Only the AnotherInstallsKey case uses it.
    void (*damage)(const TempFolder& folder, const TempFolder& other);
};

void PrintTo(const KeyDamageCase& damageCase, std::ostream* out) { *out << damageCase.name; }

class PreferenceStoreKeyDamage : public ::testing::TestWithParam<KeyDamageCase> {};

TEST_P(PreferenceStoreKeyDamage, EncryptedEntriesAreSetAsideAndPlainOnesKept) {
    TempFolder folder;
    TempFolder other;
    {
        PreferenceStore store(folder.Path());
        store.Encrypted().SetInt("key_lvl", 8);
        store.Plain().SetInt("hasGdprConsent", 1);
        store.Plain().SetString("dateFirstCo", "2025-02-03");
    }
    { PreferenceStore otherStore(other.Path()); }
    // Both stores are closed by now, so each folder holds a finished key file that can be altered
    // or copied.
    GetParam().damage(folder, other);

    LogCapture log;
    {
        PreferenceStore store(folder.Path());
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.Encrypted().GetInt("key_lvl", 1), 1);
        EXPECT_EQ(store.Plain().GetInt("hasGdprConsent"), 1);
        EXPECT_EQ(store.Plain().GetString("dateFirstCo"), "2025-02-03");
        EXPECT_TRUE(log.Mentions(LogType::Error, "install key"));
        EXPECT_TRUE(log.Mentions(LogType::Error, "moved it to"));
        // Saved with whatever key the recovery settled on. Reading 2 at the next opening shows
        // that the key file and the new database belong together.
        store.Encrypted().SetInt("key_lvl", 2);
    }
    EXPECT_EQ(folder.FilesStartingWith("prefs.db.corrupt-").size(), 1u);
    // Recovery may have created or rewritten the key file, and the result must be owner-only just
    // as on a first start.
    EXPECT_EQ(PermissionBits(folder.Key()), 0600u);

    LogCapture after;
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.Encrypted().GetInt("key_lvl", 1), 2);
    EXPECT_EQ(store.Plain().GetString("dateFirstCo"), "2025-02-03");
    EXPECT_EQ(after.Count(LogType::Error), 0);
}

// The cases run from easy to hard to notice: no file, a file of the wrong form, a file of the
// right length with one bit changed, and a well-formed key that simply does not fit this database.
INSTANTIATE_TEST_SUITE_P(
    KeyDamage, PreferenceStoreKeyDamage,
    ::testing::Values(KeyDamageCase{"Missing", [](const TempFolder& f, const TempFolder&) { fs::remove(f.Key()); }},
                      KeyDamageCase{"Garbled", [](const TempFolder& f,
                                                  const TempFolder&) { WriteBytes(f.Key(), "not a key file"); }},
                      KeyDamageCase{"OneByteFlipped",
                                    [](const TempFolder& f, const TempFolder&) {
                                        auto bytes = ReadBytes(f.Key());
                                        // Flipping one bit changes the byte whatever it holds and
                                        // keeps the length, so a check of the file size alone
                                        // would not notice.
                                        bytes[10] ^= 0x01;
                                        WriteBytes(f.Key(), std::string(bytes.begin(), bytes.end()));
                                    }},
                      KeyDamageCase{"AnotherInstallsKey",
                                    [](const TempFolder& f, const TempFolder& o) {
                                        // copy_file refuses an existing target by default, hence
                                        // the option. The copied key is intact, so it can only be
                                        // recognised as wrong by trying it against the database.
                                        fs::copy_file(o.Key(), f.Key(), fs::copy_options::overwrite_existing);
                                    }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PreferenceStore, AGarbledKeyFileIsKeptAsideToo) {
    TempFolder folder;
    { PreferenceStore store(folder.Path()); }
    WriteBytes(folder.Key(), "garbled");
    LogCapture log;
    { PreferenceStore store(folder.Path()); }
    const auto aside = folder.FilesStartingWith("prefs.key.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // The content is checked as well as the name, so moving the file aside must not rewrite it.
    const auto kept = ReadBytes(aside[0]);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "garbled");
    EXPECT_TRUE(log.Mentions(LogType::Error, "is damaged"));
}

// Values edited from outside: one swapped with another key's (valid, but sealed for another
// name), one with a flipped byte, one cut short. Each is dropped alone; the rest loads.
TEST(PreferenceStore, AValueThatFailsToAuthenticateIsDroppedAlone) {
    TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        // Four encrypted rows are needed because the SQL below picks them by rank: ranks 1 and 2
        // swap values, rank 3 is altered and rank 4 survives. In rank 3, byte 31 becomes 00, or 01
        // if it was 00 already, so it changes in every case while the length stays the same.
        // Joining blobs with || yields text, which is why the result is cast back to BLOB.
        store.Encrypted().SetInt("Key_RadiusUpgradeIndex", 1);
        store.Encrypted().SetInt("Key_SpeedUpgradeIndex", 9);
        store.Encrypted().SetFloat("Key_levelMoney", 50.0f);
        store.Encrypted().SetString("Key_MissionStartDate", "2025-05-05");
        store.Plain().SetInt("nbRV", 3);
    }
    // Rows are addressed by their place in hash order, which differs per install: the first
    // two swap values, the third gets one byte flipped; the fourth is left alone.
    ExecSql(folder.Db(), R"(
        WITH ordered AS (SELECT name_hash, sealed, row_number() OVER (ORDER BY name_hash) AS n FROM secure_prefs)
        UPDATE secure_prefs SET sealed = CASE
            WHEN name_hash = (SELECT name_hash FROM ordered WHERE n = 1) THEN (SELECT sealed FROM ordered WHERE n = 2)
            WHEN name_hash = (SELECT name_hash FROM ordered WHERE n = 2) THEN (SELECT sealed FROM ordered WHERE n = 1)
            WHEN name_hash = (SELECT name_hash FROM ordered WHERE n = 3)
                THEN CAST(substr(sealed, 1, 30) || CASE WHEN substr(sealed, 31, 1) = x'00' THEN x'01' ELSE x'00' END
                          || substr(sealed, 32) AS BLOB)
            ELSE sealed END;)");

    LogCapture log;
    // Lives outside the block so that the count can be compared with what the second opening
    // finds.
    int present = 0;
    {
        PreferenceStore store(folder.Path());
        // Which key survives depends on the hash order of this install, so each one is tested
        // separately and only the number of correct values is checked.
        const bool radius = store.Encrypted().GetInt("Key_RadiusUpgradeIndex", -1) == 1;
        const bool speed = store.Encrypted().GetInt("Key_SpeedUpgradeIndex", -1) == 9;
        const bool money = store.Encrypted().GetFloat("Key_levelMoney", -1.0f) == 50.0f;
        const bool date = store.Encrypted().GetString("Key_MissionStartDate") == "2025-05-05";
        present = int{radius} + int{speed} + int{money} + int{date};
        EXPECT_EQ(present, 1);
        // Two swapped rows and one altered row make three messages, one for each dropped value.
        EXPECT_EQ(log.Count(LogType::Error), 3);
        EXPECT_TRUE(log.Mentions(LogType::Error, "failed to authenticate"));
        EXPECT_EQ(store.Plain().GetInt("nbRV"), 3);
        EXPECT_TRUE(store.IsPersistent());
        // Single bad values must not cause the whole database to be set aside, as a wrong key
        // does.
        EXPECT_TRUE(folder.FilesStartingWith("prefs.db.corrupt-").empty());
    }
    // The dropped rows are gone from the file, so the next start is quiet.
    LogCapture after;
    PreferenceStore store(folder.Path());
    const int survivors = int{store.Encrypted().HasKey("Key_RadiusUpgradeIndex")} +
                          int{store.Encrypted().HasKey("Key_SpeedUpgradeIndex")} +
                          int{store.Encrypted().HasKey("Key_levelMoney")} +
                          int{store.Encrypted().HasKey("Key_MissionStartDate")};
    EXPECT_EQ(survivors, present);
    EXPECT_EQ(after.Count(LogType::Error), 0);
}

TEST(PreferenceStore, RowsOfAnUnknownShapeAreSkipped) {
    TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        store.Plain().SetInt("nbSession", 2);
        store.Encrypted().SetInt("key_lvl", 4);
    }
    // Four bad rows, matching the 4 in the expected message: an unknown type 77, text where type 1
    // needs a number, 99999999999, which is beyond the 32-bit maximum of 2147483647, and an
    // encrypted row whose hash is two bytes and whose sealed value is one.
    ExecSql(folder.Db(),
            "INSERT INTO plain_prefs(name, type, value) VALUES('bad_type', 77, 1), ('int_as_text', 1, 'x'),"
            " ('too_big', 1, 99999999999);"
            "INSERT INTO secure_prefs(name_hash, sealed) VALUES(x'0102', x'03');");
    {
        LogCapture log;
        PreferenceStore store(folder.Path());
        EXPECT_TRUE(log.Mentions(LogType::Error, "dropped 4 malformed entries"));
        // The good rows in the same two tables must still load, so a bad row is skipped without
        // ending the load.
        EXPECT_EQ(store.Plain().GetInt("nbSession"), 2);
        EXPECT_EQ(store.Encrypted().GetInt("key_lvl"), 4);
        EXPECT_FALSE(store.Plain().HasKey("too_big"));
    }
    // They were removed from the file, so the next start has nothing to complain about.
    LogCapture log;
    PreferenceStore store(folder.Path());
    EXPECT_EQ(log.Count(LogType::Error), 0);
    EXPECT_EQ(store.Plain().GetInt("nbSession"), 2);
}

TEST(PreferenceStore, WithoutAWritableFolderItRunsInMemory) {
    TempFolder folder;
    // A regular file stands where a parent folder would be needed, so the data folder cannot be
    // created. Unlike removing write permission, this also works when the tests run as root.
    WriteBytes(folder.Path() / "a_file", "x");
    LogCapture log;
    PreferenceStore store(folder.Path() / "a_file" / "data");
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(log.Mentions(LogType::Error, "in memory only"));
    store.Encrypted().SetInt("key_lvl", 5);
    store.Plain().SetString("SavedTime", "now");
    EXPECT_EQ(store.Encrypted().GetInt("key_lvl"), 5);
    EXPECT_EQ(store.Plain().GetString("SavedTime"), "now");
    // Clearing has to work with no database behind it as well.
    store.DeleteAll();
    EXPECT_FALSE(store.Encrypted().HasKey("key_lvl"));

    // Without a folder the store is in memory from the start, and both it and the failed one above
    // report this through IsPersistent.
    PreferenceStore memory;
    EXPECT_FALSE(memory.IsPersistent());
    memory.Encrypted().SetBool("b", true);
    EXPECT_TRUE(memory.Encrypted().GetBool("b"));
}

// Another connection holds the write lock, so the store's writes fail: each is logged and
// the value stays readable for the session.
TEST(PreferenceStore, AFailedWriteIsLoggedAndTheValueKeptInMemory) {
    TempFolder folder;
    PreferenceStore store(folder.Path());
    store.Encrypted().SetInt("key_lvl", 1);

    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(folder.Db().c_str(), &blocker), SQLITE_OK);
    // IMMEDIATE takes the write lock right away; a plain BEGIN would wait until the first write
    // and block nothing here.
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        store.Encrypted().SetInt("key_lvl", 2);
        store.Plain().SetInt("nbRV", 7);
        EXPECT_EQ(log.Count(LogType::Error), 2);
        EXPECT_TRUE(log.Mentions(LogType::Error, "cannot save encrypted key \"key_lvl\""));
        EXPECT_TRUE(log.Mentions(LogType::Error, "kept for this session"));
        // The file still holds 1 at this point, so the 2 can only come from memory. A failed save
        // must not undo what the session sees.
        EXPECT_EQ(store.Encrypted().GetInt("key_lvl"), 2);
        EXPECT_EQ(store.Plain().GetInt("nbRV"), 7);
    }
    // Ends the transaction and so frees the write lock, which the last part of the test depends
    // on.
    sqlite3_exec(blocker, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);

    // Writes work again once the lock is gone.
    LogCapture log;
    // A new value, so that finding 3 in the file proves this write went through and is not a late
    // effect of the one that failed.
    store.Encrypted().SetInt("key_lvl", 3);
    EXPECT_EQ(log.Count(LogType::Error), 0);
    // Opened while the first store is still alive. It shares no memory with it, so what it reads
    // has to come from the files.
    PreferenceStore second(folder.Path());
    EXPECT_EQ(second.Encrypted().GetInt("key_lvl"), 3);
}

}  // namespace
}  // namespace vc::engine

namespace vc::engine {
namespace {

std::vector<std::string> TablesOf(const fs::path& db) {
    std::vector<std::string> tables;
    sqlite3* handle = nullptr;
    // Opened read-only so that looking at a file that was set aside can neither change it nor
    // create a missing one. A file that cannot be opened gives an empty list.
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return tables;
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(handle, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;", -1, &query,
                       nullptr);
    // If the statement cannot be prepared, query stays null and the loop is skipped, which again
    // gives an empty list.
    while (query != nullptr && sqlite3_step(query) == SQLITE_ROW) {
        // The text belongs to SQLite and is valid only until the next step, so it is copied into
        // the vector here.
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
    }
    // The statement must be finalized first, because sqlite3_close refuses to close a connection
    // that still has one open.
    sqlite3_finalize(query);
    sqlite3_close(handle);
    return tables;
}

// Another program's healthy database at our name is set aside whole, not given our tables.
TEST(PreferenceStore, AnotherProgramsDatabaseIsSetAsideUntouched) {
    TempFolder folder;
    ExecSql(folder.Db(), "CREATE TABLE songs(title TEXT, plays INTEGER); INSERT INTO songs VALUES('a', 3);");
    // Taken before the store runs. Matching bytes at the end show that no table, version number or
    // other setting was written into the foreign file.
    const auto foreignBytes = ReadBytes(folder.Db());
    LogCapture log;
    {
        PreferenceStore store(folder.Path());
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_TRUE(log.Mentions(LogType::Error, "another program's database (its tables: songs)"));
        EXPECT_TRUE(log.Mentions(LogType::Error, "moved it to"));
        store.Encrypted().SetInt("key_lvl", 4);
    }
    const auto aside = folder.FilesStartingWith("prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), foreignBytes);
    EXPECT_EQ(TablesOf(aside[0]), std::vector<std::string>{"songs"});

    // Our own file, opened again, is ours: nothing more is set aside.
    LogCapture after;
    // This guards against the store failing to recognise its own tables, which would set the
    // player's progress aside at each start.
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.Encrypted().GetInt("key_lvl"), 4);
    EXPECT_EQ(after.Count(LogType::Error), 0);
    EXPECT_EQ(folder.FilesStartingWith("prefs.db.corrupt-").size(), 1u);
}

// A write-ahead log of another database beside ours would be played into ours by SQLite and
// replace our pages with its own. It is set aside before, and the progress stays.
TEST(PreferenceStore, AnotherDatabasesWriteAheadLogIsSetAsideAndProgressKept) {
    TempFolder folder;
    TempFolder other;
    {
        PreferenceStore store(folder.Path());
        store.Encrypted().SetInt("key_lvl", 9);
        store.Plain().SetInt("nbSession", 3);
    }
    // This also has to hold for the copy below, since copy_file fails if the target is already
    // there.
    ASSERT_FALSE(fs::exists(folder.Db().string() + "-wal")) << "a clean close leaves no log";

    // A live database of another program, its log copied while it holds frames.
    const fs::path otherDb = other.Path() / "music.db";
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(otherDb.c_str(), &handle), SQLITE_OK);
    // The foreign database gets tables with the same names as the store's own, so looking at table
    // names after the log had been played in would not reveal the mix-up. The log has to be judged
    // before SQLite opens the database.
    ASSERT_EQ(sqlite3_exec(handle,
                           "PRAGMA journal_mode=WAL; CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('x');"
                           "CREATE TABLE secure_prefs(a); CREATE TABLE plain_prefs(b);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Copied while the connection is open, because closing the last connection moves the log's
    // content into the database and deletes the log.
    fs::copy_file(otherDb.string() + "-wal", folder.Db().string() + "-wal");
    sqlite3_close(handle);

    LogCapture log;
    {
        PreferenceStore store(folder.Path());
        EXPECT_EQ(store.Encrypted().GetInt("key_lvl", 1), 9);
        EXPECT_EQ(store.Plain().GetInt("nbSession"), 3);
        EXPECT_TRUE(log.Mentions(LogType::Error, "belongs to another database"));
        EXPECT_TRUE(log.Mentions(LogType::Error, "so that it is never played into"));
        // Saving must go on working once the foreign log is out of the way; the last opening
        // expects this 10.
        store.Encrypted().SetInt("key_lvl", 10);
    }
    // The log is set aside under its own prefix, which does not begin with "prefs.db.corrupt-", so
    // the two checks cannot count each other's files.
    EXPECT_EQ(folder.FilesStartingWith("prefs.db-wal.corrupt-").size(), 1u);
    EXPECT_TRUE(folder.FilesStartingWith("prefs.db.corrupt-").empty()) << "our database was kept";
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.Encrypted().GetInt("key_lvl"), 10);
}

// A key file that is there but cannot be read (here: something that is no file) is an error
// of its own: nothing is set aside or replaced, so the progress is back once it can be read.
TEST(PreferenceStore, AKeyFileThatCannotBeReadChangesNothing) {
    TempFolder folder;
    {
        PreferenceStore store(folder.Path());
        store.Encrypted().SetInt("key_lvl", 6);
    }
    const auto key = ReadBytes(folder.Key());
    // The real key is only moved, not deleted, so it can be put back at the end of the test.
    fs::rename(folder.Key(), folder.Path() / "key.saved");
    // A directory at the key's path exists but cannot be read as a file, which sets this case
    // apart from a missing key and from one with bad content. Both of those lead to recovery, this
    // one must not.
    fs::create_directory(folder.Key());
    LogCapture log;
    {
        PreferenceStore store(folder.Path());
        EXPECT_FALSE(store.OpenError().empty());
        EXPECT_NE(store.OpenError().find("cannot read the install key"), std::string::npos) << store.OpenError();
        EXPECT_FALSE(store.IsPersistent());
        // Accepted in memory only. If it reached the database, the final read would not find the
        // original 6.
        store.Encrypted().SetInt("key_lvl", 1);
    }
    EXPECT_TRUE(folder.FilesStartingWith("prefs.db.corrupt-").empty());
    EXPECT_TRUE(folder.FilesStartingWith("prefs.key.corrupt-").empty());
    // The directory has to be removed before the saved key can take its place again.
    fs::remove(folder.Key());
    fs::rename(folder.Path() / "key.saved", folder.Key());
    PreferenceStore store(folder.Path());
    EXPECT_TRUE(store.OpenError().empty());
    // The value written before the trouble is back, which needs both the old key and the untouched
    // database.
    EXPECT_EQ(store.Encrypted().GetInt("key_lvl"), 6);
}

}  // namespace
}  // namespace vc::engine
