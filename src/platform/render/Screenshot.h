#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace vc::render {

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

// What the current context's back buffer holds, `size` pixels from the bottom left, as an
// opaque image (the screen shows no alpha). Read before the buffers are swapped.
Image ReadBackBuffer(glm::ivec2 size);
// ReadBackBuffer, then WritePng.
bool Screenshot(const std::filesystem::path& path, glm::ivec2 size, std::string& error);

}  // namespace vc::render
