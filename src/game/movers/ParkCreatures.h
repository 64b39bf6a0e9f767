#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "game/core/MonoSingleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"

namespace vc::game {

// Where one level's park creatures stand, and what they may be.
struct LevelCreatures {
    int worldIndex = 0;
    int gameLevel = 0;
    // Local to the holder, which stays at the origin: world positions.
    std::vector<glm::vec3> creatureSpots;
    // Each spot gets one of these, drawn at random; each carries its AnimalController.
    std::vector<engine::Prefab> creatures;
    // Made on first use, under this manager.
    engine::Ref<engine::GameObject> holder;
};

// Places the creatures of the level in play at its park spots when the level is set up, fresh
// each time, and switches them off when a transition starts.
class ParkCreatures final : public MonoSingleton<ParkCreatures> {
public:
    std::vector<LevelCreatures> levels;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    void OnEnable() override;
    void OnDisable() override;

    void PlaceCreatures(int gameLevel, int worldIndex);
    void AllOff();

private:
    std::vector<engine::ScopedSubscription> subscriptions_;
};

}  // namespace vc::game
