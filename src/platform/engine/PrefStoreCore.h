#pragma once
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

    bool IsPersistent() const { return database_ != nullptr; }
    const std::filesystem::path& DatabasePath() const { return databasePath_; }

private:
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
    bool MoveDatabaseAside(const std::string& reason);
    void Adopt(PrefDatabaseContents&& contents);
    const PrefNameHash& HashOf(std::string_view name);

    std::filesystem::path databasePath_;
    std::unique_ptr<PrefCipher> cipher_;
    std::unique_ptr<PrefDatabase> database_;
    std::unordered_map<PrefNameHash, SecureEntry, NameHashHasher> secure_;
    NameMap<PrefValue> plain_;
    // Hashing a name costs more than finding it, so each name is hashed once.
    NameMap<PrefNameHash> hashByName_;
    std::unordered_set<std::string, StringHasher, std::equal_to<>> typeWarned_;
};

}  // namespace vc::engine
