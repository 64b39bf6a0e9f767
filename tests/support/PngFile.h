#pragma once
// PNG files read back for picture tests: RGBA rows, top row first.
#include <cstddef>
#include <filesystem>

#include <stb_image.h>

#include "platform/engine/Files.h"
#include "platform/raster/Image.h"

namespace vc::test {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// Empty when the file is missing or is no PNG.
inline raster::Image DecodePng(const std::filesystem::path& path) {
    raster::Image image;
    const engine::FileRead file = engine::ReadWholeFile(path);
    if (!file.exists || !file.error.empty() || file.bytes.empty()) return image;
    int channels = 0;
    unsigned char* pixels = stbi_load_from_memory(file.bytes.data(), static_cast<int>(file.bytes.size()), &image.width,
                                                  &image.height, &channels, 4);
    if (pixels == nullptr) return raster::Image{};
    image.rgba.assign(pixels, pixels + static_cast<std::ptrdiff_t>(image.width) * image.height * 4);
    stbi_image_free(pixels);
    return image;
}

inline Rgb PixelAt(const raster::Image& image, int x, int y) {
    const auto i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

}  // namespace vc::test
