#pragma once
#include "platform/engine/Engine.h"

namespace vc::scenes {

inline constexpr int kFirstSceneIndex = 0;
inline constexpr int kGameSceneIndex = 1;

struct SceneSettings {
    // Erase the whole preference store when the game scene's GameManager is created.
    bool deleteData = false;
    // Send level progression events.
    bool shouldUseSDK = true;
};

// Registers the start-up scene (build index 0) and the game scene (build index 1).
void RegisterScenes(engine::SceneManager& scenes, const SceneSettings& settings);

}  // namespace vc::scenes
