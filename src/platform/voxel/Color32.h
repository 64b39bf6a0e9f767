#pragma once
#include <cstdint>

namespace vc::voxel {

// A voxel colour, 8 bits per channel, as world files and vertex colours hold it.
struct Color32 {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    friend bool operator==(const Color32&, const Color32&) = default;
};

}  // namespace vc::voxel
