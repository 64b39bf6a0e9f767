/*
 * Encodes a picture to PNG in memory and only then hands the bytes to the file write, so a failed
 * encoding leaves the file alone. Flipping and encoding both refuse an image whose buffer does not
 * match its size, since they reach rows by arithmetic on width and height.
 */
#include <fmt/format.h>
#include <stb_image_write.h>
#include <algorithm>

#include "platform/engine/Files.h"
#include "platform/raster/Image.h"

namespace vc::raster {
namespace {

constexpr int kChannels = 4;

bool Consistent(const Image& image) {
    return image.width > 0 && image.height > 0 &&
           image.rgba.size() ==
               static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * kChannels;
}

// stb_image_write may deliver the PNG in several pieces; context is the vector that gathers them
// in order.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

void FlipRows(Image& image) {
    if (!Consistent(image)) return;
    const auto row = static_cast<std::size_t>(image.width) * kChannels;
    auto top = image.rgba.begin();
    auto bottom = image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(image.height - 1));
    // Half the height is enough, as each step swaps two rows: of 5 rows, 0 and 4 then 1 and 3
    // trade places, and the middle one stays.
    for (int i = 0; i < image.height / 2; ++i) {
        std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(row), bottom);
        top += static_cast<std::ptrdiff_t>(row);
        bottom -= static_cast<std::ptrdiff_t>(row);
    }
}

std::vector<unsigned char> EncodePng(const Image& image) {
    std::vector<unsigned char> bytes;
    if (!Consistent(image)) return bytes;
    if (stbi_write_png_to_func(&AppendBytes, &bytes, image.width, image.height, kChannels, image.rgba.data(),
                               image.width * kChannels) == 0) {
        // Pieces may have arrived before the failure; an empty result is what WritePng takes as
        // the sign of it.
        bytes.clear();
    }
    return bytes;
}

bool WritePng(const std::filesystem::path& path, const Image& image, std::string& error) {
    const std::vector<unsigned char> bytes = EncodePng(image);
    if (bytes.empty()) {
        error = fmt::format("{} x {} pixels with {} bytes make no PNG", image.width, image.height, image.rgba.size());
        return false;
    }
    return engine::WriteFileAtomically(path, bytes, 0644, error);
}

}  // namespace vc::raster
