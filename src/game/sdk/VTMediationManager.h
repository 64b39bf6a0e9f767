#pragma once
#include "game/sdk/VTModuleMain.h"

namespace vc::game {

// The main module of the mediation area: adverts start only once the consent step has ended,
// so the mediation is told what the player allowed before it loads anything.
class VTMediationManager final : public VTModuleMain<VTMediationManager> {
public:
    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "Mediation"; }
    void InitializeCallbacks() override;
    void Initialize() override;

protected:
    VTLogArea LogArea() const override { return VTLogArea::Mediation; }

private:
    bool initialized_ = false;
};

}  // namespace vc::game
