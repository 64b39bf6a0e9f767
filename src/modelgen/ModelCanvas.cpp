/*
 * A dense grid of palette indices that shapes are stamped into and that is finally turned into a
 * sparse voxel list. Every write goes through Set and every read through At, and both check the
 * bounds, so a shape may reach outside the grid without harm. Calls take effect in order: a later
 * shape overwrites an earlier one, while Recolor and PaintFront act on what is already there and
 * so must follow the shapes they decorate. ToVoxModel only reads the grid.
 */
#include "modelgen/ModelCanvas.h"

#include <algorithm>

namespace vc::modelgen {

// Each factor is widened before multiplying, so the product is not computed in int. All cells
// start at 0, which means empty.
ModelCanvas::ModelCanvas(const glm::ivec3& size)
    : size_(size),
      cells_(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * static_cast<std::size_t>(size.z),
             0) {}

bool ModelCanvas::Inside(const glm::ivec3& cell) const {
    return cell.x >= 0 && cell.y >= 0 && cell.z >= 0 && cell.x < size_.x && cell.y < size_.y && cell.z < size_.z;
}

// Rows along x lie together, then z, then y. In a 9 by 14 by 6 grid the cell {2, 1, 3} is at (1 *
// 6 + 3) * 9 + 2 = 83. The cell must be inside: a negative coordinate would wrap to a huge index.
std::size_t ModelCanvas::IndexOf(const glm::ivec3& cell) const {
    return (static_cast<std::size_t>(cell.y) * static_cast<std::size_t>(size_.z) + static_cast<std::size_t>(cell.z)) *
               static_cast<std::size_t>(size_.x) +
           static_cast<std::size_t>(cell.x);
}

std::uint8_t ModelCanvas::At(const glm::ivec3& cell) const { return Inside(cell) ? cells_[IndexOf(cell)] : 0; }

void ModelCanvas::Set(const glm::ivec3& cell, std::uint8_t color) {
    if (Inside(cell)) cells_[IndexOf(cell)] = color;
}

void ModelCanvas::Box(const glm::ivec3& low, const glm::ivec3& high, std::uint8_t color) {
    for (int y = std::max(low.y, 0); y <= std::min(high.y, size_.y - 1); ++y) {
        for (int z = std::max(low.z, 0); z <= std::min(high.z, size_.z - 1); ++z) {
            for (int x = std::max(low.x, 0); x <= std::min(high.x, size_.x - 1); ++x) Set({x, y, z}, color);
        }
    }
}

void ModelCanvas::Ellipsoid(const glm::vec3& center, const glm::vec3& radii, std::uint8_t color) {
    for (int y = 0; y < size_.y; ++y) {
        for (int z = 0; z < size_.z; ++z) {
            for (int x = 0; x < size_.x; ++x) {
                // Scaling by the radii turns the test into one against a unit sphere. With centre
                // 4 and radius 3.4, x = 1 gives -0.88 and can pass, x = 0 gives -1.18 and cannot.
                const glm::vec3 d = (glm::vec3(x, y, z) - center) / radii;
                if (d.x * d.x + d.y * d.y + d.z * d.z <= 1.0f) Set({x, y, z}, color);
            }
        }
    }
}

void ModelCanvas::CylinderX(const glm::vec3& center, float radius, int from, int to, std::uint8_t color) {
    // The range along the axis is not clamped here; Set drops the slices outside the grid.
    for (int x = from; x <= to; ++x) {
        for (int y = 0; y < size_.y; ++y) {
            for (int z = 0; z < size_.z; ++z) {
                const float dy = static_cast<float>(y) - center.y;
                const float dz = static_cast<float>(z) - center.z;
                if (dy * dy + dz * dz <= radius * radius) Set({x, y, z}, color);
            }
        }
    }
}

void ModelCanvas::CylinderY(const glm::vec3& center, float radius, int from, int to, std::uint8_t color) {
    for (int y = from; y <= to; ++y) {
        for (int z = 0; z < size_.z; ++z) {
            for (int x = 0; x < size_.x; ++x) {
                const float dx = static_cast<float>(x) - center.x;
                const float dz = static_cast<float>(z) - center.z;
                if (dx * dx + dz * dz <= radius * radius) Set({x, y, z}, color);
            }
        }
    }
}

void ModelCanvas::CylinderZ(const glm::vec3& center, float radius, int from, int to, std::uint8_t color) {
    for (int z = from; z <= to; ++z) {
        for (int y = 0; y < size_.y; ++y) {
            for (int x = 0; x < size_.x; ++x) {
                const float dx = static_cast<float>(x) - center.x;
                const float dy = static_cast<float>(y) - center.y;
                if (dx * dx + dy * dy <= radius * radius) Set({x, y, z}, color);
            }
        }
    }
}

void ModelCanvas::Recolor(const glm::ivec3& low, const glm::ivec3& high, std::uint8_t from, std::uint8_t to) {
    for (int y = std::max(low.y, 0); y <= std::min(high.y, size_.y - 1); ++y) {
        for (int z = std::max(low.z, 0); z <= std::min(high.z, size_.z - 1); ++z) {
            for (int x = std::max(low.x, 0); x <= std::min(high.x, size_.x - 1); ++x) {
                // With `from` 0 this fills the empty cells of the block.
                if (At({x, y, z}) == from) Set({x, y, z}, to);
            }
        }
    }
}

void ModelCanvas::PaintFront(int x, int y, std::uint8_t color) {
    // An empty column, or one outside the grid, reads as 0 all the way and is left unchanged.
    for (int z = size_.z - 1; z >= 0; --z) {
        if (At({x, y, z}) != 0) {
            Set({x, y, z}, color);
            return;
        }
    }
}

void ModelCanvas::MirrorX() {
    for (int y = 0; y < size_.y; ++y) {
        for (int z = 0; z < size_.z; ++z) {
            // Empty cells are copied too, erasing whatever the far half held. In an odd width the
            // middle column stays: for 9, columns 0 to 3 go to 8 to 5.
            for (int x = 0; x < size_.x / 2; ++x) Set({size_.x - 1 - x, y, z}, At({x, y, z}));
        }
    }
}

voxel::VoxModel ModelCanvas::ToVoxModel(const voxel::VoxPalette& palette) const {
    voxel::VoxModel model;
    model.size = voxel::VoxSizeOf(size_);
    model.palette = palette;
    // Walking the file's axes, x fastest and z slowest, gives the voxels their order without a
    // sort.
    for (int vz = 0; vz < model.size.z; ++vz) {
        for (int vy = 0; vy < model.size.y; ++vy) {
            for (int vx = 0; vx < model.size.x; ++vx) {
                const glm::ivec3 voxCell(vx, vy, vz);
                const std::uint8_t color = At(voxel::GameCellOf(voxCell, model.size));
                if (color == 0) continue;
                // Coordinates are stored in one byte, so no side may exceed 256 cells.
                model.voxels.push_back({static_cast<std::uint8_t>(vx), static_cast<std::uint8_t>(vy),
                                        static_cast<std::uint8_t>(vz), color});
            }
        }
    }
    return model;
}

}  // namespace vc::modelgen
