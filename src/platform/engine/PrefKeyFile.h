#pragma once
#include <filesystem>
#include <string>

#include "platform/engine/PrefCipher.h"

namespace vc::engine {

enum class PrefKeyStatus {
    Loaded,    // the existing key file was read and checked
    Created,   // there was no key file; a new key was written
    Replaced,  // the key file was damaged; it was moved aside and a new key written
    Failed,    // no key could be read or written; the key is random and lives in memory only
};

struct PrefKeyResult {
    PrefKeyStatus status = PrefKeyStatus::Failed;
    PrefInstallKey key{};
    std::string message;  // why the key was replaced or could not be kept
};

// Reads the install key from the key file, or makes a new random one and writes it
// atomically with owner-only permissions. A key file with looser permissions is tightened.
PrefKeyResult LoadOrCreateInstallKey(const std::filesystem::path& keyFile);

}  // namespace vc::engine
