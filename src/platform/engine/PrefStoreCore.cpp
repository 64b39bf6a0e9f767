/*
 * Holds preferences in two maps in memory, one for plain values and one for encrypted ones, and
 * mirrors their changes into a SQLite database. Opening a folder settles the key first, then the
 * database, then adopts its rows; where one of these cannot be used, database_ stays null and the
 * store works from memory. Lookups are answered from the maps, and a sealed value is opened when
 * it is first asked for. A single write goes to the file at once or queues behind a background
 * commit. A transaction groups keys with staged files, which move into place only after the keys
 * are committed.
 */
#include "platform/engine/PrefStoreCore.h"

#include <fmt/format.h>

#include <sodium.h>

#include <algorithm>
#include <system_error>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefKeyFile.h"
#include "platform/engine/PreferenceStore.h"

namespace vc::engine {
namespace {

// Game code asks for a bounded set of names; the cap only guards against a caller that
// makes up names without end.
constexpr std::size_t kMaxRememberedHashes = 4096;

constexpr std::string_view kMemoryOnly = "preferences are kept in memory only for this session";

const char* ModeName(PrefMode mode) { return mode == PrefMode::Encrypted ? "encrypted" : "plain"; }

// What a staged file is checked against before a crashed save is finished with it.
std::vector<unsigned char> Digest(const std::vector<unsigned char>& bytes) {
    // The digest is stored in the database with the staged file's record and compared at a later
    // start, so a different length or hash would make every record already on disk fail to match.
    std::vector<unsigned char> digest(crypto_generichash_BYTES);
    crypto_generichash(digest.data(), digest.size(), bytes.data(), bytes.size(), nullptr, 0);
    return digest;
}

}  // namespace

// Without a folder there is no database, but names must still be hashed to index the encrypted
// map, so a cipher under a throwaway random key is needed even here.
PrefStoreCore::PrefStoreCore() : cipher_(std::make_unique<PrefCipher>(PrefCipher::RandomKey())) {}

PrefStoreCore::PrefStoreCore(const std::filesystem::path& dataFolder) { OpenFolder(dataFolder); }

// Open transactions are given up first, one level per turn of the loop. The background commit is
// settled before the deferred writes go out, because those were made after it and must land on top
// of it.
PrefStoreCore::~PrefStoreCore() {
    while (transactionDepth_ > 0) AbandonTransaction();
    if (database_ != nullptr) database_->Settle();
    WriteDeferred();
}

void PrefStoreCore::OpenFolder(const std::filesystem::path& dataFolder) {
    if (!PrefSodiumReady()) Log::Error("Preference store: libsodium failed to initialise");
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    if (ec) {
        cipher_ = std::make_unique<PrefCipher>(PrefCipher::RandomKey());
        Log::Error(fmt::format("Preference store: cannot create data folder {}: {}; {}", dataFolder.string(),
                               ec.message(), kMemoryOnly));
        return;
    }

    const std::filesystem::path databasePath = dataFolder / PreferenceStore::kDatabaseFileName;
    std::error_code existsError;
    // The status is taken without following links, so a link whose target is gone still counts as
    // an existing database. Any answer but "not found", an error included, counts as existing too,
    // which keeps a doubtful file from being treated as a fresh start.
    const bool existed =
        std::filesystem::symlink_status(databasePath, existsError).type() != std::filesystem::file_type::not_found;
    // A folder (or store) that cannot be written still holds the player's progress: it is read,
    // and nothing on disk is touched.
    readOnly_ = !IsWritable(dataFolder) || (existed && !IsWritable(databasePath));

    PrefKeyResult key = LoadOrCreateInstallKey(dataFolder / PreferenceStore::kKeyFileName, !readOnly_);
    cipher_ = std::make_unique<PrefCipher>(key.key);
    key.key.fill(0);
    if (key.status == PrefKeyStatus::Unreadable) {
        // Setting the store aside would throw away progress that a change of permissions brings back.
        openError_ = "cannot read the install key: " + key.message;
        // The store still has to work for the session, so it gets a random key. database_ is null
        // on this path, so nothing sealed under that key can reach the player's file.
        cipher_ = std::make_unique<PrefCipher>(PrefCipher::RandomKey());
        Log::Error(fmt::format("Preference store: {}; nothing in {} was changed", openError_, dataFolder.string()));
        return;
    }
    if (key.status == PrefKeyStatus::Failed) {
        Log::Error(fmt::format("Preference store: cannot keep an install key: {}; {}", key.message, kMemoryOnly));
        return;
    }
    if (key.status == PrefKeyStatus::Replaced) {
        Log::Error(fmt::format("Preference store: {}; a new install key was made", key.message));
    }

    databasePath_ = databasePath;
    if (readOnly_) {
        OpenReadOnly(existed);
        return;
    }
    // Our file is in WAL mode and never leaves a rollback journal; one beside it is another
    // database's, and SQLite would play it into ours.
    if (existed && PrefDatabase::IsWalModeFile(databasePath_) &&
        std::filesystem::exists(databasePath_.string() + "-journal", existsError)) {
        // Only a file in WAL mode gets here. A journal beside a database in rollback mode may be
        // its own, and SQLite needs it to recover, so that one is left where it is.
        MoveAsideBesideDatabase("-journal", "is a rollback journal of another database");
    }
    PrefDatabase::OpenResult opened = OpenSuspectingTheLog();
    if (!opened.database) {
        // When there was no file before, a failure means the folder or disk would not take one,
        // and there is nothing to set aside. An existing file that will not open is moved away and
        // a new one is tried once.
        if (!existed) {
            Log::Error(fmt::format("Preference store: cannot create {}: {}; {}", databasePath_.string(), opened.error,
                                   kMemoryOnly));
            return;
        }
        const std::string reason =
            opened.failure == PrefDatabase::Failure::Foreign ? opened.error : "is unreadable (" + opened.error + ")";
        if (!MoveDatabaseAside(reason) || !OpenDatabase(opened)) return;
    }

    // The key check tells whether the encrypted rows were sealed under the key we hold.
    // Without it (an older or hand-made file), rows under a new key cannot be ours either.
    const PrefKeyCheck check = cipher_->KeyCheck();
    // A stored check decides alone. If the key file was deleted, a new key was made, its check
    // differs from the stored one, and the result is true. A brand new database has no check and
    // no encrypted rows, so the result is false and the check is written further down.
    const bool keyMismatch = opened.contents.keyCheck
                                 ? *opened.contents.keyCheck != check
                                 : key.status != PrefKeyStatus::Loaded && !opened.contents.secure.empty();
    if (keyMismatch) {
        // The plain rows are still good: carry them into the new file instead of losing them.
        std::vector<PrefDatabaseContents::PlainRow> carried = std::move(opened.contents.plain);
        // The plain rows had to be moved out before this, because OpenDatabase overwrites the
        // whole of opened. The connection is closed here so that the database is not in use while
        // its files are renamed.
        opened.database.reset();
        if (!MoveDatabaseAside("was sealed under a lost or different install key, so its encrypted entries "
                               "cannot be read") ||
            !OpenDatabase(opened)) {
            // No new file could be opened, so the carried rows live on in memory only. Without
            // this the player would lose plain settings that had been read successfully.
            for (auto& row : carried) plain_.insert_or_assign(std::move(row.name), std::move(row.value));
            return;
        }
        for (const auto& row : carried) {
            std::string error;
            if (!opened.database->PutPlain(row.name, row.value, error)) {
                Log::Error(fmt::format("Preference store: cannot carry over \"{}\": {}", row.name, error));
            }
        }
        // The contents now describe the new, empty file. Putting the rows back lets Adopt load
        // them into memory, even those that could not be written to it.
        opened.contents.plain = std::move(carried);
    }
    if (!opened.contents.keyCheck || keyMismatch) {
        std::string error;
        if (!opened.database->PutKeyCheck(check, error)) {
            Log::Error(
                fmt::format("Preference store: cannot write the key check to {}: {}", databasePath_.string(), error));
        }
    }
    if (opened.contents.skippedRows > 0) {
        Log::Error(fmt::format("Preference store: dropped {} malformed entries from {}", opened.contents.skippedRows,
                               databasePath_.string()));
    }
    // The member is set only once the key has been matched, so every earlier return leaves the
    // store in memory. It must be set before the staged files are finished, which deletes their
    // records through it, and the sweep must come after that, since it spares the files listed as
    // unfinished.
    database_ = std::move(opened.database);
    // A save whose keys were committed gets its files, whatever moment it was killed at.
    if (!keyMismatch) FinishStagedFiles(opened.contents.stagedFiles);
    Adopt(std::move(opened.contents));
    SweepLeftovers(dataFolder);
}

// Loads what can be read and leaves database_ null. From then on WritesReachDisk is false, so
// later puts and erases change the maps and nothing else. Each way out logs that nothing will be
// saved.
void PrefStoreCore::OpenReadOnly(bool existed) {
    constexpr std::string_view kNothingSaved = "nothing will be saved this session";
    if (!existed) {
        Log::Error(
            fmt::format("Preference store: the data folder {} cannot be written and holds no saved game; "
                        "starting with empty preferences, and {}",
                        databasePath_.parent_path().string(), kNothingSaved));
        return;
    }
    PrefDatabase::OpenResult opened = PrefDatabase::Open(databasePath_, true);
    if (!opened.database) {
        Log::Error(
            fmt::format("Preference store: cannot read {} ({}), and it cannot be set aside as the folder cannot "
                        "be written; starting with empty preferences, and {}",
                        databasePath_.string(), opened.error, kNothingSaved));
        return;
    }
    if (opened.contents.keyCheck && *opened.contents.keyCheck != cipher_->KeyCheck()) {
        Log::Error(
            fmt::format("Preference store: {} was sealed under another install key; only its plain entries "
                        "are read",
                        databasePath_.string()));
        // These rows cannot be opened with the key at hand. Left in, each would be reported as a
        // bad value the first time Find asked for it.
        opened.contents.secure.clear();
    }
    if (!opened.contents.stagedFiles.empty()) {
        Log::Error(
            fmt::format("Preference store: {} holds a save that was interrupted, and it cannot be finished "
                        "while the folder cannot be written",
                        databasePath_.string()));
    }
    opened.contents.stagedFiles.clear();
    Adopt(std::move(opened.contents));
    // Everything is in memory now; the file is not kept open, so no write can reach it.
    Log::Error(
        fmt::format("Preference store: the data folder {} cannot be written: the saved progress is loaded, "
                    "but {}",
                    databasePath_.parent_path().string(), kNothingSaved));
}

// Tries the database as it is, and if that fails while a write-ahead log lies beside it, sets the
// log aside and tries once more. A bad log can stop a sound database from opening, and without
// this step the caller would move the whole database away.
PrefDatabase::OpenResult PrefStoreCore::OpenSuspectingTheLog() {
    PrefDatabase::OpenResult opened = PrefDatabase::Open(databasePath_);
    if (opened.database || !PrefDatabase::HasWriteAheadLog(databasePath_)) return opened;
    const std::string why = opened.failure == PrefDatabase::Failure::ForeignLog
                                ? opened.error
                                : "would not let the database open (" + opened.error + ")";
    // If the log cannot be moved, a second try would meet the same log, so the first failure goes
    // back to the caller.
    if (!MoveAsideBesideDatabase("-wal", why)) return opened;
    std::error_code ec;
    // The shared-memory file is an index of the log that has just gone. SQLite builds a new one
    // when it needs it.
    std::filesystem::remove(databasePath_.string() + "-shm", ec);
    return PrefDatabase::Open(databasePath_);
}

// The suffix is added to the full file name, as SQLite does for its companion files. The reason
// must read on from that name, as in "is a rollback journal of another database", because the log
// line puts the two together. On false the file is still in its place.
bool PrefStoreCore::MoveAsideBesideDatabase(const char* suffix, const std::string& why) {
    const std::filesystem::path file = databasePath_.string() + suffix;
    std::string error;
    const auto aside = MoveAside(file, error);
    if (!aside) {
        Log::Error(fmt::format("Preference store: {} {}, and it cannot be set aside: {}", file.string(), why, error));
        return false;
    }
    Log::Error(fmt::format("Preference store: {} {}; moved it to {} so that it is never played into {}", file.string(),
                           why, aside->string(), databasePath_.string()));
    return true;
}

// Replaces everything in opened, its contents included, so a caller that still needs rows from the
// earlier open must move them out first.
bool PrefStoreCore::OpenDatabase(PrefDatabase::OpenResult& opened) {
    opened = PrefDatabase::Open(databasePath_);
    if (opened.database) return true;
    Log::Error(fmt::format("Preference store: cannot create a new {}: {}; {}", databasePath_.string(), opened.error,
                           kMemoryOnly));
    return false;
}

// The main file goes first: if it cannot be moved, its log and journal are not touched and still
// belong to it. The reason follows the path in the log line, so it has to start with a verb.
bool PrefStoreCore::MoveDatabaseAside(const std::string& reason) {
    std::string error;
    const auto aside = MoveAside(databasePath_, error);
    if (!aside) {
        Log::Error(fmt::format("Preference store: database {} {}; {}; {}", databasePath_.string(), reason, error,
                               kMemoryOnly));
        return false;
    }
    // A write-ahead log left beside the new file would be replayed into it, so the old
    // file's log and journal go with it and its shared-memory index is removed.
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::filesystem::path from = databasePath_.string() + suffix;
        std::error_code ec;
        if (std::filesystem::symlink_status(from, ec).type() == std::filesystem::file_type::not_found) continue;
        // An empty log (a failed open leaves one) holds nothing worth keeping.
        if (std::filesystem::is_regular_file(from, ec) && std::filesystem::file_size(from, ec) == 0) {
            std::filesystem::remove(from, ec);
            continue;
        }
        // The log takes the new name of its database plus the same suffix: if the database became
        // "prefs.old", its log becomes "prefs.old-wal", where SQLite would look for it. If that
        // fails the log is removed, since it must not stay beside the new file.
        std::filesystem::rename(from, aside->string() + suffix, ec);
        if (ec) std::filesystem::remove(from, ec);
    }
    std::error_code ec;
    std::filesystem::remove(databasePath_.string() + "-shm", ec);
    Log::Error(fmt::format("Preference store: database {} {}; moved it to {} and starting with empty preferences",
                           databasePath_.string(), reason, aside->string()));
    return true;
}

