#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/voxel/VoxFile.h"

namespace vc::modelgen {

// A model being built from simple shapes, in the game's axes: x across, y up, z forward (the
// model's front is at the largest z). Cells hold palette indices, 0 where empty; a later shape
// paints over an earlier one. Shapes that reach past the box are clipped to it.
class ModelCanvas {
public:
    explicit ModelCanvas(const glm::ivec3& size);

    const glm::ivec3& Size() const { return size_; }
    std::uint8_t At(const glm::ivec3& cell) const;
    void Set(const glm::ivec3& cell, std::uint8_t color);

    // Every cell from low to high, both included.
    void Box(const glm::ivec3& low, const glm::ivec3& high, std::uint8_t color);
    // The cells from low to high whose centres lie within the ellipsoid (centre and radii in cells).
    void Ellipsoid(const glm::vec3& center, const glm::vec3& radii, std::uint8_t color);
    // Round along one axis: the cells from `from` to `to` along it whose centres lie within
    // `radius` of the axis through `center` (the centre's own coordinate along the axis is unused).
    void CylinderX(const glm::vec3& center, float radius, int from, int to, std::uint8_t color);
    void CylinderY(const glm::vec3& center, float radius, int from, int to, std::uint8_t color);
    void CylinderZ(const glm::vec3& center, float radius, int from, int to, std::uint8_t color);
    // Changes every cell of colour `from` inside the block to `to`.
    void Recolor(const glm::ivec3& low, const glm::ivec3& high, std::uint8_t from, std::uint8_t to);
    // Paints the frontmost filled cell (largest z) of the column at x, y: eyes, faces, grilles.
    void PaintFront(int x, int y, std::uint8_t color);
    // Copies the cells of the half x < width / 2 onto the other half, for shapes built on one side.
    void MirrorX();

    // The model in the file's axes (z up), voxels in the file's order, with the given palette.
    voxel::VoxModel ToVoxModel(const voxel::VoxPalette& palette) const;

private:
    bool Inside(const glm::ivec3& cell) const;
    std::size_t IndexOf(const glm::ivec3& cell) const;

    glm::ivec3 size_;
    std::vector<std::uint8_t> cells_;
};

}  // namespace vc::modelgen
