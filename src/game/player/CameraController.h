#pragma once
#include <glm/vec3.hpp>

#include "game/core/MonoSingleton.h"

namespace vc::game {

// The camera rig: orbit and follow, growth distance, level placements. Built out with the
// camera; the level code already reads and places it.
class CameraController final : public MonoSingleton<CameraController> {
public:
    // The camera's last settled position; saved when the application is paused.
    glm::vec3 oldCamPos{0.0f};
    float maxYPos = 0.0f;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    void ChangePosition(const glm::vec3& position);
    void SetMaxYPos(float y) { maxYPos = y; }
};

}  // namespace vc::game
