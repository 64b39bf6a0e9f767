#include "platform/engine/PrefStoreCore.h"

#include <fmt/format.h>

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

}  // namespace

PrefStoreCore::PrefStoreCore() : cipher_(std::make_unique<PrefCipher>(PrefCipher::RandomKey())) {}

PrefStoreCore::PrefStoreCore(const std::filesystem::path& dataFolder) { OpenFolder(dataFolder); }

PrefStoreCore::~PrefStoreCore() = default;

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

    PrefKeyResult key = LoadOrCreateInstallKey(dataFolder / PreferenceStore::kKeyFileName);
    cipher_ = std::make_unique<PrefCipher>(key.key);
    key.key.fill(0);
    if (key.status == PrefKeyStatus::Failed) {
        Log::Error(fmt::format("Preference store: cannot keep an install key: {}; {}", key.message, kMemoryOnly));
        return;
    }
    if (key.status == PrefKeyStatus::Replaced) {
        Log::Error(fmt::format("Preference store: {}; a new install key was made", key.message));
    }

    databasePath_ = dataFolder / PreferenceStore::kDatabaseFileName;
    std::error_code existsError;
    const bool existed =
        std::filesystem::symlink_status(databasePath_, existsError).type() != std::filesystem::file_type::not_found;
    PrefDatabase::OpenResult opened = PrefDatabase::Open(databasePath_);
    if (!opened.database) {
        if (!existed) {
            Log::Error(fmt::format("Preference store: cannot create {}: {}; {}", databasePath_.string(), opened.error,
                                   kMemoryOnly));
            return;
        }
        if (!MoveDatabaseAside("is unreadable (" + opened.error + ")") || !OpenDatabase(opened)) return;
    }

    // The key check tells whether the encrypted rows were sealed under the key we hold.
    // Without it (an older or hand-made file), rows under a new key cannot be ours either.
    const PrefKeyCheck check = cipher_->KeyCheck();
    const bool keyMismatch = opened.contents.keyCheck
                                 ? *opened.contents.keyCheck != check
                                 : key.status != PrefKeyStatus::Loaded && !opened.contents.secure.empty();
    if (keyMismatch) {
        // The plain rows are still good: carry them into the new file instead of losing them.
        std::vector<PrefDatabaseContents::PlainRow> carried = std::move(opened.contents.plain);
        opened.database.reset();
        if (!MoveDatabaseAside("was sealed under a lost or different install key, so its encrypted entries "
                               "cannot be read") ||
            !OpenDatabase(opened)) {
            for (auto& row : carried) plain_.insert_or_assign(std::move(row.name), std::move(row.value));
            return;
        }
        for (const auto& row : carried) {
            std::string error;
            if (!opened.database->PutPlain(row.name, row.value, error)) {
                Log::Error(fmt::format("Preference store: cannot carry over \"{}\": {}", row.name, error));
            }
        }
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
    database_ = std::move(opened.database);
    Adopt(std::move(opened.contents));
}

bool PrefStoreCore::OpenDatabase(PrefDatabase::OpenResult& opened) {
    opened = PrefDatabase::Open(databasePath_);
    if (opened.database) return true;
    Log::Error(fmt::format("Preference store: cannot create a new {}: {}; {}", databasePath_.string(), opened.error,
                           kMemoryOnly));
    return false;
}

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
    for (auto& row : contents.secure) secure_.insert_or_assign(row.nameHash, SecureEntry{std::move(row.sealed), {}});
    for (auto& row : contents.plain) plain_.insert_or_assign(std::move(row.name), std::move(row.value));
}

const PrefNameHash& PrefStoreCore::HashOf(std::string_view name) {
    if (auto found = hashByName_.find(name); found != hashByName_.end()) return found->second;
    if (hashByName_.size() >= kMaxRememberedHashes) hashByName_.clear();
    return hashByName_.emplace(std::string(name), cipher_->HashName(name)).first->second;
}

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
        secure_.erase(found);
        if (database_) {
            std::string error;
            if (!database_->DeleteSecure(hash, error)) {
                Log::Error(fmt::format("Preference store: cannot remove the bad value of \"{}\": {}", name, error));
            }
        }
        return nullptr;
    }
    entry.sealed.clear();
    entry.sealed.shrink_to_fit();
    entry.value = std::move(value);
    return &*entry.value;
}

void PrefStoreCore::Put(PrefMode mode, std::string_view name, PrefValue value) {
    std::string error;
    bool saved = true;
    if (mode == PrefMode::Plain) {
        if (database_) saved = database_->PutPlain(name, value, error);
        if (auto found = plain_.find(name); found != plain_.end()) {
            found->second = std::move(value);
        } else {
            plain_.emplace(std::string(name), std::move(value));
        }
    } else {
        const PrefNameHash hash = HashOf(name);
        if (database_) saved = database_->PutSecure(hash, cipher_->Seal(name, EncodePrefValue(value)), error);
        secure_.insert_or_assign(hash, SecureEntry{{}, std::move(value)});
    }
    if (!saved) {
        Log::Error(fmt::format("Preference store: cannot save {} key \"{}\": {}; the value is kept for this session",
                               ModeName(mode), name, error));
    }
}

void PrefStoreCore::Erase(PrefMode mode, std::string_view name) {
    std::string error;
    bool saved = true;
    if (mode == PrefMode::Plain) {
        const auto found = plain_.find(name);
        if (found == plain_.end()) return;
        plain_.erase(found);
        if (database_) saved = database_->DeletePlain(name, error);
    } else {
        const PrefNameHash hash = HashOf(name);
        if (secure_.erase(hash) == 0) return;
        if (database_) saved = database_->DeleteSecure(hash, error);
    }
    if (!saved) {
        Log::Error(fmt::format("Preference store: cannot delete {} key \"{}\": {}", ModeName(mode), name, error));
    }
}

void PrefStoreCore::EraseAll() {
    secure_.clear();
    plain_.clear();
    typeWarned_.clear();
    std::string error;
    if (database_ && !database_->DeleteAll(error)) {
        Log::Error(
            fmt::format("Preference store: cannot delete all preferences from {}: {}", databasePath_.string(), error));
    }
}

void PrefStoreCore::WarnTypeMismatch(PrefMode mode, std::string_view name, PrefType stored, PrefType wanted) {
    std::string tag = std::string(ModeName(mode)) + ":" + std::string(name);
    if (!typeWarned_.insert(std::move(tag)).second) return;
    Log::Warning(fmt::format("Preference store: {} key \"{}\" holds a {} but was read as {}; returning the default",
                             ModeName(mode), name, TypeName(stored), TypeName(wanted)));
}

}  // namespace vc::engine
