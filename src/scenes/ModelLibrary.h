#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/Prefab.h"

namespace vc::scenes {

// What the game knows of one voxel model besides its prefab.
struct ModelInfo {
    std::string name;
    // The .vox file, inside the models folder.
    std::string file;
    // World units per voxel.
    float voxelSize = 0.25f;
    // Palette indices a mover recolours: the paint (body, clothes) and a second colour such as
    // skin (-1: none). Boxes of these colours carry the index as their materialIndex.
    int paintIndex = -1;
    int skinIndex = -1;
    // The model's size in world units (x, height, depth) and how many boxes draw it.
    glm::vec3 extents{0.0f};
    int boxCount = 0;
};

// The voxel models of the things that move about the city, one per kind, read from the models
// folder's "models.json" and the .vox files it names. A model's prefab is a root named after the
// model (the mover goes on it), with one child "model" (what spins in the tornado) holding one
// child per box of the model; models face +z and stand on y = 0, centred in x and z.
class ModelLibrary {
public:
    std::optional<engine::Prefab> Find(const std::string& name) const;
    std::optional<ModelInfo> FindInfo(const std::string& name) const;
    std::vector<std::string> Names() const;

private:
    friend ModelLibrary LoadModelLibrary(const std::filesystem::path& folder);
    struct Entry {
        ModelInfo info;
        engine::Prefab prefab;
    };
    std::map<std::string, Entry> models_;
};

// Reads "models.json" in `folder` and every model file it names. Throws content::ContentError
// naming the index or the broken model file and what is wrong.
ModelLibrary LoadModelLibrary(const std::filesystem::path& folder);

}  // namespace vc::scenes
