#pragma once
#include <string>

namespace vc::vendors {

// The social platform: initialised at start-up with the application's id and client token;
// nothing in the game depends on it.
class SocialPlatform {
public:
    virtual ~SocialPlatform() = default;
    virtual std::string Name() const = 0;
    // False, with the reason in the log, when the id or the token is not of its form.
    virtual bool Initialize(const std::string& appId, const std::string& clientToken, const std::string& locale) = 0;
    virtual bool IsInitialized() const = 0;
};

// The id is 15 decimal digits, the client token 32 hexadecimal digits.
bool IsSocialAppId(const std::string& appId);
bool IsSocialClientToken(const std::string& clientToken);

}  // namespace vc::vendors
