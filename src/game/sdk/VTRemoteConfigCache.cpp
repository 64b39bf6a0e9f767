/*
 * Keeps the remote configuration's cache as one JSON file. GetRoot makes the file if it is
 * missing, checks it and returns the parsed object, and SaveCache replaces the whole file. No
 * parsed copy stays in memory, so a change means getting the root, editing it and saving it back.
 */
#include "game/sdk/VTRemoteConfigCache.h"

#include <system_error>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"

namespace vc::game {

std::filesystem::path Cache::CachePath() { return engine::Application::persistentDataPath() / kFileName; }

void Cache::Initialize() {
    std::error_code error;
    if (std::filesystem::exists(CachePath(), error)) return;
    nlohmann::ordered_json empty = nlohmann::ordered_json::object();
    empty[""] = nlohmann::ordered_json::object();
    SaveCache(empty);
}

void Cache::CheckInitialization() { Initialize(); }

nlohmann::ordered_json Cache::GetRoot() {
    CheckInitialization();
    const std::filesystem::path path = CachePath();
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    // A size that cannot be read is let through here, because the read that follows reports its
    // own error.
    if (!sizeError && size > kMaxBytes) throw CacheError(path.string() + " is too large to be the cache");
    const engine::FileRead read = engine::ReadWholeFile(path);
    if (!read.exists) throw CacheError(path.string() + " is missing");
    if (!read.error.empty()) throw CacheError(path.string() + " cannot be read: " + read.error);
    // Exceptions are turned off, so a syntax error comes back as a discarded value and is reported
    // as a CacheError.
    nlohmann::ordered_json root = nlohmann::ordered_json::parse(read.bytes.begin(), read.bytes.end(), nullptr, false);
    if (root.is_discarded()) throw CacheError(path.string() + " is not valid JSON");
    if (!root.is_object()) throw CacheError(path.string() + " does not hold a JSON object");
    return root;
}

void Cache::SaveCache(const nlohmann::ordered_json& root) {
    // Invalid UTF-8 is replaced; the default handler would make dump throw.
    const std::string text = root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    std::string error;
    if (!engine::WriteFileAtomically(CachePath(), bytes, 0600, error)) {
        throw CacheError(CachePath().string() + " cannot be written: " + error);
    }
}

std::string Cache::SetAsideAndReset() {
    std::string error;
    const std::optional<std::filesystem::path> aside = engine::MoveAside(CachePath(), error);
    try {
        // If the move failed and the old file is still there, this leaves it untouched.
        Initialize();
    } catch (const CacheError&) {
        // The next fetch tries again; the values come from the defaults meanwhile.
    }
    return aside ? aside->string() : std::string();
}

}  // namespace vc::game
