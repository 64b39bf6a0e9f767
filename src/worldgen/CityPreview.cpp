/*
 * Draws a finished city into RGB pixels, as a map or as an angled view, and only reads the volume.
 * The map first reduces the chunks to one height and one colour per column, then shades those two
 * grids without going back to the voxels. The angled view keeps no depth buffer: it relies on
 * painting voxels from far to near, so the nesting of its loops has to stay as it is.
 */
#include "worldgen/CityPreview.h"

#include <algorithm>

#include "worldgen/CityCanvas.h"

namespace vc::worldgen {

PreviewImage RenderTopDown(const GeneratedCity& city, int scale) {
    const CityVolume& volume = city.volume;
    const int sx = volume.SizeX(), sz = volume.SizeZ();
    scale = std::max(scale, 1);
    // A column with no solid voxel keeps this height just below the volume, and the default black.
    std::vector<int> height(GridSlot(0, sz, sx), volume.MinY() - 1);
    std::vector<Rgba> colour(GridSlot(0, sz, sx));
    // Chunks come layer by layer from the bottom, so a higher voxel always overwrites a lower one.
    volume.ForEachChunk([&](ChunkCorner corner, const ChunkVoxels& voxels) {
        for (int y = 0; y < kChunkSize; ++y) {
            for (int z = 0; z < kChunkSize; ++z) {
                for (int x = 0; x < kChunkSize; ++x) {
                    const CityVoxel& v = voxels[static_cast<std::size_t>(VoxelIndex(x, y, z))];
                    if (!v.IsSolid()) continue;
                    const auto slot = GridSlot(corner.x + x, corner.z + z, sx);
                    height[slot] = corner.y + y;
                    colour[slot] = v.colour;
                }
            }
        }
    });
    PreviewImage image;
    image.width = sx * scale;
    image.height = sz * scale;
    image.rgb.assign(GridSlot(0, image.height, image.width) * 3, 0);
    for (int z = 0; z < sz; ++z) {
        for (int x = 0; x < sx; ++x) {
            const auto slot = GridSlot(x, z, sx);
            const int h = height[slot] - city.groundTop;
            // Columns at or below groundTop get 0.85; each voxel above adds 0.004 until the gain
            // stops at 0.3, so 50 up gives 1.05 and 75 or more gives 1.15.
            double light = 0.85 + std::min(0.3, std::max(0, h) * 0.004);
            // Something taller up-light (towards -x/-z) throws this column into shade.
            for (int step = 1; step <= 6; ++step) {
                const int ox = x - step, oz = z - step;
                if (ox < 0 || oz < 0) break;
                // The shadow drops two voxels per diagonal step: three steps away, a column must
                // stand more than 6 higher to shade this one. The first hit ends the search, so
                // shade is applied once.
                if (height[GridSlot(ox, oz, sx)] > height[slot] + step * 2) {
                    light *= 0.62;
                    break;
                }
            }
            const Rgba c = Shade(colour[slot], light);
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    const auto p = GridSlot(x * scale + dx, z * scale + dy, image.width) * 3;
                    image.rgb[p] = c.r;
                    image.rgb[p + 1] = c.g;
                    image.rgb[p + 2] = c.b;
                }
            }
        }
    }
    return image;
}

PreviewImage RenderIsometric(const GeneratedCity& city, int scale) {
    const CityVolume& volume = city.volume;
    scale = std::max(scale, 1);
    // One voxel is a hexagon 4 * scale wide; x goes right-down, z left-down, y up.
    const int step = 2 * scale;
    // The half is an integer one: scale 1 lifts a voxel by 2 pixels, scale 2 by 5.
    const int lift = 2 * scale + scale / 2;
    const int sx = volume.SizeX(), sz = volume.SizeZ(), sy = volume.EndY() - volume.MinY();
    PreviewImage image;
    image.width = (sx + sz) * step + 4 * scale;
    image.height = (sx + sz) * scale + sy * lift + 4 * scale;
    image.rgb.assign(GridSlot(0, image.height, image.width) * 3, 235);
    auto plot = [&](int px, int py, Rgba c) {
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) return;
        const auto p = GridSlot(px, py, image.width) * 3;
        image.rgb[p] = c.r;
        image.rgb[p + 1] = c.g;
        image.rgb[p + 2] = c.b;
    };
    auto solid = [&](int x, int y, int z) { return volume.Get(x, y, z).IsSolid(); };
    // Far to near: growing x + z, and bottom to top, so nearer voxels paint over farther ones.
    for (int diagonal = 0; diagonal <= sx + sz - 2; ++diagonal) {
        for (int y = volume.MinY(); y < volume.EndY(); ++y) {
            // These bounds keep z = diagonal - x inside the grid: with sx = sz = 16, diagonal 20
            // runs x from 5 to 15 and z from 15 to 5.
            for (int x = std::max(0, diagonal - sz + 1); x <= std::min(diagonal, sx - 1); ++x) {
                const int z = diagonal - x;
                const CityVoxel v = volume.Get(x, y, z);
                if (!v.IsSolid()) continue;
                const bool top = !solid(x, y + 1, z), left = !solid(x, y, z + 1), right = !solid(x + 1, y, z);
                // One open face is enough to paint all three; nearer voxels come later and cover
                // the closed ones. Get returns an empty voxel outside the volume, so faces on its
                // border count as open.
                if (!top && !left && !right) continue;
                // Adding sz keeps cx positive when z exceeds x: at x = 0, z = sz - 1 it is one
                // step.
                const int cx = (x - z + sz) * step;
                const int cy = (x + z) * scale + (volume.EndY() - 1 - y) * lift;
                const Rgba topColour = Shade(v.colour, 1.08), leftColour = Shade(v.colour, 0.78),
                           rightColour = Shade(v.colour, 0.62);
                for (int dy = 0; dy < 2 * scale; ++dy) {
                    for (int dx = 0; dx < 4 * scale; ++dx) plot(cx + dx, cy + dy, topColour);
                }
                for (int dy = 2 * scale; dy < 2 * scale + lift; ++dy) {
                    for (int dx = 0; dx < 2 * scale; ++dx) plot(cx + dx, cy + dy, leftColour);
                    for (int dx = 2 * scale; dx < 4 * scale; ++dx) plot(cx + dx, cy + dy, rightColour);
                }
            }
        }
    }
    return image;
}

}  // namespace vc::worldgen
