#pragma once
#include <filesystem>

#include "platform/raster/TrueTypeFont.h"

namespace vc::test {

// The font the game ships, read from the checkout's content folder.
inline std::filesystem::path ShippedFontPath() {
    return std::filesystem::path(VC_SOURCE_ROOT) / "content" / raster::kGameFontFile;
}

}  // namespace vc::test
