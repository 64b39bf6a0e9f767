#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace vc::engine {

constexpr std::size_t kPrefKeyBytes = 32;
constexpr std::size_t kPrefNameHashBytes = 16;
constexpr std::size_t kPrefKeyCheckBytes = 16;

using PrefInstallKey = std::array<unsigned char, kPrefKeyBytes>;
using PrefNameHash = std::array<unsigned char, kPrefNameHashBytes>;
using PrefKeyCheck = std::array<unsigned char, kPrefKeyCheckBytes>;

// Starts libsodium once; false when it cannot start (no random source).
bool PrefSodiumReady();

// The encrypted mode's cryptography under one per-install key. Separate subkeys are
// derived for hashing names, sealing values and the key check, so none of them is ever
// used for two jobs.
class PrefCipher {
public:
    explicit PrefCipher(const PrefInstallKey& installKey);
    ~PrefCipher();
    PrefCipher(const PrefCipher&) = delete;
    PrefCipher& operator=(const PrefCipher&) = delete;

    static PrefInstallKey RandomKey();

    // A keyed hash: the same name always gives the same row, and without the key nobody
    // can tell which name a row belongs to.
    PrefNameHash HashName(std::string_view name) const;

    // A value stored beside the data that tells whether the data were sealed under this key.
    PrefKeyCheck KeyCheck() const;

    // nonce || ciphertext || tag, with a fresh random nonce, the name authenticated with it.
    std::vector<unsigned char> Seal(std::string_view name, const std::vector<unsigned char>& plaintext) const;
    // Nothing when the bytes were not sealed under this key for this name.
    std::optional<std::vector<unsigned char>> Open(std::string_view name,
                                                   const std::vector<unsigned char>& sealed) const;

private:
    std::array<unsigned char, kPrefKeyBytes> nameKey_{};
    std::array<unsigned char, kPrefKeyBytes> sealKey_{};
    std::array<unsigned char, kPrefKeyBytes> checkKey_{};
};

}  // namespace vc::engine
