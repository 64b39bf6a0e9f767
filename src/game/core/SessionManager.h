#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace vc::game {

// The one object of the first scene that lives for the whole process: it starts the outside
// services, loads the game scene, fits the camera to the screen, keeps the remote level
// order and sends the level progression events.
class SessionManager final : public engine::Component {
public:
    bool shouldUseSDK = false;
    bool shouldAdaptCamera = true;
    float sceneTransitionDelayTime = 0.5f;
    float baseAndroidCameraSize = 60.0f;
    float minAndroidCameraSize = 60.0f;
    float maxAndroidCameraSize = 65.0f;
    int fetchedLevelOrderIndex = 0;
    // Build index of the scene loaded after the first one.
    int gameSceneIndex = 1;

    static SessionManager* Instance() { return instance.Get(); }

    void LogGameStarted(int lvl);
    void LogGameEnded(int lvl, bool didWin, int score);
    void OnLevelOrderValueFetchedCallbak();
    int GetLevelOrderIndex() const { return fetchedLevelOrderIndex; }
    void AdaptCameraToDevice();

    // The field of view for a screen of the given pixel size.
    float AdaptedFieldOfView(int screenWidth, int screenHeight) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    engine::Routine SceneTransition();

    static inline engine::Ref<SessionManager> instance;
    engine::ScopedSubscription levelOrderSubscription_;
};

}  // namespace vc::game
