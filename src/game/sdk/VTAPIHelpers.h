#pragma once
#include <string>
#include <string_view>

namespace vc::game {

// The signature the publisher's services check: HMAC-SHA256 of the signed text (a GET's whole
// address, a POST's body) keyed with the shared secret, Base64 without its last padding
// character (43 characters), and the secret's key identifier (MD5, 32 lower-case hex digits).
class VTAPIHelpers {
public:
    static std::string CreateToken(std::string_view secret, std::string_view signedText);
    static std::string GetBitString(std::string_view secret);
};

}  // namespace vc::game
