/*
 * A social platform that refuses every initialisation whatever the arguments, and so reports
 * itself uninitialised at all times.
 */
#pragma once
#include "platform/vendors/social/SocialPlatform.h"

namespace vc::vendors {

class NullSocial final : public SocialPlatform {
public:
    std::string Name() const override { return "NullSocial"; }
    bool Initialize(const std::string&, const std::string&, const std::string&) override { return false; }
    bool IsInitialized() const override { return false; }
};

}  // namespace vc::vendors