void PrefStoreCore::Adopt(PrefDatabaseContents&& contents) {
    // Encrypted rows are stored still sealed, with no value, so loading costs no decryption. An
    // entry holds either sealed bytes or an opened value, and Find turns the first into the
    // second.
    for (auto& row : contents.secure) secure_.insert_or_assign(row.nameHash, SecureEntry{std::move(row.sealed), {}});
    for (auto& row : contents.plain) plain_.insert_or_assign(std::move(row.name), std::move(row.value));
}

// The returned reference points into the cache, and a later call can empty that cache, so callers
// that go on working copy the hash. With 4096 names remembered, the next new name clears them all
// and is then stored alone; a cleared name is simply hashed again.
const PrefNameHash& PrefStoreCore::HashOf(std::string_view name) {
    if (auto found = hashByName_.find(name); found != hashByName_.end()) return found->second;
    if (hashByName_.size() >= kMaxRememberedHashes) hashByName_.clear();
    return hashByName_.emplace(std::string(name), cipher_->HashName(name)).first->second;
}

// Returns a pointer into the store's own map, or null when the name is absent or its saved value
// is bad. The caller must be done with it before that entry is changed or erased.
const PrefValue* PrefStoreCore::Find(PrefMode mode, std::string_view name) {
    if (mode == PrefMode::Plain) {
        const auto found = plain_.find(name);
        return found != plain_.end() ? &found->second : nullptr;
    }
    const PrefNameHash hash = HashOf(name);
    const auto found = secure_.find(hash);
    if (found == secure_.end()) return nullptr;
    SecureEntry& entry = found->second;
    if (entry.value) return &*entry.value;

    // The name is the associated data, so a value moved to another name's row fails here too.
    const std::optional<std::vector<unsigned char>> plaintext = cipher_->Open(name, entry.sealed);
    std::optional<PrefValue> value =
        plaintext ? DecodePrefValue(plaintext->data(), plaintext->size()) : std::optional<PrefValue>{};
    if (!value) {
        Log::Error(fmt::format("Preference store: the saved value of \"{}\" {}; dropped it", name,
                               plaintext ? "is malformed" : "failed to authenticate"));
        // The entry leaves the map as well as the file, so the error is logged once and later
        // lookups just find nothing.
        secure_.erase(found);
        if (WritesReachDisk()) {
            std::string error;
            const bool removed = database_->DeleteSecure(hash, error);
            ReportWrite(removed, fmt::format("remove the bad value of \"{}\"", name), error);
        }
        return nullptr;
    }
    // The opened value replaces the sealed bytes, and shrink_to_fit asks for their memory back.
    // Later calls return at the value test above and never decrypt again.
    entry.sealed.clear();
    entry.sealed.shrink_to_fit();
    entry.value = std::move(value);
    return &*entry.value;
}

