/*
 * Turns a model into the bytes of a .vox file. The whole model is checked first, then all sizes
 * are worked out, because MAIN's header comes before the chunks it counts. After that the bytes go
 * out in one pass, with SIZE ahead of XYZI as the reader requires.
 */
#include <fmt/format.h>

#include "platform/voxel/BinaryWriter.h"
#include "platform/voxel/VoxFile.h"

namespace vc::voxel {
namespace {

// Applies the reader's limits and stops at the first breach, with its reason in `error`. The sides
// come first, so the volume is worked out from numbers between 1 and 256.
bool CheckModel(const VoxModel& model, std::string& error) {
    for (int axis = 0; axis < 3; ++axis) {
        if (model.size[axis] < 1 || model.size[axis] > kMaxVoxModelSide) {
            error = fmt::format("the model is {} x {} x {}; each side is from 1 to {}", model.size.x, model.size.y,
                                model.size.z, kMaxVoxModelSide);
            return false;
        }
    }
    const auto volume = static_cast<std::size_t>(model.size.x) * static_cast<std::size_t>(model.size.y) *
                        static_cast<std::size_t>(model.size.z);
    if (model.voxels.size() > volume) {
        error = fmt::format("the model has {} voxels, more than its {} cells", model.voxels.size(), volume);
        return false;
    }
    for (std::size_t i = 0; i < model.voxels.size(); ++i) {
        const VoxVoxel& voxel = model.voxels[i];
        if (voxel.x >= model.size.x || voxel.y >= model.size.y || voxel.z >= model.size.z) {
            error = fmt::format("voxel {} at ({}, {}, {}) lies outside the model's {} x {} x {}", i, voxel.x, voxel.y,
                                voxel.z, model.size.x, model.size.y, model.size.z);
            return false;
        }
        if (voxel.colorIndex == 0) {
            error = fmt::format("voxel {} has colour index 0, which stands for an empty cell", i);
            return false;
        }
    }
    return true;
}

constexpr std::size_t kPaletteBytes = std::size_t{256} * 4;

// The sizes leave out this 12-byte header. The casts lose nothing: a full 256 x 256 x 256 model
// has about 67 million bytes of children, far below the 32-bit limit.
void WriteChunkHeader(BinaryWriter& writer, const char* id, std::size_t contentBytes, std::size_t childrenBytes) {
    writer.WriteBytes(reinterpret_cast<const unsigned char*>(id), 4);
    writer.WriteInt32(static_cast<std::int32_t>(contentBytes));
    writer.WriteInt32(static_cast<std::int32_t>(childrenBytes));
}

}  // namespace

bool WriteVoxFile(const VoxModel& model, std::vector<unsigned char>& out, std::string& error) {
    if (!CheckModel(model, error)) return false;
    constexpr std::size_t kHeader = 12;
    const std::size_t voxelBytes = 4 + 4 * model.voxels.size();
    // With 3 voxels, XYZI's content is 4 + 12 = 16 bytes, so the children take 24 + 28 + 1036 =
    // 1088. A chunk added below must be added here too, or MAIN's size would be wrong.
    const std::size_t childrenBytes = (kHeader + 12) + (kHeader + voxelBytes) + (kHeader + kPaletteBytes);
    // Cleared only after the check, so a refused model leaves `out` as it was.
    out.clear();
    out.reserve(8 + kHeader + childrenBytes);
    BinaryWriter writer(out);
    writer.WriteBytes(reinterpret_cast<const unsigned char*>("VOX "), 4);
    writer.WriteInt32(150);
    WriteChunkHeader(writer, "MAIN", 0, childrenBytes);
    WriteChunkHeader(writer, "SIZE", 12, 0);
    writer.WriteInt32(model.size.x);
    writer.WriteInt32(model.size.y);
    writer.WriteInt32(model.size.z);
    WriteChunkHeader(writer, "XYZI", voxelBytes, 0);
    writer.WriteInt32(static_cast<std::int32_t>(model.voxels.size()));
    for (const VoxVoxel& voxel : model.voxels) {
        for (const std::uint8_t byte : {voxel.x, voxel.y, voxel.z, voxel.colorIndex}) writer.WriteByte(byte);
    }
    // Colour indices 1 to 255, then the entry editors keep unused.
    WriteChunkHeader(writer, "RGBA", kPaletteBytes, 0);
    // Starts at 1, so palette entry 0 is not saved; the reader sets it to zeros again. At 256 the
    // palette has ended and zeros fill the last place.
    for (std::size_t i = 1; i <= 256; ++i) {
        const Color32 color = i < model.palette.size() ? model.palette[i] : Color32{0, 0, 0, 0};
        for (const std::uint8_t byte : {color.r, color.g, color.b, color.a}) writer.WriteByte(byte);
    }
    return true;
}

}  // namespace vc::voxel
