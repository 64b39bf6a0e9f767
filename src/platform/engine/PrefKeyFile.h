#pragma once
#include <filesystem>
#include <string>

#include "platform/engine/PrefCipher.h"

namespace vc::engine {

enum class PrefKeyStatus {
    Loaded,      // the existing key file was read and checked
    Created,     // there was no key file; a new key was written
    Replaced,    // the key file was damaged; it was moved aside and a new key written
    Unreadable,  // the key file exists but cannot be read (permissions); nothing was changed
    Failed,      // no key could be read or written; the key is random and lives in memory only
};

struct PrefKeyResult {
    PrefKeyStatus status = PrefKeyStatus::Failed;
    PrefInstallKey key{};
    std::string message;  // why the key was replaced or could not be kept
};

// Reads the install key from the key file, or makes a new random one and writes it
// atomically with owner-only permissions. A key file with looser permissions is tightened.
// A key file that is there but cannot be read is left alone: replacing it would lose every
// encrypted value, while the player may only have to give the file back its permissions.
// Without mayReplace (a folder that cannot be written) a missing or damaged key file gives Failed
// and nothing is touched.
PrefKeyResult LoadOrCreateInstallKey(const std::filesystem::path& keyFile, bool mayReplace = true);

}  // namespace vc::engine
