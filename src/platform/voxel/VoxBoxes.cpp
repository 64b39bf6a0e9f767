/*
 * Covers a voxel model with single-colour boxes. The model is first spread into a dense grid in
 * the game's axes; a scan then grows a box from each filled cell still free and marks its cells as
 * taken, so later boxes cannot overlap it. The grid lives only for one merge.
 */
#include "platform/voxel/VoxBoxes.h"

namespace vc::voxel {
namespace {

// The model's cells in the game's axes, colour index 0 where empty, and whether a box took each.
class CellGrid {
public:
    // Both arrays are sized from size_, which therefore has to stay declared before them. Voxels
    // are written in file order, so a later one at the same cell replaces the colour.
    explicit CellGrid(const VoxModel& model)
        : size_(GameSizeOf(model.size)), colors_(Volume(size_), 0), taken_(Volume(size_), false) {
        for (const VoxVoxel& voxel : model.voxels) {
            colors_[IndexOf(GameCellOf(glm::ivec3(voxel.x, voxel.y, voxel.z), model.size))] = voxel.colorIndex;
        }
    }

    const glm::ivec3& Size() const { return size_; }
    std::uint8_t ColorAt(const glm::ivec3& cell) const { return colors_[IndexOf(cell)]; }
    bool Free(const glm::ivec3& cell, std::uint8_t color) const {
        return !taken_[IndexOf(cell)] && colors_[IndexOf(cell)] == color;
    }
    // Whether every cell of the block from `low` spanning `cells` is free and of `color`.
    bool AllFree(const glm::ivec3& low, const glm::ivec3& cells, std::uint8_t color) const {
        for (int y = low.y; y < low.y + cells.y; ++y) {
            for (int z = low.z; z < low.z + cells.z; ++z) {
                for (int x = low.x; x < low.x + cells.x; ++x) {
                    if (!Free({x, y, z}, color)) return false;
                }
            }
        }
        return true;
    }
    void Take(const VoxBox& box) {
        for (int y = box.low.y; y < box.low.y + box.cells.y; ++y) {
            for (int z = box.low.z; z < box.low.z + box.cells.z; ++z) {
                for (int x = box.low.x; x < box.low.x + box.cells.x; ++x) taken_[IndexOf({x, y, z})] = true;
            }
        }
    }

private:
    static std::size_t Volume(const glm::ivec3& size) {
        return static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * static_cast<std::size_t>(size.z);
    }
    // x runs fastest, then z, then y: in a grid of size (4, 2, 3), cell (1, 1, 2) is (1 * 3 + 2) *
    // 4 + 1 = 21 of 24. Nothing checks the range, so callers must stay inside the grid.
    std::size_t IndexOf(const glm::ivec3& cell) const {
        return (static_cast<std::size_t>(cell.y) * static_cast<std::size_t>(size_.z) +
                static_cast<std::size_t>(cell.z)) *
                   static_cast<std::size_t>(size_.x) +
               static_cast<std::size_t>(cell.x);
    }

    glm::ivec3 size_;
    std::vector<std::uint8_t> colors_;
    std::vector<bool> taken_;
};

// Expects a free start cell of this colour. With (0,0,0), (1,0,0) and (0,0,1) filled alike, the
// run reaches 2 along x, but the empty (1,0,1) stops it widening, and (0,0,1) is left for a box of
// its own.
VoxBox GrowBox(const CellGrid& grid, const glm::ivec3& start, std::uint8_t color) {
    VoxBox box{start, glm::ivec3(1), color};
    const glm::ivec3& size = grid.Size();
    // The bound is tested first because Free indexes without a check.
    while (box.low.x + box.cells.x < size.x && grid.Free(box.low + glm::ivec3(box.cells.x, 0, 0), color)) {
        ++box.cells.x;
    }
    // Only the next row needs testing, as the cells already in the box have passed.
    while (box.low.z + box.cells.z < size.z &&
           grid.AllFree(box.low + glm::ivec3(0, 0, box.cells.z), {box.cells.x, 1, 1}, color)) {
        ++box.cells.z;
    }
    while (box.low.y + box.cells.y < size.y &&
           grid.AllFree(box.low + glm::ivec3(0, box.cells.y, 0), {box.cells.x, 1, box.cells.z}, color)) {
        ++box.cells.y;
    }
    return box;
}

}  // namespace

std::vector<VoxBox> MergeIntoBoxes(const VoxModel& model) {
    CellGrid grid(model);
    std::vector<VoxBox> boxes;
    const glm::ivec3& size = grid.Size();
    for (int y = 0; y < size.y; ++y) {
        for (int z = 0; z < size.z; ++z) {
            for (int x = 0; x < size.x; ++x) {
                const std::uint8_t color = grid.ColorAt({x, y, z});
                // The colour was just read from this cell, so Free can fail here only because a
                // box has taken it.
                if (color == 0 || !grid.Free({x, y, z}, color)) continue;
                boxes.push_back(GrowBox(grid, {x, y, z}, color));
                // Must happen before the scan moves on, or the next cell of the run would start an
                // overlapping box.
                grid.Take(boxes.back());
            }
        }
    }
    return boxes;
}

}  // namespace vc::voxel
