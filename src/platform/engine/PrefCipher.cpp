/*
 * Derives three subkeys from an install key with libsodium and uses them to hash preference names,
 * seal and open values, and compute a key check. Seal and Open share one byte layout, and both
 * feed the name in as associated data, so a value opens only under the name it was sealed with.
 */
#include "platform/engine/PrefCipher.h"

#include <sodium.h>

namespace vc::engine {
namespace {

// Eight characters, as the key derivation requires; changing it changes every subkey.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "VCPrefs1";
// The three numbers must differ from one another and stay fixed: a changed number derives another
// key, and data stored under the old one no longer matches or opens.
constexpr std::uint64_t kNameSubkey = 1;
constexpr std::uint64_t kSealSubkey = 2;
constexpr std::uint64_t kCheckSubkey = 3;
// Part of what KeyCheck hashes, so a different text would make each stored check fail.
constexpr std::string_view kCheckMessage = "vortex-city preference key check";

// The header writes the sizes as plain numbers; these lines stop the build if libsodium's sizes
// differ.
static_assert(kPrefKeyBytes == crypto_kdf_KEYBYTES);
static_assert(kPrefKeyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(kPrefNameHashBytes >= crypto_generichash_BYTES_MIN);

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

bool PrefSodiumReady() {
    // sodium_init is itself safe to call again; caching the answer keeps it off the hot path.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

PrefCipher::PrefCipher(const PrefInstallKey& installKey) {
    PrefSodiumReady();
    crypto_kdf_derive_from_key(nameKey_.data(), nameKey_.size(), kNameSubkey, kKdfContext, installKey.data());
    crypto_kdf_derive_from_key(sealKey_.data(), sealKey_.size(), kSealSubkey, kKdfContext, installKey.data());
    crypto_kdf_derive_from_key(checkKey_.data(), checkKey_.size(), kCheckSubkey, kKdfContext, installKey.data());
}

// sodium_memzero is used because a plain memset before the end of a lifetime may be optimised
// away.
PrefCipher::~PrefCipher() {
    sodium_memzero(nameKey_.data(), nameKey_.size());
    sodium_memzero(sealKey_.data(), sealKey_.size());
    sodium_memzero(checkKey_.data(), checkKey_.size());
}

PrefInstallKey PrefCipher::RandomKey() {
    PrefSodiumReady();
    PrefInstallKey key{};
    crypto_kdf_keygen(key.data());
    return key;
}

PrefNameHash PrefCipher::HashName(std::string_view name) const {
    PrefNameHash hash{};
    crypto_generichash(hash.data(), hash.size(), Bytes(name), name.size(), nameKey_.data(), nameKey_.size());
    return hash;
}

PrefKeyCheck PrefCipher::KeyCheck() const {
    PrefKeyCheck check{};
    crypto_generichash(check.data(), check.size(), Bytes(kCheckMessage), kCheckMessage.size(), checkKey_.data(),
                       checkKey_.size());
    return check;
}

// A value of 5 bytes becomes 24 + 5 + 16 = 45 bytes: nonce, ciphertext, tag. The nonce is written
// in front first, since the encryption reads it from there and Open needs it again.
std::vector<unsigned char> PrefCipher::Seal(std::string_view name, const std::vector<unsigned char>& plaintext) const {
    constexpr std::size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    std::vector<unsigned char> sealed(nonceBytes + plaintext.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    randombytes_buf(sealed.data(), nonceBytes);
    unsigned long long cipherBytes = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + nonceBytes, &cipherBytes, plaintext.data(),
                                               plaintext.size(), Bytes(name), name.size(), nullptr, sealed.data(),
                                               sealKey_.data());
    sealed.resize(nonceBytes + static_cast<std::size_t>(cipherBytes));
    return sealed;
}

std::optional<std::vector<unsigned char>> PrefCipher::Open(std::string_view name,
                                                           const std::vector<unsigned char>& sealed) const {
    constexpr std::size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    constexpr std::size_t tagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // Without this test the subtraction below would wrap for short input and ask for a huge
    // buffer. Exactly 40 bytes is allowed and stands for an empty value.
    if (sealed.size() < nonceBytes + tagBytes) return std::nullopt;
    std::vector<unsigned char> plaintext(sealed.size() - nonceBytes - tagBytes);
    unsigned long long plainBytes = 0;
    // A result other than 0 means the tag did not match: another key, another name or altered
    // bytes. The three cases cannot be told apart.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(plaintext.data(), &plainBytes, nullptr, sealed.data() + nonceBytes,
                                                   sealed.size() - nonceBytes, Bytes(name), name.size(), sealed.data(),
                                                   sealKey_.data()) != 0) {
        return std::nullopt;
    }
    plaintext.resize(static_cast<std::size_t>(plainBytes));
    return plaintext;
}

}  // namespace vc::engine
