#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vc::engine {

class PrefStoreCore;

// The game's own keys. Names are stored as keyed hashes and values sealed under the
// install key, so neither can be read or edited in the file. A value is decrypted (and
// authenticated against its name) the first time it is asked for, then served from memory.
// A value that fails to authenticate is dropped with an error line and reads as absent.
class EncryptedPreferences {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    void SetInt(std::string_view key, std::int32_t value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    void SetFloat(std::string_view key, float value);
    bool GetBool(std::string_view key, bool defaultValue = false);
    void SetBool(std::string_view key, bool value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    // Erases the whole store: both modes.
    void DeleteAll();

private:
    friend class PreferenceStore;
    explicit EncryptedPreferences(PrefStoreCore& core) : core_(core) {}
    PrefStoreCore& core_;
};

// The clock's and the SDK layer's keys, stored under their plain names.
class PlainPreferences {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    void SetInt(std::string_view key, std::int32_t value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);

private:
    friend class PreferenceStore;
    explicit PlainPreferences(PrefStoreCore& core) : core_(core) {}
    PrefStoreCore& core_;
};

// One save: every key written while it is open, in both modes and from any caller, reaches the
// disk in one commit or not at all, and the files staged in it replace their targets only
// after that commit. A crash at any moment leaves the state before the save or after it: a
// save killed after its commit is finished when the store is next opened.
// A transaction that ends without Commit is rolled back. Values set meanwhile stay in memory
// for the session either way. Opening one while another is open joins it; only the outermost
// commits. It must not outlive its store.
class PrefTransaction {
public:
    PrefTransaction(PrefTransaction&& other) noexcept;
    PrefTransaction& operator=(PrefTransaction&&) = delete;
    ~PrefTransaction();

    // Writes the bytes to a synced temporary file beside `target`; false (and the whole save
    // fails) when it cannot be written.
    bool StageFile(const std::filesystem::path& target, const std::vector<unsigned char>& bytes, unsigned mode,
                   std::string& error);
    // Runs once the save is committed and its files are in place.
    void OnCommitted(std::function<void()> callback);
    // False with the reason when anything in the save failed; then nothing of it is on disk.
    bool Commit(std::string& error);
    // Commit without waiting for the disk: the save is handed to a background writer and
    // reaches the disk whole or not at all, before any later save or the store's close.
    // `onFailure` hears of a failure found after the handover (at the next use of the store,
    // on this thread). A save with staged files or callbacks commits at once, as Commit does.
    bool CommitInBackground(std::function<void(const std::string& error)> onFailure, std::string& error);

private:
    friend class PreferenceStore;
    explicit PrefTransaction(PrefStoreCore& core);
    PrefStoreCore* core_;
};

// The key-value store that survives restarts: "prefs.db" (SQLite) and the install key
// "prefs.key" in the data folder. Both modes live in the same file without colliding.
//
// - A get of an absent key returns the default and creates nothing.
// - A get with a type other than the stored one returns the default; a warning is logged
//   the first time per key and mode.
// - Reads come from memory; every set or delete is written through at once, except while a
//   save commits in the background (PrefTransaction::CommitInBackground): then it waits in
//   line and is written, in order, after that save, at the latest when the store closes.
// - Nothing here throws or crashes on a bad file: a damaged or unreadable database, or one
//   whose install key is lost or wrong, is logged, renamed to "prefs.db.corrupt-<time>" and
//   replaced by an empty one (the plain entries of a readable file are carried over). So is
//   another program's database at that name, and a write-ahead log of another database is set
//   aside before SQLite could play it into ours.
// - A key file that exists but cannot be read is an open error (OpenError): nothing on disk is
//   touched, and the store runs in memory.
// - A folder or database that cannot be written is read (IsReadOnly): the saved values load,
//   and nothing is written for the session. When the folder cannot even be made, the store
//   keeps everything in memory.
//
// Main thread only.
class PreferenceStore {
public:
    static constexpr std::string_view kDatabaseFileName = "prefs.db";
    static constexpr std::string_view kKeyFileName = "prefs.key";

    // Opens (creating when needed) the store in the data folder.
    explicit PreferenceStore(const std::filesystem::path& dataFolder);
    // A store that keeps everything in memory only.
    PreferenceStore();
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    EncryptedPreferences& Encrypted() { return encrypted_; }
    PlainPreferences& Plain() { return plain_; }

    // Erases both modes, in memory and on disk. The install key stays.
    void DeleteAll();

    // A save of many keys (and files) as one; see PrefTransaction.
    PrefTransaction BeginTransaction();
    // Removes temporary files that killed writes left in the folder (the data folder's own are
    // removed when the store opens).
    void SweepLeftovers(const std::filesystem::path& folder);

    // False when writes do not reach the disk (memory only, or read-only).
    bool IsPersistent() const;
    // True when the saved values were read from a folder or file that cannot be written.
    bool IsReadOnly() const;
    // Why the store could not be opened at all and must not be used (empty when it could).
    const std::string& OpenError() const;
    // Where the database lives (empty for a memory-only store).
    const std::filesystem::path& DatabasePath() const;

private:
    std::unique_ptr<PrefStoreCore> core_;
    EncryptedPreferences encrypted_;
    PlainPreferences plain_;
};

}  // namespace vc::engine
