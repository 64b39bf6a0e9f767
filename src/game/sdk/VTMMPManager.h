#pragma once
#include "game/sdk/VTModuleMain.h"

namespace vc::game {

// The main module of attribution: starts it once the consent step has ended.
class VTMMPManager final : public VTModuleMain<VTMMPManager> {
public:
    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "MMP"; }
    void InitializeCallbacks() override;
    void Initialize() override;

protected:
    VTLogArea LogArea() const override { return VTLogArea::MMP; }

private:
    bool initialized_ = false;
};

}  // namespace vc::game
