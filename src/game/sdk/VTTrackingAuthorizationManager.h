#pragma once
#include <memory>

#include "game/sdk/Location.h"
#include "game/sdk/VTModuleMain.h"

namespace vc::game {

// The main module of the consent step: once the remote values are in (or their fetch failed)
// it reads the saved answers, runs the tracking prompt, looks the player's place up, lets the
// selected consent dialog answer, and ends the step with OnInitialized.
class VTTrackingAuthorizationManager final : public VTModuleMain<VTTrackingAuthorizationManager> {
public:
    ~VTTrackingAuthorizationManager() override;

    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "TrackingAuthorization"; }
    void InitializeCallbacks() override;
    void Initialize() override;

    void StartATT();
    void EndATT(bool result);
    void InitWithLocalisation(const Location& location);
    void EndGDPR(bool result);
    void LogResult();

protected:
    VTLogArea LogArea() const override { return VTLogArea::TrackingAuthorization; }

private:
    bool started_ = false;
    // Read by a look-up's completion, which may outlive the module.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vc::game
