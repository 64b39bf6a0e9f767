#pragma once
#include <functional>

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
    // Raised with the new state when the scene starts (NotStarted), when play starts, and when the
    // game is over or the world finished. An advert only pauses the state (ToggleAdState) and
    // raises nothing: the panels stay as they are under it.
    static inline engine::Notification<GameState> OnGameStateChanged;
    // The score of the level in play, for the progression events. The levels sit above the game
    // state, so the level manager hands this in while it is enabled; without it the score is 0.
    static inline std::function<int()> levelScore;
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
