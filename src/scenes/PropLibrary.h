#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Prefab.h"

namespace vc::scenes {

// The small props levels place in the city: benches, lamps, hydrants, bins, cones,
// planters, parked cars and kiosks, each a few coloured boxes.
std::optional<engine::Prefab> FindProp(const std::string& name);
std::vector<std::string> PropNames();

}  // namespace vc::scenes