bool PrefStoreCore::WritesReachDisk() const {
    // Once a transaction has failed, SQLite may have rolled it back already, and a further
    // write would commit on its own: half a save. Nothing more goes to the file until it ends.
    return database_ != nullptr && !(transactionDepth_ > 0 && transactionFailed_);
}

// The one place where a failed write is judged. Inside a transaction it fails the whole save,
// since a save with one key missing must not be committed; outside, it is logged and only that
// value is affected. The text in what must read on from "cannot", as in "save plain key".
void PrefStoreCore::ReportWrite(bool saved, const std::string& what, const std::string& error) {
    if (saved) return;
    if (transactionDepth_ > 0) {
        FailTransaction("cannot " + what + ": " + error);
        return;
    }
    Log::Error(fmt::format("Preference store: cannot {}: {}; the value is kept for this session", what, error));
}

// True tells the caller to write to the database now; false means the write was queued or will not
// reach the disk, and the caller changes memory only. A null value stands for a deletion. Inside a
// transaction the answer is true, because BeginTransaction has already settled any background
// commit.
bool PrefStoreCore::WriteNowOrLater(PrefMode mode, std::string_view name, const PrefValue* value) {
    if (!WritesReachDisk()) return false;
    if (transactionDepth_ > 0) return true;
    // While a save commits in the background, writes of their own wait in order behind it
    // rather than for it; each stands alone, so writing it a moment later is as safe.
    if (database_->CommitInFlight()) {
        deferred_.push_back(
            {mode, std::string(name), value != nullptr ? std::optional<PrefValue>(*value) : std::nullopt});
        return false;
    }
    // Older queued writes go out before the caller's own. If volume was set to 1 during a commit
    // and is set to 2 now, the 1 is written first and the 2 stays; the other way round the old
    // value would win.
    WriteDeferred();
    return true;
}

