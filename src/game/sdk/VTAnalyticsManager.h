#pragma once
#include "game/sdk/VTModuleMain.h"

namespace vc::game {

// The main module of analytics: once the consent step has ended it starts every analytics
// module; until then their events wait in their pools.
class VTAnalyticsManager final : public VTModuleMain<VTAnalyticsManager> {
public:
    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "Analytics"; }
    void InitializeCallbacks() override;
    void Initialize() override;

protected:
    VTLogArea LogArea() const override { return VTLogArea::Analytics; }

private:
    bool initialized_ = false;
};

}  // namespace vc::game
