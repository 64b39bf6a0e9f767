#pragma once
#include <memory>

#include "platform/engine/Engine.h"
#include "scenes/GameContent.h"

namespace vc::scenes {

inline constexpr int kFirstSceneIndex = 0;
inline constexpr int kGameSceneIndex = 1;

struct SceneSettings {
    // Erase the whole preference store when the game scene's GameManager is created.
    bool deleteData = false;
    // Send level progression events.
    bool shouldUseSDK = true;
    // Worlds, levels and placed objects; the game scene has no city without it.
    std::shared_ptr<const GameContent> content;
    // When in range, the world and the level place played instead of the stored ones.
    int overRideWorldIndex = -1;
    int overRideLevelIndex = -1;
};

// Registers the start-up scene (build index 0) and the game scene (build index 1).
void RegisterScenes(engine::SceneManager& scenes, const SceneSettings& settings);

}  // namespace vc::scenes
