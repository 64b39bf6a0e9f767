#pragma once
#include <unordered_set>
#include <vector>

#include "game/core/MonoSingleton.h"
#include "platform/engine/Object.h"

namespace vc::game {

class ChunkController;

// The tornado: its configuration, frame loop and money. Built out with the tornado; the
// game core resets it when play starts.
class TornadoController final : public MonoSingleton<TornadoController> {
public:
    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    void ResetAllTornadoStuff();
    // Registers a chunk the tornado may take.
    void AddChunk(ChunkController* chunk);

    // With oldLoad the saved radius comes back (the current one when none is saved); else 10.
    void SetTornadoColliderRadius(bool oldLoad);
    void UpdateTornadoLevelBasedConfig(int level, int worldIndex);
    void ToggleInTransitionState(bool inTransition);
    void AttractingStatus(bool attracting);
    void SetMoney(float value) { money = value; }
    // Saves money, radius and progress before the world file is written at a pause.
    void ReturnAllChunksToNonDynamic();
    // Takes the chunks it was working on back up after a resume.
    void RevertOldDynamicChunksToDynamic();

    float money = 0.0f;
    float startingMoney = 0.0f;
    float colliderRadius = 10.0f;
    bool inTransition = false;
    bool attracting = true;
    int levelConfigUpdates = 0;
    int resetCount = 0;
    // The chunks registered for the level, in registration order until the tornado orders them.
    std::vector<engine::Ref<ChunkController>> chunks;

private:
    std::unordered_set<int> registeredChunkIds_;
};

}  // namespace vc::game
