#include "game/player/CameraController.h"

namespace vc::game {

void CameraController::ChangePosition(const glm::vec3& position) {
    transform().SetPosition(position);
    oldCamPos = position;
}

}  // namespace vc::game
