#pragma once
#include <cstdint>
#include <memory>
#include <optional>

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
    // The run's seed: what draws with a generator of its own (the mission sets) starts from it,
    // so a seeded run is the same every time. Unset: from the system's entropy.
    std::optional<std::uint32_t> randomSeed;
};

// Registers the start-up scene (build index 0) and the game scene (build index 1).
void RegisterScenes(engine::SceneManager& scenes, const SceneSettings& settings);

}  // namespace vc::scenes
