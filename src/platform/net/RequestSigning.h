#pragma once
#include <string>
#include <string_view>

namespace vc::net {

// The publisher's services take a request only with an Authorization header of the form
// "<scheme> <key identifier> <signature>", made from a secret both sides hold.

// HMAC-SHA256 of `text` keyed with the bytes of `secret`, in standard Base64 without the last
// character of its padding: 43 characters for the 32-byte value.
std::string RequestSignature(std::string_view secret, std::string_view text);

// Names the secret without giving it away: MD5 of its bytes as 32 lower-case hex digits.
std::string KeyIdentifier(std::string_view secret);

// scheme + " " + KeyIdentifier(secret) + " " + RequestSignature(secret, signedText).
std::string AuthorizationValue(std::string_view scheme, std::string_view secret, std::string_view signedText);

// HMAC-SHA256 as 64 lower-case hex digits, the form other tools print.
std::string HmacSha256Hex(std::string_view secret, std::string_view text);

// Compares in a time that depends only on the lengths, so a server that checks a signature
// gives away nothing of the right one.
bool SameSignature(std::string_view a, std::string_view b);

}  // namespace vc::net
