#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Prefab.h"

namespace vc::content {
class ContentNode;
}

namespace vc::scenes {

// The small props levels place in the city: benches, lamps, hydrants, bins, cones, planters,
// parked cars and kiosks, each a few coloured boxes, as "props.json" describes them.
class PropLibrary {
public:
    std::optional<engine::Prefab> Find(const std::string& name) const;
    std::vector<std::string> Names() const;

private:
    friend PropLibrary ReadPropLibrary(const content::ContentNode& root);
    std::map<std::string, engine::Prefab> props_;
};

// Reads the root of "props.json": a palette of named colours and the props, each a list of
// boxes. Throws content::ContentError naming the file, the JSON pointer and the allowed range.
PropLibrary ReadPropLibrary(const content::ContentNode& root);

}  // namespace vc::scenes
