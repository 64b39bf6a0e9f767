#pragma once
#include <filesystem>

#include "platform/engine/PrefFiles.h"

namespace vc::voxel {

// The whole file at `path`, as engine::ReadWholeFile gives it (nothing when it does not exist,
// else the bytes or an error), read straight into a buffer of the file's size: world files are
// megabytes and are read at every level load.
engine::PrefFileRead ReadFileBytes(const std::filesystem::path& path);

}  // namespace vc::voxel
