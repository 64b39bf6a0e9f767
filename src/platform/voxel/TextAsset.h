#pragma once
#include <string>
#include <vector>

namespace vc::voxel {

// Data packaged with the game, such as a level's initial world.
struct TextAsset {
    std::string name;
    std::vector<unsigned char> bytes;
};

}  // namespace vc::voxel
