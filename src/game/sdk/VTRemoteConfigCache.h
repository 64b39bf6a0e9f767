#pragma once
#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace vc::game {

// The cache file could not be read or written.
class CacheError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The remote configuration's cache: "remoteConfig.json" in the persistent data folder, one
// JSON object whose members are the last answer's entries (and the cohort's A/B test) by name.
// Read whole and written whole, atomically.
class Cache {
public:
    static constexpr const char* kFileName = "remoteConfig.json";
    // A cache past this size is not one this game wrote (answers are capped well below it).
    static constexpr std::uintmax_t kMaxBytes = std::uintmax_t{8} << 20;

    static std::filesystem::path CachePath();
    // Makes the file, holding {"": {}}, when it is missing. Throws CacheError when it cannot.
    static void Initialize();
    static void CheckInitialization();
    // The file's object, members in file order. Throws CacheError when the file cannot be read
    // or holds anything but a JSON object.
    static nlohmann::ordered_json GetRoot();
    // Throws CacheError; the old file stays whole when the write fails.
    static void SaveCache(const nlohmann::ordered_json& root);
    // Moves an unreadable file aside (kept for a look) and makes a fresh one; the new name, or
    // empty when nothing could be moved.
    static std::string SetAsideAndReset();
};

}  // namespace vc::game
