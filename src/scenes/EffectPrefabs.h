#pragma once
#include "platform/engine/Prefab.h"

namespace vc::scenes {

// The confetti burst a finished level sets off: a particle system whose pieces the burst
// component throws up and lets flutter down.
engine::Prefab ConfettiEffect();

}  // namespace vc::scenes
