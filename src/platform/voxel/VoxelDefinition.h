#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "platform/voxel/Color32.h"
#include "platform/voxel/MeshData.h"

namespace vc::voxel {

// How a definition's voxels are drawn.
enum class RenderType : std::uint8_t {
    // Solid cube: hides its neighbours' faces.
    Opaque,
    // Cube with see-through holes (leaves, fences).
    Cutout,
    // Tinted see-through cube (glass).
    Transparent,
    Water,
    // A model shown by the voxel's placeholder instead of the chunk mesh.
    Custom,
    // Takes a cell without being drawn.
    Empty,
};

// Whether voxels of this type can become physical objects.
bool SupportsDynamic(RenderType type);
// Whether voxels of this type are part of the chunk's mesh.
bool IsMeshed(RenderType type);
// The voxel opacity a definition of this type gives its voxels.
std::uint8_t OpacityOf(RenderType type);
// Whether voxels of this type block movement (the chunk collider is built from them).
bool IsSolid(RenderType type);

// A kind of voxel. Definitions live in a VoxelDefinitionTable, which hands out stable pointers.
struct VoxelDefinition {
    std::string name;
    RenderType renderType = RenderType::Opaque;
    // The colour voxels get when they are placed without one.
    Color32 color{255, 255, 255, 255};
    // Its dynamic counterpart, made on demand (VoxelDefinitionTable::GetDynamicDefinition).
    VoxelDefinition* dynamicDefinition = nullptr;
    // For a dynamic counterpart: the definition it was made from.
    VoxelDefinition* staticDefinition = nullptr;
    bool isDynamic = false;
    // Voxels of this definition are left out of world files.
    bool doNotSave = false;
    // How many hits a voxel of this kind takes before it breaks.
    int resistancePoints = 1;
    // Model settings for the custom-model type: the model, its scale, offset and rotation (degrees).
    std::shared_ptr<const MeshData> model;
    glm::vec3 scale{1.0f};
    glm::vec3 offset{0.0f};
    glm::vec3 rotation{0.0f};

    // Position in its table; -1 until it is added to one.
    int index = -1;

    std::uint8_t Opacity() const { return OpacityOf(renderType); }
};

}  // namespace vc::voxel
