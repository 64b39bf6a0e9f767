/*
 * Derives request signatures and a name for the key from a shared secret, and compares finished
 * signatures. The Base64 and hex forms start from the same raw 32-byte HMAC and differ only in how
 * it is spelled out. No state is kept between calls.
 */
#include "platform/net/RequestSigning.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <array>

namespace vc::net {
namespace {

using Mac = std::array<unsigned char, crypto_auth_hmacsha256_BYTES>;

Mac HmacSha256(std::string_view secret, std::string_view text) {
    // The secret is any length: the streaming form takes a key of any size, as HMAC does.
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    Mac mac{};
    crypto_auth_hmacsha256_final(&state, mac.data());
    // The state was derived from the secret, so it is wiped before the stack is reused;
    // sodium_memzero is not optimised away as a plain memset may be.
    sodium_memzero(&state, sizeof state);
    return mac;
}

template <std::size_t Size>
std::string Hex(const std::array<unsigned char, Size>& bytes, std::size_t count = Size) {
    // The extra character holds the terminating zero that sodium_bin2hex writes: 32 bytes take a
    // buffer of 65 and leave 64 digits.
    std::string text(count * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes.data(), count);
    text.pop_back();
    return text;
}

}  // namespace

std::string RequestSignature(std::string_view secret, std::string_view text) {
    const Mac mac = HmacSha256(secret, text);
    // This length counts the terminating zero, 45 for 32 bytes, so the text is first cut at the
    // zero.
    constexpr std::size_t kBase64Size =
        sodium_base64_ENCODED_LEN(crypto_auth_hmacsha256_BYTES, sodium_base64_VARIANT_ORIGINAL);
    std::string encoded(kBase64Size, '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), mac.data(), mac.size(), sodium_base64_VARIANT_ORIGINAL);
    encoded.resize(encoded.find('\0'));
    // 32 bytes make 44 characters ending in a single "="; the services expect it gone.
    encoded.pop_back();
    return encoded;
}

std::string KeyIdentifier(std::string_view secret) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(secret.data(), secret.size(), digest.data(), &size, EVP_md5(), nullptr) != 1) return {};
    // The array fits the largest digest; only the 16 bytes reported for MD5 are printed.
    return Hex(digest, size);
}

std::string AuthorizationValue(std::string_view scheme, std::string_view secret, std::string_view signedText) {
    std::string value(scheme);
    value += ' ';
    value += KeyIdentifier(secret);
    value += ' ';
    value += RequestSignature(secret, signedText);
    return value;
}

std::string HmacSha256Hex(std::string_view secret, std::string_view text) { return Hex(HmacSha256(secret, text)); }

bool SameSignature(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Empty views may hold null pointers, so they match without a call.
    return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace vc::net
