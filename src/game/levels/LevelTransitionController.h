#pragma once
#include "game/core/MonoSingleton.h"

namespace vc::game {

// Places levels and runs the transitions between them.
class LevelTransitionController final : public MonoSingleton<LevelTransitionController> {
public:
    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    // Called when the world's initial wait ends: the level's set-up runs and the loading
    // bar is told that loading is done.
    void FinishedWorldLoading();
};

}  // namespace vc::game
