/*
 * Carries the process from the first scene into the game scene. Awake settles which instance
 * survives, then Start brings up the services and runs a coroutine that waits, loads the scene and
 * fits the camera. The remote level order arrives separately through a subscription held while the
 * component is enabled, and the progression events are sent on request.
 */
#include "game/core/SessionManager.h"

#include <fmt/format.h>
#include <algorithm>

#include "game/core/SavedKeys.h"
#include "game/sdk/VTAnalytics.h"
#include "game/sdk/VTRemoteConfig.h"
#include "game/sdk/VTSdk.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"

namespace vc::game {

void SessionManager::Awake() {
    if (instance != nullptr && instance.Get() != this) {
        // The first scene entered again: the surviving session object stays.
        engine::Object::DestroyImmediate(&gameObject());
        return;
    }
    instance = this;
    engine::Engine::Current().Scenes().DontDestroyOnLoad(&gameObject());
}

void SessionManager::OnEnable() {
    levelOrderSubscription_ = VTRemoteConfig::OnValueFetched.AddScoped([this] { OnLevelOrderValueFetchedCallbak(); });
}

void SessionManager::OnDisable() { levelOrderSubscription_.Reset(); }

void SessionManager::Start() {
    // A duplicate must not start the services or load the game scene a second time.
    if (instance.Get() != this) return;
    VTSdk::Start();
    anticheat::SecurePrefs::SetInt(keys::NeedToResetChunks, 0);
    StartCoroutine(SceneTransition());
}

engine::Routine SessionManager::SceneTransition() {
    co_await engine::WaitForSeconds{sceneTransitionDelayTime};
    std::shared_ptr<engine::AsyncOperation> load = engine::Engine::Current().Scenes().LoadSceneAsync(gameSceneIndex);
    // Polled once per frame; a null operation skips the wait and goes straight to the camera step.
    while (load != nullptr && !load->isDone) {
        co_await engine::NextFrame{};
    }
    // Done after the load, so the main camera looked up is the one present once the game scene is
    // in.
    if (shouldAdaptCamera) AdaptCameraToDevice();
}

void SessionManager::OnLevelOrderValueFetchedCallbak() {
    fetchedLevelOrderIndex = VTRemoteConfig::GetIntValue("rv_level_order");
}

float SessionManager::AdaptedFieldOfView(int screenWidth, int screenHeight) const {
    if (screenWidth <= 0 || screenHeight <= 0) return baseAndroidCameraSize;
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    // A narrower screen gets a larger angle. With the default sizes, 1080x2400 has aspect 0.45 and
    // gives 60 * 1.25 = 75, cut to 65; 1536x2048 has aspect 0.75 and gives 45, raised to 60.
    float fov = baseAndroidCameraSize * (0.5625f / aspect);
    // The lower bound is tested first, so a misconfigured max below min wins.
    if (fov < minAndroidCameraSize) fov = minAndroidCameraSize;
    if (fov > maxAndroidCameraSize) fov = maxAndroidCameraSize;
    return fov;
}

void SessionManager::AdaptCameraToDevice() {
    if (engine::Camera* camera = engine::Camera::main()) {
        camera->fieldOfView = AdaptedFieldOfView(engine::Screen::width(), engine::Screen::height());
    }
}

void SessionManager::LogGameStarted(int lvl) {
    if (!shouldUseSDK) return;
    // A start carries -1 in the place where LogGameEnded passes the score.
    VTAnalytics::NewProgressionEvent(LevelStatus::Start, fmt::format("level_{0}", lvl), "", -1);
}

void SessionManager::LogGameEnded(int lvl, bool didWin, int score) {
    if (!shouldUseSDK) return;
    VTAnalytics::NewProgressionEvent(didWin ? LevelStatus::Complete : LevelStatus::Fail, fmt::format("level_{0}", lvl),
                                     "", score);
}

}  // namespace vc::game
