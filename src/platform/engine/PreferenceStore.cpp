/*
 * Gives typed access to one shared PrefStoreCore. The encrypted and plain views differ in the mode
 * they pass along: setters hand the core a value, and getters go through Read, which checks the
 * stored type. PrefTransaction holds a pointer to the same core from its begin until it commits,
 * is moved from or is destroyed, and a null pointer marks it as ended. Since the views and
 * transactions refer to the core without owning it, the store has to outlive them.
 */
#include "platform/engine/PreferenceStore.h"

#include "platform/engine/PrefStoreCore.h"

namespace vc::engine {
namespace {

// Maps a C++ type to its tag for the mismatch warning. Anything but the three tested types counts
// as String, so a new kind of value needs its own line here.
template <typename T>
constexpr PrefType TypeFor() {
    if constexpr (std::is_same_v<T, std::int32_t>) return PrefType::Int;
    if constexpr (std::is_same_v<T, float>) return PrefType::Float;
    if constexpr (std::is_same_v<T, bool>) return PrefType::Bool;
    return PrefType::String;
}

// The stored value when it has the asked-for type; otherwise the default (with a warning
// the first time a key is read as the wrong type).
template <typename T, typename D>
T Read(PrefStoreCore& core, PrefMode mode, std::string_view key, const D& defaultValue) {
    const PrefValue* stored = core.Find(mode, key);
    // The conversion is spelled out because string reads pass a string_view default, which does
    // not turn into a std::string implicitly.
    if (stored == nullptr) return T(defaultValue);
    // The match is exact, with no conversion between numbers: an int 1 read as a float with
    // default 0.5 gives 0.5. The result is a copy, so callers never hold a pointer into the core.
    if (const T* typed = std::get_if<T>(stored)) return *typed;
    core.WarnTypeMismatch(mode, key, TypeOf(*stored), TypeFor<T>());
    return T(defaultValue);
}

}  // namespace

std::int32_t EncryptedPreferences::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Read<std::int32_t>(core_, PrefMode::Encrypted, key, defaultValue);
}
void EncryptedPreferences::SetInt(std::string_view key, std::int32_t value) {
    core_.Put(PrefMode::Encrypted, key, value);
}
float EncryptedPreferences::GetFloat(std::string_view key, float defaultValue) {
    return Read<float>(core_, PrefMode::Encrypted, key, defaultValue);
}
void EncryptedPreferences::SetFloat(std::string_view key, float value) { core_.Put(PrefMode::Encrypted, key, value); }
bool EncryptedPreferences::GetBool(std::string_view key, bool defaultValue) {
    return Read<bool>(core_, PrefMode::Encrypted, key, defaultValue);
}
void EncryptedPreferences::SetBool(std::string_view key, bool value) { core_.Put(PrefMode::Encrypted, key, value); }
std::string EncryptedPreferences::GetString(std::string_view key, std::string_view defaultValue) {
    return Read<std::string>(core_, PrefMode::Encrypted, key, defaultValue);
}
void EncryptedPreferences::SetString(std::string_view key, std::string_view value) {
    core_.Put(PrefMode::Encrypted, key, std::string(value));
}
// The type is not looked at: a key holding an int is present here, though GetString on it returns
// the default.
bool EncryptedPreferences::HasKey(std::string_view key) { return core_.Find(PrefMode::Encrypted, key) != nullptr; }
void EncryptedPreferences::DeleteKey(std::string_view key) { core_.Erase(PrefMode::Encrypted, key); }
void EncryptedPreferences::DeleteAll() { core_.EraseAll(); }