void PrefStoreCore::WriteDeferred() {
    if (deferred_.empty() || database_ == nullptr) return;
    // The queue is moved into a local and emptied before the loop, so it is in a known state
    // whatever the writes below lead to.
    std::vector<DeferredWrite> writes = std::move(deferred_);
    deferred_.clear();
    for (const DeferredWrite& write : writes) {
        std::string error;
        bool saved = true;
        if (write.mode == PrefMode::Plain) {
            saved = write.value ? database_->PutPlain(write.name, *write.value, error)
                                : database_->DeletePlain(write.name, error);
        } else {
            const PrefNameHash hash = HashOf(write.name);
            saved = write.value
                        ? database_->PutSecure(hash, cipher_->Seal(write.name, EncodePrefValue(*write.value)), error)
                        : database_->DeleteSecure(hash, error);
        }
        ReportWrite(saved,
                    fmt::format("{} {} key \"{}\"", write.value ? "save" : "delete", ModeName(write.mode), write.name),
                    error);
    }
}

// The database write comes before the map update because the value is moved into the map. Memory
// is updated even if the write fails, so lookups see the new value for the rest of the session.
void PrefStoreCore::Put(PrefMode mode, std::string_view name, PrefValue value) {
    std::string error;
    bool saved = true;
    const bool toDisk = WriteNowOrLater(mode, name, &value);
    if (mode == PrefMode::Plain) {
        if (toDisk) saved = database_->PutPlain(name, value, error);
        if (auto found = plain_.find(name); found != plain_.end()) {
            found->second = std::move(value);
        } else {
            plain_.emplace(std::string(name), std::move(value));
        }
    } else {
        const PrefNameHash hash = HashOf(name);
        if (toDisk) saved = database_->PutSecure(hash, cipher_->Seal(name, EncodePrefValue(value)), error);
        // The sealed bytes are left empty because the opened value is now the current one; an old
        // sealed value kept here would be out of date.
        secure_.insert_or_assign(hash, SecureEntry{{}, std::move(value)});
    }
    ReportWrite(saved, fmt::format("save {} key \"{}\"", ModeName(mode), name), error);
}

