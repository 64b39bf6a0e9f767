#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/voxel/VoxFile.h"

namespace vc::modelgen {

// One shipped model and its entry in the index.
struct ShippedModel {
    // The kind it is the model of, as the game names it ("Human_1").
    std::string name;
    // Its file: the name in lower case ("human_1.vox").
    std::string file;
    float voxelSize = 0.25f;
    // The palette indices a mover recolours (-1: none).
    int paintIndex = -1;
    int skinIndex = -1;
    voxel::VoxModel model;
};

// The models of one family each, in the game's order of kinds.
std::vector<ShippedModel> PeopleModels();
std::vector<ShippedModel> AlienModels();
std::vector<ShippedModel> RoadVehicleModels();
std::vector<ShippedModel> FlyingModels();

// Every shipped model, one per kind.
std::vector<ShippedModel> AllShippedModels();

// The index "models.json" of the models: per model its file, voxel size, paint and skin index.
std::string ModelIndexText(const std::vector<ShippedModel>& models);

// Writes every model and the index into `folder` (made when missing), each file atomically.
bool WriteShippedModels(const std::filesystem::path& folder, std::string& error);

// The file name a kind's model has: its name in lower case, with ".vox".
std::string ModelFileName(const std::string& name);

}  // namespace vc::modelgen
