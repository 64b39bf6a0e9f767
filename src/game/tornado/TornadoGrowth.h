#pragma once
#include <functional>

#include "game/tornado/LevelBasedTornadoConfig.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"

namespace vc::engine {
class CapsuleCollider;
class Component;
class Transform;
}  // namespace vc::engine

namespace vc::game {

// The tornado's size: its scale over the radius steps, the foot kept on the ground as it grows,
// and the radius of its trigger, which is the first step's at a level's start and the last
// step's once the last step is reached.
class TornadoGrowth {
public:
    // `owner` is the tornado's component: its object carries the trigger.
    TornadoGrowth(const LevelBasedTornadoConfig& tuning, const engine::Component& owner)
        : tuning_(tuning), owner_(owner) {}

    // The tornado's local x scale when the level's record was applied.
    float baseScale = 0.0f;
    float scaleLerpSpeed = 1.2f;
    engine::Ref<engine::CapsuleCollider> tornadoCollider;
    engine::RoutineHandle scaleCoroutine;
    // The trigger's radius at the first radius step and at the last one.
    float firstStepColliderRadius = 10.0f;
    float lastStepColliderRadius = 19.0f;

    // The scale of radius step `levelIndex`, within the level's bounds.
    float TargetScale(int levelIndex) const;
    // Grows `body` to the scale of radius step `levelIndex` over 1 / scaleLerpSpeed seconds of
    // play (standing still while `paused`); a tornado at its largest scale does not grow. At the
    // end, if `atLastStep`, the trigger takes the last step's radius.
    engine::Routine Grow(engine::Transform& body, int levelIndex, std::function<bool()> paused,
                         std::function<bool()> atLastStep);

    // The first step's radius, or with `oldLoad` the saved one (the current radius without one).
    void SetTornadoColliderRadius(bool oldLoad);
    float GetColliderSize() const;
    void SetColliderSize(float radius);
    bool ReachedLastStepRadius() const;
    // Regrows the trigger from radius 1 to its present radius over one second.
    engine::Routine RescaleColliderSizeToCurrent(float initScale, float targetScale);

private:
    engine::CapsuleCollider* Collider();

    const LevelBasedTornadoConfig& tuning_;
    const engine::Component& owner_;
};

}  // namespace vc::game
