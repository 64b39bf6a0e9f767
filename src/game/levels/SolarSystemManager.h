#pragma once
#include <vector>

#include "game/core/MonoSingleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"

namespace vc::game {

// Shows the worlds as a strip of planets (this manager's own object) and slides the strip
// along its local -z so that the current world's planet is in view.
class SolarSystemManager final : public MonoSingleton<SolarSystemManager> {
public:
    // One planet per world, in world order.
    std::vector<engine::Ref<engine::GameObject>> planets;
    // Distance between planets along the strip's local -z.
    float planetSpacing = 1500.0f;
    // 1 / seconds: a slide lasts 1 / surfAnimSpeed seconds.
    float surfAnimSpeed = 1.0f;
    // One ground object per planet; only the current one is active.
    std::vector<engine::Ref<engine::GameObject>> planetGrounds;
    engine::RoutineHandle planetSurfCor;
    // The planet shown.
    int currPlanet = 0;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    void SurfPlanets(int targetPlanetIndex, bool hasTransitionAnim);

    bool IsSliding() const;

private:
    engine::Routine SurfRoutine(int planetIndex);
    void ShowOnlyGround(int planetIndex);
};

}  // namespace vc::game
