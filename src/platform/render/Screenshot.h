#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/raster/Image.h"

namespace vc::render {

// Screenshots are plain images; the PNG code is shared with the tools that draw on the CPU.
using raster::EncodePng;
using raster::FlipRows;
using raster::Image;
using raster::WritePng;

// What the current context's back buffer holds, `size` pixels from the bottom left, as an
// opaque image (the screen shows no alpha). Read before the buffers are swapped.
Image ReadBackBuffer(glm::ivec2 size);
// ReadBackBuffer, then WritePng.
bool Screenshot(const std::filesystem::path& path, glm::ivec2 size, std::string& error);

}  // namespace vc::render
