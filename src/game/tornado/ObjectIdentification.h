#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Object.h"

namespace vc::game {

class ChunkController;

// One object in flight into the tornado, by the instance id of its scene object.
struct ObjectIdentification {
    static constexpr std::uint8_t kVoxel = 0;
    static constexpr std::uint8_t kChunk = 1;

    std::uint8_t type = kVoxel;
    int objectInstance = 0;
};

// Chunks that share one column distance from the tornado, while the chunk list is ordered.
struct Chunk2DList {
    float x_Dist = 0.0f;
    float z_Dist = 0.0f;
    std::vector<engine::Ref<ChunkController>> currCordinatChunks;
};

}  // namespace vc::game
