#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

#include "worldgen/CityGenerator.h"

namespace vc::worldgen {

// The levels of a generated world as JSON: per level its number, the tornado's start on the
// ground, a camera start, the camera's height limit and the voxels that finish it; and the size
// of the world file written with it, so the game can tell at start that a copy is cut short.
std::string LevelsJsonText(const GeneratedCity& city, std::size_t worldFileBytes);

// Writes LevelsJsonText atomically; on failure `error` says why and the old file stays.
bool WriteLevelsJson(const std::filesystem::path& path, const GeneratedCity& city, std::size_t worldFileBytes,
                     std::string& error);

}  // namespace vc::worldgen