void PrefStoreCore::Erase(PrefMode mode, std::string_view name) {
    std::string error;
    bool saved = true;
    if (mode == PrefMode::Plain) {
        const auto found = plain_.find(name);
        // The maps hold every row that was loaded from the file, so a name that is not in them
        // needs no deletion on disk.
        if (found == plain_.end()) return;
        plain_.erase(found);
        if (WriteNowOrLater(mode, name, nullptr)) saved = database_->DeletePlain(name, error);
    } else {
        const PrefNameHash hash = HashOf(name);
        if (secure_.erase(hash) == 0) return;
        if (WriteNowOrLater(mode, name, nullptr)) saved = database_->DeleteSecure(hash, error);
    }
    ReportWrite(saved, fmt::format("delete {} key \"{}\"", ModeName(mode), name), error);
}

void PrefStoreCore::EraseAll() {
    secure_.clear();
    plain_.clear();
    typeWarned_.clear();
    // Writes still waiting were made before this call. If they stayed queued, they would be
    // written after the deletion and bring their values back.
    deferred_.clear();
    std::string error;
    const bool saved = !WritesReachDisk() || database_->DeleteAll(error);
    ReportWrite(saved, "delete all preferences from " + databasePath_.string(), error);
}

// Only the outermost call starts a save; inner ones just raise the depth and join it. The depth is
// raised even when the save cannot start, so each call has to be matched by a commit or an
// abandon.
void PrefStoreCore::BeginTransaction() {
    if (transactionDepth_++ > 0) return;
    transactionFailed_ = false;
    transactionError_.clear();
    staged_.clear();
    committedCallbacks_.clear();
    if (readOnly_) {
        FailTransaction("the data folder cannot be written, so nothing is saved this session");
        return;
    }
    if (database_ == nullptr) {
        FailTransaction(std::string(kMemoryOnly));
        return;
    }
    // The writes waiting behind a background commit go first, in the order they were made.
    database_->Settle();
    WriteDeferred();
    std::string error;
    if (!database_->Begin(error)) FailTransaction("cannot start the save: " + error);
}

