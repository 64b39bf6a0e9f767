#pragma once
#include "platform/vendors/consent/ConsentPlatform.h"

namespace vc::vendors {

// No consent platform configured. Asking cannot get an answer, so it reports an error: the
// game then counts it as a refusal rather than as consent nobody gave.
class NullConsent final : public ConsentPlatform {
public:
    std::string Name() const override { return "NullConsent"; }
    bool Start(const std::string& assetKey) override;
    void Ask() override;
    bool HasEditScreen() const override { return false; }
    void Edit() override { Ask(); }
    std::string ConsentString() const override { return {}; }
};

}  // namespace vc::vendors
