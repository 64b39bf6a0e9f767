#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"

namespace vc::game {

// Drives a released copy along its route, point after point, for ever, facing where it goes,
// until the tornado grabs it. Its paint (and skin) get random colours.
class MovingObjectController final : public engine::Component {
public:
    // The layer of an object the tornado may take.
    static constexpr int kCatchableLayer = 14;

    // The achievement taking this object advances; -1: none.
    int achievementIdentification = -1;
    // The object whose boxes are recoloured (the model); none: no colours change.
    engine::Ref<engine::GameObject> objRend;
    // The box material index of the skin coloured at start; -1: none.
    int skinIndex = -1;
    // The box material index of the paint coloured at start and at every release.
    int matIndex = 0;
    // Colour at start as well as at every release.
    bool doRandomColor = false;
    bool stop = false;
    // The first child's local Euler angles at start, restored whenever the object is switched on:
    // a flight into the tornado spins it.
    glm::vec3 initChildRot{0.0f};
    bool shouldResetRot = false;
    engine::RoutineHandle cor;

    void Start() override;
    void OnEnable() override;

    // Puts `obj` on a route of points local to its parent and starts it moving at `speed` units
    // per second. `randomPosRadius` is kept with the route; the path does not use it.
    void ChangeObjectPosition(engine::GameObject& obj, std::vector<glm::vec3> positions, float speed,
                              float randomPosRadius, bool canReverseRoute);
    // The tornado has grabbed the object: the route ends here.
    void StopMoving();

private:
    engine::Routine FollowRoute(engine::Ref<engine::GameObject> obj, std::vector<glm::vec3> positions, float speed,
                                float randomPosRadius, bool canReverseRoute);
    // A random opaque colour on every box of objRend made from material `index`.
    void RandomColor(int index) const;
    // The spawner's rush factor in force; 1 without a spawner.
    static float SpeedFactor();
};

}  // namespace vc::game