// The first error is kept, as later ones usually follow from it. The database is rolled back at
// once, but the depth stays, so the levels still open must be closed as usual. Values already put
// into the maps are not undone.
void PrefStoreCore::FailTransaction(const std::string& error) {
    if (transactionFailed_) return;
    transactionFailed_ = true;
    transactionError_ = error;
    if (database_ != nullptr && database_->InTransaction()) database_->Rollback();
}

// Writes the bytes to a staged file and remembers it; the target keeps its old content until
// CommitTransaction moves the new file over it. A failed write fails the whole transaction, so
// keys are not saved without the file they belong to.
bool PrefStoreCore::StageFile(const std::filesystem::path& target, const std::vector<unsigned char>& bytes,
                              unsigned mode, std::string& error) {
    if (transactionDepth_ == 0) {
        error = "a file is staged only inside a transaction";
        return false;
    }
    if (transactionFailed_) {
        error = transactionError_;
        return false;
    }
    const std::optional<std::filesystem::path> staged = WriteStagedFile(target, bytes, mode, error);
    if (!staged) {
        FailTransaction(error);
        return false;
    }
    // A second file for the same target in one save replaces the first.
    for (auto it = staged_.begin(); it != staged_.end(); ++it) {
        if (it->target == target) {
            std::error_code ec;
            std::filesystem::remove(it->staged, ec);
            staged_.erase(it);
            break;
        }
    }
    // Size and digest go into the database record, where FinishStagedFiles uses them after a crash
    // to tell a complete staged file from a damaged one.
    staged_.push_back({target, *staged, static_cast<std::int64_t>(bytes.size()), Digest(bytes)});
    return true;
}

