#include "game/ui/SpinObj.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace vc::game {

void SpinObj::Update() {
    const glm::vec3 turn = spinSpeed * engine::Time::deltaTime() * direction;
    engine::Transform& spun = transform();
    // Applied after the current rotation: the turn is about the object's own axes.
    spun.SetLocalRotation(spun.LocalRotation() * engine::EulerToQuat(turn));
}

}  // namespace vc::game
