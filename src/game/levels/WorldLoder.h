#pragma once
#include <vector>

#include "game/levels/LevelConfigs.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace vc::voxel {
class VoxelEnvironment;
}

namespace vc::game {

// Loads one world's packaged city into a voxel environment by itself, without the level flow:
// for scenes that show a city, such as a preview.
class WorldLoder final : public engine::Component {
public:
    engine::Ref<voxel::VoxelEnvironment> voxelEnvironment;
    int index = 0;
    std::vector<WorldConfig> worldConfigs;

    void Start() override;
};

}  // namespace vc::game
