#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace vc::raster {

// RGBA pixels, 8 bits per channel, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// Reverses the order of the rows in place: GL reads the bottom row first, images start at the top.
void FlipRows(Image& image);
// PNG bytes of the image; empty when the image's size and pixels do not agree.
std::vector<unsigned char> EncodePng(const Image& image);
// Writes the image as a PNG atomically: a crash leaves the old file or the new one, never half.
bool WritePng(const std::filesystem::path& path, const Image& image, std::string& error);

}  // namespace vc::raster
