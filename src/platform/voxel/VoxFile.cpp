/*
 * Supplies the default palette and moves models between disk and memory. Loading and saving join
 * the file access to the format's reader and writer, and put the path in front of whatever reason
 * either step gives, so a caller can show the error as it is.
 */
#include "platform/voxel/VoxFile.h"

#include <fmt/format.h>

#include "platform/engine/Files.h"

namespace vc::voxel {
namespace {

// Entry 0 is transparent, the colour cube fills 1 to 215 and the four ramps 216 to 255.
VoxPalette MakeDefaultPalette() {
    VoxPalette palette{};
    palette[0] = Color32{0, 0, 0, 0};
    std::size_t index = 1;
    // The cube, each channel from 0xff down to 0 in steps of 0x33, blue changing fastest.
    for (int r = 5; r >= 0; --r) {
        for (int g = 5; g >= 0; --g) {
            for (int b = 5; b >= 0; --b) {
                // Black is left out, which makes the cube 6 * 6 * 6 - 1 = 215 entries; one more
                // would shift every ramp.
                if (r == 0 && g == 0 && b == 0) continue;
                palette[index++] = Color32{static_cast<std::uint8_t>(r * 0x33), static_cast<std::uint8_t>(g * 0x33),
                                           static_cast<std::uint8_t>(b * 0x33), 255};
            }
        }
    }
    // The ramps fill in the steps the cube skips: ee, dd, bb, aa, 88, 77, 55, 44, 22, 11.
    constexpr std::array<std::uint8_t, 10> kRamp{0xee, 0xdd, 0xbb, 0xaa, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    // Ten entries each of red, green, blue and grey: red starts at 216, grey at 246.
    for (int channel = 0; channel < 4; ++channel) {
        for (const std::uint8_t level : kRamp) {
            const bool grey = channel == 3;
            palette[index++] =
                Color32{grey || channel == 0 ? level : std::uint8_t{0}, grey || channel == 1 ? level : std::uint8_t{0},
                        grey || channel == 2 ? level : std::uint8_t{0}, 255};
        }
    }
    return palette;
}

}  // namespace

const VoxPalette& DefaultVoxPalette() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const VoxPalette palette = MakeDefaultPalette();
    return palette;
}

bool LoadVoxFile(const std::filesystem::path& path, VoxModel& model, std::string& error) {
    // No model file of the game comes near this; a larger one is not a model but a mistake.
    constexpr std::uintmax_t kLargestFile = 64u << 20;
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    // When the size cannot be had, as for a missing file, the read below goes ahead and reports
    // the reason. A file of exactly 67108864 bytes still passes.
    if (!sizeError && size > kLargestFile) {
        error = fmt::format("{}: the file is {} bytes; a model file is at most {} bytes", path.string(), size,
                            kLargestFile);
        return false;
    }
    const engine::FileRead read = engine::ReadWholeFile(path);
    if (!read.exists) {
        error = fmt::format("{}: the file does not exist", path.string());
        return false;
    }
    if (!read.error.empty()) {
        error = fmt::format("{}: {}", path.string(), read.error);
        return false;
    }
    std::string why;
    if (!ReadVoxFile(read.bytes, model, why)) {
        error = fmt::format("{}: {}", path.string(), why);
        return false;
    }
    return true;
}

bool SaveVoxFile(const std::filesystem::path& path, const VoxModel& model, std::string& error) {
    std::vector<unsigned char> bytes;
    std::string why;
    // The file is written only after encoding succeeds, so a model that cannot be encoded leaves
    // the file at the path untouched; `why` comes from the step that failed.
    if (!WriteVoxFile(model, bytes, why) || !engine::WriteFileAtomically(path, bytes, 0644, why)) {
        error = fmt::format("{}: {}", path.string(), why);
        return false;
    }
    return true;
}

}  // namespace vc::voxel
