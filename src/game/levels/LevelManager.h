#pragma once
#include "game/core/MonoSingleton.h"

namespace vc::game {

// Chooses and loads levels and counts their progress. The voxel world arrives with the
// level loading; the game core reads the counts for its scores.
class LevelManager final : public MonoSingleton<LevelManager> {
public:
    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    void LoadLevel();
    void ResetAll(bool isReset);

    int voxelsTaken = 0;
    int currentLevelTotalVoxels = 0;
    int worldIndex = 0;
    int levelIndex = 0;
    bool levelLoaded = false;
};

}  // namespace vc::game
