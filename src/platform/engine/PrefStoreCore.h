#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/PrefCipher.h"
#include "platform/engine/PrefDatabase.h"
#include "platform/engine/PrefValue.h"

namespace vc::engine {

enum class PrefMode { Encrypted, Plain };

// What the preference store holds in memory, and the one place that talks to the key
// file, the cipher and the database. The public views only pick a mode and a type.
class PrefStoreCore {
public:
    // Memory only, under a random key that is never written anywhere.
    PrefStoreCore();
    explicit PrefStoreCore(const std::filesystem::path& dataFolder);
    ~PrefStoreCore();

    // The stored value, or null when absent (or dropped because it failed to authenticate).
    const PrefValue* Find(PrefMode mode, std::string_view name);
    void Put(PrefMode mode, std::string_view name, PrefValue value);
    void Erase(PrefMode mode, std::string_view name);
    void EraseAll();

    // Logs a warning the first time a key is read with a type other than its own.
    void WarnTypeMismatch(PrefMode mode, std::string_view name, PrefType stored, PrefType wanted);

    bool IsPersistent() const { return database_ != nullptr && !readOnly_; }
    bool IsReadOnly() const { return readOnly_; }
    const std::string& OpenError() const { return openError_; }
    const std::filesystem::path& DatabasePath() const { return databasePath_; }

    // A transaction: every write from BeginTransaction to the matching CommitTransaction
    // reaches the disk together or not at all. Nested pairs join the outermost one.
    void BeginTransaction();
    // Writes the bytes to a synced temporary file beside the target; it replaces the target
    // only once the transaction's keys are committed (together with a record of the file).
    bool StageFile(const std::filesystem::path& target, const std::vector<unsigned char>& bytes, unsigned mode,
                   std::string& error);
    void OnCommitted(std::function<void()> callback);
    // False (with the reason) when anything in the transaction failed: then nothing of it is on
    // disk, and the values stay in memory for the session.
    bool CommitTransaction(std::string& error);
    // The same, but the database commits (and syncs to disk) on a background thread while the
    // caller goes on; a later use of the database waits for it, and `onFailure` hears of a
    // failure then. A save that stages files, waits for its commit, or has already failed
    // commits here as CommitTransaction does (false with the reason).
    bool CommitTransactionInBackground(std::function<void(const std::string& error)> onFailure, std::string& error);
    void AbandonTransaction();

    // Removes temporary files that killed writes left in the folder and that no committed save
    // still needs.
    void SweepLeftovers(const std::filesystem::path& folder);

private:
    struct StagedFile {
        std::filesystem::path target;
        std::filesystem::path staged;
        std::int64_t size = 0;
        std::vector<unsigned char> hash;
    };
    struct SecureEntry {
        std::vector<unsigned char> sealed;  // as read from the file, until first asked for
        std::optional<PrefValue> value;     // once decrypted or written this session
    };
    struct NameHashHasher {
        std::size_t operator()(const PrefNameHash& hash) const {
            // The hash is keyed and uniform already; its first bytes serve as a bucket index.
            std::size_t bucket = 0;
            std::memcpy(&bucket, hash.data(), sizeof bucket);
            return bucket;
        }
    };
    struct StringHasher {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    template <typename V>
    using NameMap = std::unordered_map<std::string, V, StringHasher, std::equal_to<>>;

    void OpenFolder(const std::filesystem::path& dataFolder);
    bool OpenDatabase(PrefDatabase::OpenResult& opened);
    // Opens the file; when it fails to open as ours while a log lies beside it, the log is
    // tried as the cause: set aside, and the file opened again without it.
    PrefDatabase::OpenResult OpenSuspectingTheLog();
    bool MoveDatabaseAside(const std::string& reason);
    bool MoveAsideBesideDatabase(const char* suffix, const std::string& why);
    // Puts in place the files of saves that were committed but not finished before a crash.
    void FinishStagedFiles(std::vector<PrefDatabaseContents::StagedFileRow>& rows);
    void OpenReadOnly(bool existed);
    bool WritesReachDisk() const;
    // Logs a failed write, or fails the open transaction with it.
    void ReportWrite(bool saved, const std::string& what, const std::string& error);
    void FailTransaction(const std::string& error);
    void DropStagedFiles();
    void Adopt(PrefDatabaseContents&& contents);
    const PrefNameHash& HashOf(std::string_view name);
    // Whether a write outside a transaction goes to the file now; false when it does not reach
    // the file, or was put in line behind a background commit (the value, null for a delete).
    bool WriteNowOrLater(PrefMode mode, std::string_view name, const PrefValue* value);
    // Writes what waited behind a background commit, once that commit has settled.
    void WriteDeferred();

    std::filesystem::path databasePath_;
    std::unique_ptr<PrefCipher> cipher_;
    std::unique_ptr<PrefDatabase> database_;
    std::unordered_map<PrefNameHash, SecureEntry, NameHashHasher> secure_;
    NameMap<PrefValue> plain_;
    // Hashing a name costs more than finding it, so each name is hashed once.
    NameMap<PrefNameHash> hashByName_;
    std::unordered_set<std::string, StringHasher, std::equal_to<>> typeWarned_;

    bool readOnly_ = false;
    std::string openError_;
    // Staged files recorded by committed saves that could not be put in place yet.
    std::vector<std::filesystem::path> unfinishedStaged_;

    int transactionDepth_ = 0;
    bool transactionFailed_ = false;
    std::string transactionError_;
    std::vector<StagedFile> staged_;
    std::vector<std::function<void()>> committedCallbacks_;

    // Writes outside a transaction made while a save committed in the background: the value,
    // or none for a delete.
    struct DeferredWrite {
        PrefMode mode;
        std::string name;
        std::optional<PrefValue> value;
    };
    std::vector<DeferredWrite> deferred_;
};

}  // namespace vc::engine
