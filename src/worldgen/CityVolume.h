#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "worldgen/CityVoxel.h"

namespace vc::worldgen {

// The generated city: a sparse set of chunks over a footprint of whole chunks, from the deep
// ground layer (corner y = 40) upwards. Chunks exist only once something is written into them.
class CityVolume {
public:
    CityVolume(int chunksX, int chunksZ, int chunkLayers);

    int ChunksX() const { return chunksX_; }
    int ChunksZ() const { return chunksZ_; }
    int ChunkLayers() const { return chunkLayers_; }
    int SizeX() const { return chunksX_ * kChunkSize; }
    int SizeZ() const { return chunksZ_ * kChunkSize; }
    int MinY() const { return kDeepGroundChunkY; }
    // One past the highest voxel height the volume holds.
    int EndY() const { return kDeepGroundChunkY + chunkLayers_ * kChunkSize; }
    bool Contains(int x, int y, int z) const;

    // Writes are clipped to the volume: a write outside it changes nothing and says so.
    bool Set(int x, int y, int z, CityVoxel voxel);
    CityVoxel Get(int x, int y, int z) const;
    // Fills the box [x0, x1) x [y0, y1) x [z0, z1), clipped to the volume.
    void Fill(int x0, int y0, int z0, int x1, int y1, int z1, CityVoxel voxel);

    // The chunk at this corner, or null when nothing was ever written into it.
    const ChunkVoxels* FindChunk(ChunkCorner corner) const;
    // Every existing chunk in a fixed order (layer by layer, then z, then x).
    void ForEachChunk(const std::function<void(ChunkCorner, const ChunkVoxels&)>& visit) const;
    std::vector<ChunkCorner> ChunkCorners() const;

    // Highest solid voxel height in a column, or MinY() - 1 when the column is empty.
    int TopSolidY(int x, int z) const;
    long long CountSolid() const;

private:
    int SlotOf(int cx, int layer, int cz) const { return (layer * chunksZ_ + cz) * chunksX_ + cx; }

    int chunksX_, chunksZ_, chunkLayers_;
    std::vector<std::unique_ptr<ChunkVoxels>> chunks_;
};

}  // namespace vc::worldgen