void PrefStoreCore::OnCommitted(std::function<void()> callback) {
    // The callback waits for the outermost commit, even when it is added in an inner transaction.
    // Outside a transaction it is not stored and will not run.
    if (transactionDepth_ > 0) committedCallbacks_.push_back(std::move(callback));
}

bool PrefStoreCore::CommitTransaction(std::string& error) {
    if (transactionDepth_ == 0) {
        error = "no transaction is open";
        return false;
    }
    // An inner commit writes nothing: going from depth 2 to 1, it only reports whether the save
    // has failed so far. The real commit happens when the depth reaches 0.
    if (--transactionDepth_ > 0) {
        if (transactionFailed_) error = transactionError_;
        return !transactionFailed_;
    }
    // The records of the staged files commit with the keys: from then on the files belong to
    // the saved state, and a crash before they are in place is finished at the next start.
    for (const StagedFile& file : staged_) {
        // A store without a database has failed since BeginTransaction, so this test also keeps
        // the null database_ from being used below.
        if (transactionFailed_) break;
        std::string recordError;
        if (!database_->PutStagedFile({file.target.string(), file.staged.string(), file.size, file.hash},
                                      recordError)) {
            FailTransaction("cannot record " + file.staged.string() + ": " + recordError);
        }
    }
    if (!transactionFailed_) {
        std::string commitError;
        if (!database_->Commit(commitError)) FailTransaction("cannot commit the save: " + commitError);
    }
    if (transactionFailed_) {
        error = transactionError_;
        DropStagedFiles();
        committedCallbacks_.clear();
        return false;
    }
    std::string placeError;
    for (const StagedFile& file : staged_) {
        std::string fileError;
        if (!CommitStagedFile(file.staged, file.target, fileError)) {
            if (placeError.empty()) placeError = fileError;
            // The record stays in the database and the staged file is listed so that
            // SweepLeftovers spares it. The next start can then finish the move.
            unfinishedStaged_.push_back(file.staged);
            continue;
        }
        std::string ignored;
        // A failure here does no harm. At the next start the staged file is no longer there, which
        // FinishStagedFiles takes as already placed, and it deletes the record then.
        database_->DeleteStagedFile(file.target.string(), ignored);
    }
    staged_.clear();
    // A callback may begin a transaction of its own, which clears the member list. Running from a
    // local list keeps the loop intact, and the depth is already 0 by then.
    std::vector<std::function<void()>> callbacks = std::move(committedCallbacks_);
    committedCallbacks_.clear();
    if (!placeError.empty()) {
        // False here does not mean that the save was lost: the keys are committed and cannot be
        // rolled back. The callbacks are skipped because the save is not complete without its
        // file.
        error = "the keys are saved, but " + placeError + "; the file is put in place at the next start";
        return false;
    }
    for (const auto& callback : callbacks) callback();
    return true;
}

// Hands a save made of keys alone to the database and returns without waiting for the result. A
// commit that fails later reaches onFailure; one that fails before it is handed over, or that runs
// through CommitTransaction, is reported by the return value and error instead.
bool PrefStoreCore::CommitTransactionInBackground(std::function<void(const std::string& error)> onFailure,
                                                  std::string& error) {
    // Files are put in place only after their keys' commit has reached the disk, and
    // callbacks wait for it: those saves commit here.
    if (transactionDepth_ != 1 || transactionFailed_ || !staged_.empty() || !committedCallbacks_.empty()) {
        return CommitTransaction(error);
    }
    // The transaction counts as ended from here. Writes made while the commit is still running
    // then go to the deferred queue instead of joining it.
    transactionDepth_ = 0;
    std::string commitError;
    const bool handedOver = database_->CommitInBackground(
        [report = std::move(onFailure)](bool committed, const std::string& failure) {
            if (!committed && report) report("cannot commit the save: " + failure);
        },
        commitError);
    if (!handedOver) {
        error = "cannot commit the save: " + commitError;
        return false;
    }
    return true;
}

