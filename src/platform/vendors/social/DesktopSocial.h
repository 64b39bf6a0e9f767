#pragma once
#include "platform/vendors/social/SocialPlatform.h"

namespace vc::vendors {

// The desktop stand-in: checks its settings and remembers that it was initialised.
class DesktopSocial final : public SocialPlatform {
public:
    std::string Name() const override { return "DesktopSocial"; }
    bool Initialize(const std::string& appId, const std::string& clientToken, const std::string& locale) override;
    bool IsInitialized() const override { return initialized_; }
    const std::string& Locale() const { return locale_; }

private:
    bool initialized_ = false;
    std::string locale_;
};

}  // namespace vc::vendors
