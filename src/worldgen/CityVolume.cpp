/*
 * Stores the city as 16-voxel cubes created on first use, in one flat array of owning pointers
 * where null stands for a chunk of empty voxels. Set and Get turn a position into a chunk slot and
 * an index inside that chunk, with height first measured from MinY(). ChunkCorners and CountSolid
 * go through ForEachChunk and so skip absent chunks.
 */
#include "worldgen/CityVolume.h"

#include <algorithm>

namespace vc::worldgen {
namespace {
// Rounds down for negative values too: -1 by 16 gives -1, where plain division gives 0.
int FloorDiv(int value, int divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }
}  // namespace

// Negative counts become 0. chunks_ is sized from the clamped members, so it must stay declared
// after them.
CityVolume::CityVolume(int chunksX, int chunksZ, int chunkLayers)
    : chunksX_(std::max(chunksX, 0)),
      chunksZ_(std::max(chunksZ, 0)),
      chunkLayers_(std::max(chunkLayers, 0)),
      chunks_(static_cast<std::size_t>(chunksX_) * static_cast<std::size_t>(chunksZ_) *
              static_cast<std::size_t>(chunkLayers_)) {}

bool CityVolume::Contains(int x, int y, int z) const {
    return x >= 0 && z >= 0 && x < SizeX() && z < SizeZ() && y >= MinY() && y < EndY();
}

// True means the position lies in the volume, even if nothing had to be stored. Clearing voxels
// never frees a chunk, so a chunk emptied again is still found and visited.
bool CityVolume::Set(int x, int y, int z, CityVoxel voxel) {
    if (!Contains(x, y, z)) return false;
    const int ly = y - MinY();
    // Layers start at y = 40, not at a multiple of 16, hence ly: y = 57 gives ly 17, which is
    // layer 1, height 1 within it.
    auto& slot = chunks_[static_cast<std::size_t>(SlotOf(x / kChunkSize, ly / kChunkSize, z / kChunkSize))];
    if (!slot) {
        // Clearing a voxel of a chunk that was never written leaves the chunk absent.
        if (!voxel.IsSolid()) return true;
        slot = std::make_unique<ChunkVoxels>();
    }
    (*slot)[static_cast<std::size_t>(VoxelIndex(x % kChunkSize, ly % kChunkSize, z % kChunkSize))] = voxel;
    return true;
}

CityVoxel CityVolume::Get(int x, int y, int z) const {
    if (!Contains(x, y, z)) return {};
    const int ly = y - MinY();
    const auto& slot = chunks_[static_cast<std::size_t>(SlotOf(x / kChunkSize, ly / kChunkSize, z / kChunkSize))];
    if (!slot) return {};
    return (*slot)[static_cast<std::size_t>(VoxelIndex(x % kChunkSize, ly % kChunkSize, z % kChunkSize))];
}

// Clamping first spares the loops positions that Set would refuse; a box that is inverted or
// wholly outside runs no loop.
void CityVolume::Fill(int x0, int y0, int z0, int x1, int y1, int z1, CityVoxel voxel) {
    x0 = std::max(x0, 0);
    z0 = std::max(z0, 0);
    y0 = std::max(y0, MinY());
    x1 = std::min(x1, SizeX());
    z1 = std::min(z1, SizeZ());
    y1 = std::min(y1, EndY());
    for (int y = y0; y < y1; ++y) {
        for (int z = z0; z < z1; ++z) {
            for (int x = x0; x < x1; ++x) Set(x, y, z, voxel);
        }
    }
}

const ChunkVoxels* CityVolume::FindChunk(ChunkCorner corner) const {
    // Only exact corners match: y = 56 is layer 1, while 48 names no chunk.
    if (corner.x % kChunkSize != 0 || corner.z % kChunkSize != 0 || (corner.y - MinY()) % kChunkSize != 0) {
        return nullptr;
    }
    const int cx = FloorDiv(corner.x, kChunkSize);
    const int cz = FloorDiv(corner.z, kChunkSize);
    const int layer = FloorDiv(corner.y - MinY(), kChunkSize);
    if (cx < 0 || cz < 0 || layer < 0 || cx >= chunksX_ || cz >= chunksZ_ || layer >= chunkLayers_) return nullptr;
    return chunks_[static_cast<std::size_t>(SlotOf(cx, layer, cz))].get();
}

void CityVolume::ForEachChunk(const std::function<void(ChunkCorner, const ChunkVoxels&)>& visit) const {
    for (int layer = 0; layer < chunkLayers_; ++layer) {
        for (int cz = 0; cz < chunksZ_; ++cz) {
            for (int cx = 0; cx < chunksX_; ++cx) {
                const auto& slot = chunks_[static_cast<std::size_t>(SlotOf(cx, layer, cz))];
                if (slot) visit({cx * kChunkSize, MinY() + layer * kChunkSize, cz * kChunkSize}, *slot);
            }
        }
    }
}

std::vector<ChunkCorner> CityVolume::ChunkCorners() const {
    std::vector<ChunkCorner> corners;
    ForEachChunk([&](ChunkCorner corner, const ChunkVoxels&) { corners.push_back(corner); });
    return corners;
}

// A column outside the footprint reads as empty, so it gives MinY() - 1 as well.
int CityVolume::TopSolidY(int x, int z) const {
    for (int y = EndY() - 1; y >= MinY(); --y) {
        if (Get(x, y, z).IsSolid()) return y;
    }
    return MinY() - 1;
}

long long CityVolume::CountSolid() const {
    long long count = 0;
    ForEachChunk([&](ChunkCorner, const ChunkVoxels& voxels) {
        count += std::count_if(voxels.begin(), voxels.end(), [](const CityVoxel& v) { return v.IsSolid(); });
    });
    return count;
}

}  // namespace vc::worldgen
