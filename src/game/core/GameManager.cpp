/*
 * Drives a level through its states and keeps the level number in SecurePrefs across scene loads
 * and restarts. State changes made by StartGame, GameOver and GameFinished are announced through
 * OnGameStateChanged, while starts and results go to the SessionManager when there is one.
 */
#include "game/core/GameManager.h"

#include "game/core/SavedKeys.h"
#include "game/core/SessionManager.h"
#include "game/sdk/VTMediation.h"
#include "platform/anticheat/CheatDetectors.h"
#include "platform/anticheat/SecurePrefs.h"

namespace vc::game {

void GameManager::OnAwake() {
    // Deleting must come before the read, so that the level falls back to 1.
    if (deleteData) anticheat::SecurePrefs::DeleteAll();
    currentLevel = anticheat::SecurePrefs::GetInt(keys::LevelCount, 1);
}

void GameManager::Start() { OnGameStateChanged.Raise(gameState); }

void GameManager::OnApplicationQuit() {
    anticheat::SecurePrefs::SetInt(keys::AutoStart, -1);
    anticheat::SecurePrefs::SetInt(keys::FirstGame, 0);
}

void GameManager::StartGame() {
    if (gameState == GameState::Started) return;
    // The state is set before either event is raised, so handlers already see Started.
    gameState = GameState::Started;
    if (OnGameStart.HasHandlers()) OnGameStart.Raise();
    OnGameStateChanged.Raise(gameState);
    LevelSegmentStarted();
}

void GameManager::GameOver() {
    // Only a started game can be lost, so a repeated call neither raises the event nor logs a
    // second result.
    if (gameState != GameState::Started) return;
    gameState = GameState::GameOver;
    OnGameStateChanged.Raise(gameState);
    if (SessionManager* session = SessionManager::Instance()) {
        session->LogGameEnded(currentLevel, false, CurrentScore());
    }
}

// Neither logs the result nor advances the level; LevelSegmentCompleted does both.
void GameManager::GameFinished() {
    if (gameState != GameState::Started) return;
    gameState = GameState::GameFinished;
    VTMediation::HideBanner();
    OnGameStateChanged.Raise(gameState);
}

void GameManager::LevelSegmentStarted() {
    if (SessionManager* session = SessionManager::Instance()) session->LogGameStarted(currentLevel);
}

void GameManager::LevelSegmentCompleted() {
    // Logged before the increment so that the result names the level just played: finishing level
    // 3 logs 3 and saves 4.
    if (SessionManager* session = SessionManager::Instance()) session->LogGameEnded(currentLevel, true, CurrentScore());
    currentLevel += 1;
    anticheat::SecurePrefs::SetInt(keys::LevelCount, currentLevel);
}

void GameManager::PlayNextLevel() { ChangeWorldAndPlayNextLevel(); }

void GameManager::ChangeWorldAndPlayNextLevel() {
    // Saved before the scene is loaded again; OnApplicationQuit puts it back to -1.
    anticheat::SecurePrefs::SetInt(keys::AutoStart, 1);
    engine::Engine& engine = engine::Engine::Current();
    engine.Routines().KillAll();
    engine.Scenes().LoadSceneAsync(mainSceneId);
}

void GameManager::ToggleAdState(bool show) {
    if (show) {
        previousToAdState = gameState;
        // Set without raising OnGameStateChanged. While the advert shows, GameOver and
        // GameFinished return early because the state is not Started.
        gameState = GameState::ShowingAD;
    } else {
        gameState = previousToAdState;
    }
    // An advert stops the game's clock for a while; that must not look like cheating.
    anticheat::CheatDetectors::SetEnabled(!show);
}

int GameManager::Score(int voxelsTaken, int totalVoxels) {
    if (voxelsTaken <= 0 || totalVoxels <= 0) return 0;
    return static_cast<int>(static_cast<float>(voxelsTaken) / static_cast<float>(totalVoxels));
}

// Counts as 0 while no levelScore callback is set.
int GameManager::CurrentScore() const { return levelScore ? levelScore() : 0; }

}  // namespace vc::game
