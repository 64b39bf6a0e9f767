#pragma once
#include <string>
#include <vector>

#include "platform/content/ContentReader.h"

namespace vc::game {

// One default of the remote configuration.
struct VTRemoteConfigValue {
    std::string name;
    std::string value;
};

// The game's defaults, settable remotely: resource "Vantor/RemoteConfig/VTRemoteConfigManager",
// {"defaultValues": [{"name": "rv_level_order", "value": "0"}, ...]}.
struct VTRemoteConfigDefaults {
    static constexpr const char* kResourcePath = "Vantor/RemoteConfig/VTRemoteConfigManager";
    static constexpr bool kMissingGivesDefaults = false;

    std::vector<VTRemoteConfigValue> defaultValues;

    static VTRemoteConfigDefaults Read(const content::ContentNode& root);
};

}  // namespace vc::game
