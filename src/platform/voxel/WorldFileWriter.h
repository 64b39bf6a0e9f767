#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/voxel/WorldExtras.h"

namespace vc::voxel {

class VoxelChunk;
class VoxelDefinitionTable;

// Where the player stood when the world was saved.
struct SavedPose {
    glm::vec3 playerPosition{0.0f};
    glm::vec3 playerRotation{0.0f};
    glm::vec3 cameraRotation{0.0f};
};

// Writes a version-14 world file of the given chunks (in the given order) into `out`: the
// definitions their voxels use, each chunk's voxels as runs of equal definition, colour and flags
// (empty voxels and definitions marked doNotSave left out; the file keeps no alpha), their
// lights, items and voxel properties, then the saved objects and custom data. Fails, with the
// reason in `error`, for a value the format cannot hold or the reader would refuse (a count past
// 16 bits, a number that is not finite, a text that is not UTF-8).
bool WriteWorldFile14(const std::vector<const VoxelChunk*>& chunks, const VoxelDefinitionTable& definitions,
                      const SavedPose& pose, const WorldExtras& extras, std::vector<unsigned char>& out,
                      std::string& error);

}  // namespace vc::voxel