std::int32_t PlainPreferences::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Read<std::int32_t>(core_, PrefMode::Plain, key, defaultValue);
}
void PlainPreferences::SetInt(std::string_view key, std::int32_t value) { core_.Put(PrefMode::Plain, key, value); }
float PlainPreferences::GetFloat(std::string_view key, float defaultValue) {
    return Read<float>(core_, PrefMode::Plain, key, defaultValue);
}
void PlainPreferences::SetFloat(std::string_view key, float value) { core_.Put(PrefMode::Plain, key, value); }
std::string PlainPreferences::GetString(std::string_view key, std::string_view defaultValue) {
    return Read<std::string>(core_, PrefMode::Plain, key, defaultValue);
}
void PlainPreferences::SetString(std::string_view key, std::string_view value) {
    core_.Put(PrefMode::Plain, key, std::string(value));
}
bool PlainPreferences::HasKey(std::string_view key) { return core_.Find(PrefMode::Plain, key) != nullptr; }
void PlainPreferences::DeleteKey(std::string_view key) { core_.Erase(PrefMode::Plain, key); }

// Both views bind to *core_, which works because core_ is declared before them and members are
// initialized in declaration order.
PreferenceStore::PreferenceStore(const std::filesystem::path& dataFolder)
    : core_(std::make_unique<PrefStoreCore>(dataFolder)), encrypted_(*core_), plain_(*core_) {}

PreferenceStore::PreferenceStore() : core_(std::make_unique<PrefStoreCore>()), encrypted_(*core_), plain_(*core_) {}

// Defined here, where PrefStoreCore is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
PreferenceStore::~PreferenceStore() = default;

void PreferenceStore::DeleteAll() { core_->EraseAll(); }

bool PreferenceStore::IsPersistent() const { return core_->IsPersistent(); }

bool PreferenceStore::IsReadOnly() const { return core_->IsReadOnly(); }

const std::string& PreferenceStore::OpenError() const { return core_->OpenError(); }

PrefTransaction PreferenceStore::BeginTransaction() { return PrefTransaction(*core_); }

void PreferenceStore::SweepLeftovers(const std::filesystem::path& folder) { core_->SweepLeftovers(folder); }

PrefTransaction::PrefTransaction(PrefStoreCore& core) : core_(&core) { core_->BeginTransaction(); }

// The source is emptied so that its destructor does not abandon the save that now belongs to this
// object. One begin is thus matched by one commit or one abandon.
PrefTransaction::PrefTransaction(PrefTransaction&& other) noexcept : core_(other.core_) { other.core_ = nullptr; }

// Covers early returns and exceptions: a save still open when it leaves scope is abandoned.
PrefTransaction::~PrefTransaction() {
    if (core_ != nullptr) core_->AbandonTransaction();
}

bool PrefTransaction::StageFile(const std::filesystem::path& target, const std::vector<unsigned char>& bytes,
                                unsigned mode, std::string& error) {
    if (core_ == nullptr) {
        error = "the save has ended";
        return false;
    }
    return core_->StageFile(target, bytes, mode, error);
}

// Once the save has ended, the callback is discarded without being run.
void PrefTransaction::OnCommitted(std::function<void()> callback) {
    if (core_ != nullptr) core_->OnCommitted(std::move(callback));
}

bool PrefTransaction::Commit(std::string& error) {
    if (core_ == nullptr) {
        error = "the save has ended";
        return false;
    }
    PrefStoreCore* core = core_;
    // Cleared before the call, so the destructor will not abandon a save that the core has already
    // been told to commit, even if that commit fails. A second Commit then returns false with "the
    // save has ended".
    core_ = nullptr;
    return core->CommitTransaction(error);
}

bool PrefTransaction::CommitInBackground(std::function<void(const std::string& error)> onFailure, std::string& error) {
    if (core_ == nullptr) {
        error = "the save has ended";
        return false;
    }
    PrefStoreCore* core = core_;
    // The handle ends here even though the disk write may still be under way; a failure found
    // later is reported through onFailure, not through this object.
    core_ = nullptr;
    return core->CommitTransactionInBackground(std::move(onFailure), error);
}

const std::filesystem::path& PreferenceStore::DatabasePath() const { return core_->DatabasePath(); }

}  // namespace vc::engine
