#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/voxel/ChunkAttachments.h"
#include "platform/voxel/ChunkCoord.h"
#include "platform/voxel/Color32.h"
#include "platform/voxel/WorldExtras.h"

namespace vc::voxel {

// The version this engine writes and reads, and the chunk size it keeps in the file.
inline constexpr std::uint8_t kWorldFileVersion = 14;
inline constexpr std::uint8_t kWorldFileChunkSize = 16;

// Consecutive voxels of a chunk with one definition, colour and flags.
struct SavedRun {
    std::uint16_t firstVoxel = 0;
    std::uint16_t length = 0;
    // Index into WorldFileData::voxelDefinitionNames.
    std::uint16_t definition = 0;
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t flags = 0;
};

struct SavedChunk {
    glm::vec3 position{0.0f};
    ChunkCoord coord;
    std::vector<SavedRun> runs;
    // True when the runs come in voxel order (as this engine writes them).
    bool runsInOrder = true;
    std::vector<ChunkLightSource> lightSources;
    std::vector<ChunkItem> items;
    std::vector<VoxelProperties> voxelProperties;
};

// A world file read and checked in full, before anything of it reaches the world: a load applies
// it only when the whole file was good.
struct WorldFileData {
    std::uint8_t version = kWorldFileVersion;
    glm::vec3 playerPosition{0.0f};
    glm::vec3 playerRotation{0.0f};
    glm::vec3 cameraRotation{0.0f};
    std::vector<std::string> voxelDefinitionNames;
    std::vector<std::string> itemDefinitionNames;
    std::vector<SavedChunk> chunks;
    WorldExtras extras;
};

}  // namespace vc::voxel
