#pragma once
#include "platform/engine/GameObject.h"

namespace vc::scenes {

// Runs the world's start-up calls in the game scene: after the first frame the level is
// loaded, and after the initial wait the level's set-up runs and loading is reported done.
// The voxel world takes over these calls once it exists.
class WorldStartup final : public engine::Component {
public:
    float initialWaitSeconds = 1.0f;

    void Start() override;

private:
    engine::Routine Run();
};

}  // namespace vc::scenes
