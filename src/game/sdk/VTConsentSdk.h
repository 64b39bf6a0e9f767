#pragma once
#include <memory>
#include <string>

#include "game/sdk/VTGdprAbstract.h"
#include "platform/vendors/consent/ConsentPlatform.h"

namespace vc::game {

// The consent dialog of the consent-management platform, selected by "GdprType" 1. Full
// approval and sale allowed count as consent; partial approval, refusal, sale denied, no answer
// and any error of the platform as refusal.
class VTConsentSdk final : public VTGdprAbstract<VTConsentSdk> {
public:
    // The platform every module made afterwards drives (the null one until set).
    static void UsePlatform(std::shared_ptr<vendors::ConsentPlatform> platform);
    static inline std::string assetKey;

    VTConsentSdk();
    ~VTConsentSdk() override;

    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return platform_->Name(); }
    int GdprType() const override { return 1; }
    void ShowGDPR() override;
    void InitializeSdk() override;

    vendors::ConsentPlatform& platform() { return *platform_; }

protected:
    VTLogArea LogArea() const override { return VTLogArea::GDPR; }

private:
    void AskCompleted(vendors::ConsentAnswer answer);
    void EditCompleted(vendors::ConsentAnswer answer);
    void Validate(vendors::ConsentAnswer answer);
    void Failed(int code, const std::string& description);

    std::shared_ptr<vendors::ConsentPlatform> platform_;
    bool sdkStarted_ = false;
    bool asked_ = false;
    bool askCompleted_ = false;
    bool answeredEarlier_ = false;
    bool validated_ = false;
};

}  // namespace vc::game
