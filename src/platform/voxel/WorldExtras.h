#pragma once
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace vc::voxel {

// A scene object that takes part in saving: its kind and name, its pose and the values it filled
// when asked to save itself.
struct SavedObjectRecord {
    std::string kind;
    std::string name;
    glm::vec3 position{0.0f};
    glm::vec3 eulerAngles{0.0f};
    glm::vec3 scale{1.0f};
    std::vector<std::pair<std::string, std::string>> data;

    friend bool operator==(const SavedObjectRecord&, const SavedObjectRecord&) = default;
};

// Bytes another component keeps in the world file under its own key.
struct CustomDataEntry {
    std::string key;
    std::vector<unsigned char> bytes;

    friend bool operator==(const CustomDataEntry&, const CustomDataEntry&) = default;
};

// What a world file holds besides the chunks.
struct WorldExtras {
    std::vector<SavedObjectRecord> objects;
    std::vector<CustomDataEntry> customData;

    friend bool operator==(const WorldExtras&, const WorldExtras&) = default;
};

}  // namespace vc::voxel
