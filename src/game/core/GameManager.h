#pragma once
#include "game/core/GameState.h"
#include "game/core/MonoSingleton.h"
#include "platform/anticheat/ObscuredInt.h"
#include "platform/engine/Notification.h"

namespace vc::game {

// The game-state machine: starts play, counts completed levels and reloads the game scene
// to go on to the next world.
class GameManager final : public MonoSingleton<GameManager> {
public:
    GameState gameState = GameState::NotStarted;
    static inline engine::Notification<> OnGameStart;
    // Build index of the game scene.
    int mainSceneId = 1;
    // Erases the whole preference store when the manager is created.
    bool deleteData = false;
    // Levels completed plus one; the level count of progression events.
    anticheat::ObscuredInt currentLevel = 1;
    GameState previousToAdState = GameState::NotStarted;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    void StartGame();
    void GameOver();
    void GameFinished();
    void LevelSegmentStarted();
    void LevelSegmentCompleted();
    void PlayNextLevel();
    void ChangeWorldAndPlayNextLevel();
    void ToggleAdState(bool show);

    // The whole-number part of voxels taken over the level's total (0 for an empty level).
    static int Score(int voxelsTaken, int totalVoxels);

protected:
    void OnAwake() override;
    void Start() override;
    void OnApplicationQuit() override;

private:
    int CurrentScore() const;
};

}  // namespace vc::game
