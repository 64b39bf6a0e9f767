#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/PrefCipher.h"
#include "platform/engine/PrefValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vc::engine {

// Everything the database held when it was opened.
struct PrefDatabaseContents {
    struct SecureRow {
        PrefNameHash nameHash{};
        std::vector<unsigned char> sealed;
    };
    struct PlainRow {
        std::string name;
        PrefValue value;
    };
    std::vector<SecureRow> secure;
    std::vector<PlainRow> plain;
    std::optional<PrefKeyCheck> keyCheck;
    // Files written by a save whose keys were committed; each waits to replace its target.
    struct StagedFileRow {
        std::string target;
        std::string staged;
        std::int64_t size = 0;
        std::vector<unsigned char> hash;
    };
    std::vector<StagedFileRow> stagedFiles;
    // Rows of an unknown shape that were left out (the rest of the store still loads).
    std::size_t skippedRows = 0;
};

// The preference store's SQLite file: one table for the encrypted mode (hashed names,
// sealed values), one for the plain mode (names, type tag, value), one for the store's
// own facts (the key check) and one for the files of a save waiting to be put in place. The
// file carries our application id, so a database of another program is told apart.
// Statements are prepared once; a write commits on its own unless a transaction is open.
class PrefDatabase {
public:
    enum class Failure {
        None,
        Unreadable,  // damaged, unreadable or of an unknown layout
        Foreign,     // a healthy database, but another program's
        ForeignLog,  // the write-ahead log beside the file belongs to another database
    };
    struct OpenResult {
        std::unique_ptr<PrefDatabase> database;
        PrefDatabaseContents contents;
        Failure failure = Failure::None;
        std::string error;  // set when database is null
    };
    // Opens or creates the file, checks that it is ours, its integrity and layout, and reads
    // every row. A read-only open changes nothing on disk and refuses every write.
    static OpenResult Open(const std::filesystem::path& file, bool readOnly = false);

    // Whether a non-empty write-ahead log lies beside the file.
    static bool HasWriteAheadLog(const std::filesystem::path& file);
    // Whether the file is an SQLite database in WAL mode, as its header says.
    static bool IsWalModeFile(const std::filesystem::path& file);

    ~PrefDatabase();
    PrefDatabase(const PrefDatabase&) = delete;
    PrefDatabase& operator=(const PrefDatabase&) = delete;

    bool PutSecure(const PrefNameHash& nameHash, const std::vector<unsigned char>& sealed, std::string& error);
    bool DeleteSecure(const PrefNameHash& nameHash, std::string& error);
    bool PutPlain(std::string_view name, const PrefValue& value, std::string& error);
    bool DeletePlain(std::string_view name, std::string& error);
    bool PutKeyCheck(const PrefKeyCheck& check, std::string& error);
    bool PutStagedFile(const PrefDatabaseContents::StagedFileRow& row, std::string& error);
    bool DeleteStagedFile(std::string_view target, std::string& error);
    // Removes the rows of both modes in one transaction (or in the open one).
    bool DeleteAll(std::string& error);

    // One transaction around many writes. Its commit reaches the disk before it returns (what
    // must hold before a file that depends on it is put in place).
    bool Begin(std::string& error);
    bool Commit(std::string& error);
    void Rollback();
    bool InTransaction() const { return inTransaction_; }

    // Commits the open transaction on a thread of its own, so the caller does not wait for the
    // disk. Every later call waits for that commit first (so commits stay in order), and then
    // `settled` runs on the caller's thread with how it ended. False (nothing handed over) when
    // no transaction is open. Without a thread-safe SQLite it commits at once and settles.
    using CommitSettled = std::function<void(bool committed, const std::string& error)>;
    bool CommitInBackground(CommitSettled settled, std::string& error);
    // Waits for a commit handed to the background thread, if any, and runs its `settled`.
    void Settle();
    // Whether a commit handed to the background thread is still under way.
    bool CommitInFlight() const { return committer_.joinable() && !committerDone_.load(std::memory_order_acquire); }

private:
    explicit PrefDatabase(sqlite3* db) : db_(db) {}
    bool Prepare(std::string& error);
    bool Load(PrefDatabaseContents& contents, std::string& error);
    bool LoadStagedFiles(PrefDatabaseContents& contents, std::string& error);
    // Nothing when the file is ours (or new); otherwise why it is another program's.
    std::optional<std::string> ForeignReason(std::string& error);
    bool Exec(const char* sql, std::string& error);
    bool Step(sqlite3_stmt* statement, std::string& error);
    std::string ErrorText(const char* what) const;
    // True (with the reason) when the file was opened read-only.
    bool RefuseWrite(std::string& error) const;
    void RestoreSynchronous();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* putSecure_ = nullptr;
    sqlite3_stmt* deleteSecure_ = nullptr;
    sqlite3_stmt* putPlain_ = nullptr;
    sqlite3_stmt* deletePlain_ = nullptr;
    sqlite3_stmt* putInfo_ = nullptr;
    sqlite3_stmt* putStaged_ = nullptr;
    sqlite3_stmt* deleteStaged_ = nullptr;
    bool readOnly_ = false;
    bool inTransaction_ = false;

    // The background commit: the thread, what it reports, and who is told.
    std::thread committer_;
    std::atomic<bool> committerDone_{false};
    bool backgroundCommitted_ = false;
    std::string backgroundError_;
    CommitSettled settled_;
};

}  // namespace vc::engine
