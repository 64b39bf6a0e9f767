#include "game/levels/SolarSystemManager.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace vc::game {

void SolarSystemManager::SurfPlanets(int targetPlanetIndex, bool hasTransitionAnim) {
    if (targetPlanetIndex == currPlanet) return;
    currPlanet = targetPlanetIndex;
    const int lastPlanet = static_cast<int>(planets.size()) - 1;
    // An index past the strip shows its last planet; a negative one (or an empty strip) planet 0.
    const int planetIndex = std::max(0, std::min(targetPlanetIndex, lastPlanet));

    engine::Engine::Current().Routines().Kill(planetSurfCor);
    planetSurfCor = {};

    if (hasTransitionAnim) {
        planetSurfCor = StartCoroutine(SurfRoutine(planetIndex));
        return;
    }
    engine::Transform& strip = transform();
    const glm::vec3 world = strip.Position();
    strip.localPosition = glm::vec3(world.x, world.y, -planetSpacing * static_cast<float>(planetIndex));
    ShowOnlyGround(planetIndex);
}

engine::Routine SolarSystemManager::SurfRoutine(int planetIndex) {
    // The slide comes from the planet before, or round from the last one to the first.
    const int previous = planetIndex == 0 ? std::max(0, static_cast<int>(planets.size()) - 1) : planetIndex - 1;
    engine::Transform& strip = transform();
    const glm::vec3 start(strip.localPosition.x, strip.localPosition.y, -planetSpacing * static_cast<float>(previous));
    const glm::vec3 end(strip.localPosition.x, strip.localPosition.y, -planetSpacing * static_cast<float>(planetIndex));
    // A speed that could never arrive places the strip at once.
    const bool arrives = surfAnimSpeed > 0.0f && std::isfinite(surfAnimSpeed);
    float t = 0.0f;
    while (t < 1.0f) {
        t = arrives ? t + engine::Time::deltaTime() * surfAnimSpeed : 1.0f;
        strip.localPosition = glm::mix(start, end, std::clamp(t, 0.0f, 1.0f));
        co_await engine::NextFrame{};
    }
    strip.localPosition = end;
    ShowOnlyGround(planetIndex);
}

void SolarSystemManager::ShowOnlyGround(int planetIndex) {
    for (std::size_t i = 0; i < planetGrounds.size(); ++i) {
        if (engine::GameObject* ground = planetGrounds[i].Get()) {
            ground->SetActive(static_cast<int>(i) == planetIndex);
        }
    }
}

bool SolarSystemManager::IsSliding() const { return engine::Engine::Current().Routines().IsRunning(planetSurfCor); }

}  // namespace vc::game
