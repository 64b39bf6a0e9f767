#pragma once
#include "scenes/TornadoContent.h"

namespace vc::engine {
class Transform;
}

namespace vc::game {
class TornadoController;
}

namespace vc::scenes {

// The scene layer of the tornado itself; its trigger meets only what it can take.
inline constexpr int kTornadoLayer = 9;

// Builds the tornado under `holder`: the controller with its trigger, the funnel layers and
// their materials, the fever effect, the still and swirling voxel particle systems with the
// swirl's presets, and the points flights aim at.
game::TornadoController* BuildTornado(engine::Transform& holder, const TornadoContent& content);

// Lets the tornado's trigger meet voxel objects, chunks and catchable objects, and keeps every
// other pair of those layers apart so still chunks and flying voxels cost nothing per step.
void SetUpTornadoLayers();

}  // namespace vc::scenes
