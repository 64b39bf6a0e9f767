/*
 * Turns the defaults resource into name and value pairs in their listed order; an empty name is
 * reported as a failure, and repeated names are kept.
 */
#include "game/sdk/VTRemoteConfigValue.h"

namespace vc::game {

VTRemoteConfigDefaults VTRemoteConfigDefaults::Read(const content::ContentNode& root) {
    VTRemoteConfigDefaults defaults;
    for (const content::ContentNode& entry : root.Elements("defaultValues")) {
        const std::string name = entry.String("name");
        if (name.empty()) entry.Field("name").Fail("a default needs a name");
        defaults.defaultValues.push_back({name, entry.String("value")});
    }
    return defaults;
}

}  // namespace vc::game
