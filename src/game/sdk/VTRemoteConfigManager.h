#pragma once
#include <string>
#include <vector>

#include "game/sdk/VTModuleMain.h"
#include "game/sdk/VTRemoteConfigValue.h"

namespace vc::game {

// The remote configuration's main module: registers the defaults, then starts the one fetch
// of the run. Readers hear VTRemoteConfig::OnValueFetched when it ends.
class VTRemoteConfigManager final : public VTModuleMain<VTRemoteConfigManager> {
public:
    // The game's keys come from the module's resource when it wakes; the SDK's three follow.
    std::vector<VTRemoteConfigValue> defaultValues;

    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "Remote Config"; }

    void InitializeCallbacks() override;
    void OnAwake() override;
    void OnStart() override;

protected:
    VTLogArea LogArea() const override { return VTLogArea::RemoteConfig; }
};

}  // namespace vc::game
