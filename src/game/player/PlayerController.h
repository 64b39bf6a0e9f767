#pragma once
#include "game/core/MonoSingleton.h"

namespace vc::game {

// The player's touch: taps that earn and set off fever, drags that orbit the camera. The
// tornado reads the fever flag and the two boost multipliers every frame.
class PlayerController final : public MonoSingleton<PlayerController> {
public:
    // On while the tap intensity is above half.
    bool isFeverMode = false;
    // Boosts: flights move this much faster, voxels pay this much more.
    float speedMultiplier = 1.0f;
    float earningsMultiplier = 1.0f;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }
};

}  // namespace vc::game
