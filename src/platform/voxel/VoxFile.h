#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/voxel/Color32.h"

namespace vc::voxel {

// One filled cell of a MagicaVoxel model: its place in the model's box and its colour index
// (1 to 255; 0 stands for an empty cell and never appears in a file).
struct VoxVoxel {
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    std::uint8_t z = 0;
    std::uint8_t colorIndex = 1;

    friend bool operator==(const VoxVoxel&, const VoxVoxel&) = default;
};

// The palette by colour index: entry 0 is the empty colour, entries 1 to 255 are the colours voxels use.
using VoxPalette = std::array<Color32, 256>;

// The palette a file without an RGBA chunk uses: a 6 x 6 x 6 colour cube without black, then
// ramps of red, green, blue and grey.
const VoxPalette& DefaultVoxPalette();

// The largest side a model may have in the format.
inline constexpr int kMaxVoxModelSide = 256;

// One model of a .vox file, in the file's own axes: z is up.
struct VoxModel {
    glm::ivec3 size{1};
    std::vector<VoxVoxel> voxels;
    VoxPalette palette = DefaultVoxPalette();

    friend bool operator==(const VoxModel&, const VoxModel&) = default;
};

// The editor stands a model on z and shows its front facing -y; the game stands it on y and faces
// it along +z. A turn about x, not a mirror, so a designer's left stays the model's left.
inline glm::ivec3 GameCellOf(const glm::ivec3& voxCell, const glm::ivec3& voxSize) {
    return {voxCell.x, voxCell.z, voxSize.y - 1 - voxCell.y};
}
inline glm::ivec3 VoxCellOf(const glm::ivec3& gameCell, const glm::ivec3& voxSize) {
    return {gameCell.x, voxSize.y - 1 - gameCell.z, gameCell.y};
}
// The model's box in the game's axes (x, height, depth).
inline glm::ivec3 GameSizeOf(const glm::ivec3& voxSize) { return {voxSize.x, voxSize.z, voxSize.y}; }
inline glm::ivec3 VoxSizeOf(const glm::ivec3& gameSize) { return {gameSize.x, gameSize.z, gameSize.y}; }

// Reads the first model of a .vox file (versions 150 and 200) and its palette, or the default
// palette when the file has none. Every size is checked against the bytes left and against the
// chunk that holds it; a voxel outside its box, a side past 256, a count the chunk cannot hold
// or a file without a model is refused. On failure `error` says what is wrong and where.
bool ReadVoxFile(std::span<const unsigned char> bytes, VoxModel& model, std::string& error);

// The same for a file on disk; the error names the file.
bool LoadVoxFile(const std::filesystem::path& path, VoxModel& model, std::string& error);

// A version-150 file of the model: MAIN holding SIZE, XYZI and RGBA. Fails, with the reason in
// `error`, for a model the reader would refuse (a side outside 1 to 256, a voxel outside the box,
// colour index 0).
bool WriteVoxFile(const VoxModel& model, std::vector<unsigned char>& out, std::string& error);

// Writes the file atomically (never half-written).
bool SaveVoxFile(const std::filesystem::path& path, const VoxModel& model, std::string& error);

}  // namespace vc::voxel
