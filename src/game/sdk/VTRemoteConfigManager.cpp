/*
 * Gathers the default values on waking and, on start, hands them over before asking for the fetch.
 * The functions behind SetDefaultValues and FetchValue have to be set by the time Init returns, as
 * both calls do nothing without them.
 */
#include "game/sdk/VTRemoteConfigManager.h"

#include <set>

#include "game/sdk/VTRemoteConfig.h"
#include "game/sdk/VTSettingsObject.h"

namespace vc::game {

void VTRemoteConfigManager::InitializeCallbacks() {
    const engine::Ref<VTRemoteConfigManager> self(this);
    callbacks.push_back(VTRemoteConfig::Initialisation.AddScoped([self] {
        if (self != nullptr) self->Log("Initialization started");
    }));
}

void VTRemoteConfigManager::OnAwake() {
    // Entries already present take the place of the resource's list; the three SDK keys are
    // appended in both cases.
    if (defaultValues.empty()) defaultValues = VTSettingsObject<VTRemoteConfigDefaults>::Get().defaultValues;
    defaultValues.push_back({VTRemoteConfig::KEY_GDPR_TYPE, "0"});
    defaultValues.push_back({VTRemoteConfig::KEY_AUDIOADS, "1"});
    defaultValues.push_back({VTRemoteConfig::KEY_INGAMEADS, "0"});
}

void VTRemoteConfigManager::OnStart() {
    VTRemoteConfig::Init();
    VTRemoteDefaults defaults;
    std::set<std::string> listed;
    for (const VTRemoteConfigValue& entry : defaultValues) {
        // The SDK's keys come last, so a game default of the same name wins over them.
        if (!listed.insert(entry.name).second) {
            LogError("The default \"" + entry.name + "\" is listed twice; the first one stays");
            continue;
        }
        defaults.emplace_back(entry.name, entry.value);
    }
    VTRemoteConfig::SetDefaultValues(defaults);
    VTRemoteConfig::FetchValue(nullptr);
}

}  // namespace vc::game