// Closes one level, like a commit, but marks the save as failed first, so the staged files are
// dropped. In a nested transaction this makes the outer commit return false as well.
void PrefStoreCore::AbandonTransaction() {
    if (transactionDepth_ == 0) return;
    FailTransaction("the save was abandoned");
    std::string ignored;
    CommitTransaction(ignored);
}

void PrefStoreCore::DropStagedFiles() {
    for (const StagedFile& file : staged_) {
        std::error_code ec;
        std::filesystem::remove(file.staged, ec);
    }
    staged_.clear();
}

// Works through the records a crash left behind, after their keys were committed. A record is
// deleted once its file is placed, was placed earlier or is given up as not matching; it is kept
// only when the move failed, so that it can be tried again.
void PrefStoreCore::FinishStagedFiles(std::vector<PrefDatabaseContents::StagedFileRow>& rows) {
    for (const auto& row : rows) {
        std::string error;
        const std::filesystem::path staged = row.staged;
        const FileRead read = ReadWholeFile(staged);
        bool done = true;
        if (!read.exists) {
            // It was put in place before the crash; only its record was left.
        } else if (read.error.empty() && static_cast<std::int64_t>(read.bytes.size()) == row.size &&
                   Digest(read.bytes) == row.hash) {
            if (CommitStagedFile(staged, row.target, error)) {
                Log::Warning(fmt::format("Preference store: finished the save that was interrupted: {} is in place",
                                         row.target));
            } else {
                Log::Error(fmt::format("Preference store: cannot finish the save that was interrupted: {}", error));
                // Listing the file matters because the sweep runs right after this at start-up and
                // would delete it as a leftover, while its record still points to it.
                unfinishedStaged_.push_back(staged);
                done = false;
            }
        } else {
            Log::Error(
                fmt::format("Preference store: {} does not match the save that recorded it; removed it, and {} "
                            "keeps what it held",
                            staged.string(), row.target));
            std::error_code ec;
            std::filesystem::remove(staged, ec);
        }
        if (done) database_->DeleteStagedFile(row.target, error);
    }
    rows.clear();
}

void PrefStoreCore::SweepLeftovers(const std::filesystem::path& folder) {
    if (readOnly_ || database_ == nullptr) return;
    std::error_code ec;
    std::vector<std::filesystem::path> leftovers;
    // Names are gathered first and removed in a second loop, because deleting entries from a
    // folder while walking through it can disturb the walk. An error ends the walk, and what was
    // found up to then is still removed.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        if (!IsTemporaryFileName(path.filename().string())) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        // Two kinds of temporary file are still needed: those whose move failed and will be tried
        // again, and those staged by a transaction that is open now.
        if (std::find(unfinishedStaged_.begin(), unfinishedStaged_.end(), path) != unfinishedStaged_.end()) continue;
        if (std::any_of(staged_.begin(), staged_.end(), [&](const StagedFile& f) { return f.staged == path; })) {
            continue;
        }
        leftovers.push_back(path);
    }
    for (const std::filesystem::path& path : leftovers) {
        std::error_code removeError;
        if (std::filesystem::remove(path, removeError)) {
            Log::Warning(
                fmt::format("Preference store: removed {}, left by a write that was interrupted", path.string()));
        }
    }
}

void PrefStoreCore::WarnTypeMismatch(PrefMode mode, std::string_view name, PrefType stored, PrefType wanted) {
    // The mode is part of the tag, so "plain:volume" and "encrypted:volume" are each warned about
    // once. Later reads of the same mismatch stay silent until EraseAll clears the set.
    std::string tag = std::string(ModeName(mode)) + ":" + std::string(name);
    if (!typeWarned_.insert(std::move(tag)).second) return;
    Log::Warning(fmt::format("Preference store: {} key \"{}\" holds a {} but was read as {}; returning the default",
                             ModeName(mode), name, TypeName(stored), TypeName(wanted)));
}

}  // namespace vc::engine
