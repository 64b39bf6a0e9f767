#pragma once
#include <filesystem>
#include <string>

#include "worldgen/CityGenerator.h"

namespace vc::worldgen {

// The levels of a generated world as JSON: per level its number, the tornado's start on the
// ground, a camera start, the camera's height limit and the voxels that finish it.
std::string LevelsJsonText(const GeneratedCity& city);

// Writes LevelsJsonText atomically; on failure `error` says why and the old file stays.
bool WriteLevelsJson(const std::filesystem::path& path, const GeneratedCity& city, std::string& error);

}  // namespace vc::worldgen
