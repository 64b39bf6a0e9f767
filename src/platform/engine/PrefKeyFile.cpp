/*
 * Keeps the install key in a small checked file and returns it with a status telling what became
 * of that file. LoadOrCreateInstallKey reads the file whole and lets Parse judge it; a good key
 * goes straight back to the caller. Otherwise the outcome depends on whether the file exists,
 * could be read and may be replaced, and only the last path makes a random key, which Serialise
 * lays out for an atomic write. Each buffer that held the file's bytes is wiped before the call
 * returns.
 */
#include "platform/engine/PrefKeyFile.h"

#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace vc::engine {
namespace {

// Layout: magic (4) | version (1) | key (32) | checksum of the first 37 bytes (16).
// The checksum tells a damaged file from a valid one, so damage is never taken for a key.
constexpr unsigned char kMagic[4] = {'V', 'C', 'P', 'K'};
constexpr unsigned char kVersion = 1;
constexpr std::size_t kHeaderBytes = sizeof kMagic + 1;
constexpr std::size_t kChecksumBytes = 16;
// The parts add up to 5 + 32 + 16 = 53 bytes. Parse accepts no other length, so a change to any
// part makes every existing key file count as damaged unless the version is handled too.
constexpr std::size_t kFileBytes = kHeaderBytes + kPrefKeyBytes + kChecksumBytes;
constexpr unsigned kOwnerOnly = 0600;

std::array<unsigned char, kChecksumBytes> Checksum(const unsigned char* bytes, std::size_t size) {
    std::array<unsigned char, kChecksumBytes> sum{};
    crypto_generichash(sum.data(), sum.size(), bytes, size, nullptr, 0);
    return sum;
}

std::vector<unsigned char> Serialise(const PrefInstallKey& key) {
    std::vector<unsigned char> bytes(std::begin(kMagic), std::end(kMagic));
    bytes.push_back(kVersion);
    bytes.insert(bytes.end(), key.begin(), key.end());
    const auto sum = Checksum(bytes.data(), bytes.size());
    bytes.insert(bytes.end(), sum.begin(), sum.end());
    return bytes;
}

// The key is written only after length, magic, version and checksum have all passed, so on false
// it still holds what the caller put there. The length test must stay first, because the lines
// after it index the bytes without checking.
bool Parse(const std::vector<unsigned char>& bytes, PrefInstallKey& key) {
    if (bytes.size() != kFileBytes) return false;
    if (!std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()) || bytes[sizeof kMagic] != kVersion) {
        return false;
    }
    const auto sum = Checksum(bytes.data(), kHeaderBytes + kPrefKeyBytes);
    if (sodium_memcmp(sum.data(), bytes.data() + kHeaderBytes + kPrefKeyBytes, kChecksumBytes) != 0) return false;
    std::copy_n(bytes.begin() + kHeaderBytes, kPrefKeyBytes, key.begin());
    return true;
}

void TightenPermissions(const std::filesystem::path& keyFile) {
    struct stat info {};
    if (::stat(keyFile.c_str(), &info) != 0) return;
    // The mask covers the group and other bits: mode 0644 leaves 044 and goes on to chmod, while
    // 0600 leaves 0 and returns without a warning.
    if ((info.st_mode & 077) == 0) return;
    Log::Warning("Preference store: key file " + keyFile.string() +
                 " was readable by other users; restricting it to its owner");
    if (::chmod(keyFile.c_str(), kOwnerOnly) != 0) {
        Log::Error("Preference store: cannot restrict permissions of " + keyFile.string() + ": " +
                   std::strerror(errno));
    }
}

}  // namespace

PrefKeyResult LoadOrCreateInstallKey(const std::filesystem::path& keyFile, bool mayReplace) {
    PrefSodiumReady();
    PrefKeyResult result;
    FileRead read = ReadWholeFile(keyFile);
    if (read.exists && read.error.empty() && Parse(read.bytes, result.key)) {
        sodium_memzero(read.bytes.data(), read.bytes.size());
        TightenPermissions(keyFile);
        result.status = PrefKeyStatus::Loaded;
        return result;
    }
    // Bytes that Parse turned down can still contain most of a real key, so they are wiped as
    // well. The decisions below need only the exists flag and the error text.
    if (!read.bytes.empty()) sodium_memzero(read.bytes.data(), read.bytes.size());
    if (read.exists && !read.error.empty()) {
        result.status = PrefKeyStatus::Unreadable;
        result.message = read.error;
        return result;
    }
    if (!mayReplace) {
        result.status = PrefKeyStatus::Failed;
        result.message =
            read.exists ? "key file " + keyFile.string() + " is damaged" : "there is no key file " + keyFile.string();
        return result;
    }

    result.status = PrefKeyStatus::Created;
    if (read.exists) {
        result.status = PrefKeyStatus::Replaced;
        result.message = read.error.empty() ? "key file " + keyFile.string() + " is damaged" : read.error;
        // Keep the damaged file for inspection rather than writing over it.
        std::string moveError;
        if (auto aside = MoveAside(keyFile, moveError)) {
            result.message += "; moved it to " + aside->string();
        } else {
            result.message += "; " + moveError;
        }
    }

    result.key = PrefCipher::RandomKey();
    std::vector<unsigned char> bytes = Serialise(result.key);
    std::string writeError;
    const bool written = WriteFileAtomically(keyFile, bytes, kOwnerOnly, writeError);
    sodium_memzero(bytes.data(), bytes.size());
    // The new key stays in the result even though it could not be stored, so the caller can still
    // use it for this session. The message keeps what was said about a damaged file and adds the
    // write error after it.
    if (!written) {
        result.status = PrefKeyStatus::Failed;
        if (!result.message.empty()) result.message += "; ";
        result.message += writeError;
    }
    return result;
}

}  // namespace vc::engine
