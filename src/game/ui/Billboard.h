#pragma once
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace vc::game {

// Keeps a flat element (a coin text, a sprite) readable: every frame its forward axis is
// turned to point from the main camera to the object, so its face looks at the camera.
class Billboard final : public engine::Component {
public:
    // The main camera, found at start.
    engine::Ref<engine::Camera> Cam;

    void Start() override;
    // After the camera has moved for the frame.
    void LateUpdate() override;
};

}  // namespace vc::game
