/*
 * Copies the GL back buffer into an image and saves it as PNG, with a size that has no pixels
 * caught as an empty image before any GL call.
 */
#include "platform/render/Screenshot.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

namespace vc::render {
namespace {

constexpr int kChannels = 4;

}  // namespace

Image ReadBackBuffer(glm::ivec2 size) {
    Image image;
    if (size.x <= 0 || size.y <= 0) return image;
    image.width = size.x;
    image.height = size.y;
    image.rgba.assign(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * kChannels, 0);
    // Rows must come tightly packed: under an alignment of 8, a 3 pixel row of 12 bytes would take
    // 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    for (std::size_t i = kChannels - 1; i < image.rgba.size(); i += kChannels) image.rgba[i] = 255;
    FlipRows(image);
    return image;
}

bool Screenshot(const std::filesystem::path& path, glm::ivec2 size, std::string& error) {
    const Image image = ReadBackBuffer(size);
    if (image.rgba.empty()) {
        error = fmt::format("nothing to read: the screen is {} x {}", size.x, size.y);
        return false;
    }
    // An error left pending by an earlier GL call also ends up here.
    if (const GLenum status = glGetError(); status != GL_NO_ERROR) {
        error = fmt::format("the screen could not be read (GL error 0x{:x})", status);
        return false;
    }
    return WritePng(path, image, error);
}

}  // namespace vc::render
