#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "game/core/MonoSingleton.h"
#include "game/levels/LevelConfigs.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"

namespace vc::game {

class CameraController;
class PlayerController;

// Places each level's tornado, camera and ground from its record, and moves them from one
// level's record to the next when a level is finished.
class LevelTransitionController final : public MonoSingleton<LevelTransitionController> {
public:
    static inline engine::Notification<> ResetAll;
    // Raised when the level's set-up after the world's initial wait is done: loading is over.
    static inline engine::Notification<> OnLoadingFinished;
    // Raised when a transition has placed the next level and its play segment begins.
    static inline engine::Notification<> OnTransitionFinished;
    // Raised when a transition to the next level begins: the tornado stops reaching out.
    static inline engine::Notification<> OnTransitionStarted;
    // The tornado's object, which the level places and a transition moves and scales; the
    // tornado, which sits above the levels, hands it in while it is enabled.
    static inline engine::Ref<engine::GameObject> tornadoObject;

    // The shader value that places the ground's texture.
    static constexpr const char* kMainTexture = "_MainTex";

    // Chunks of the next level's district counted ahead per frame of a transition: a few tens of
    // microseconds at most, and a district of a thousand chunks within the first second.
    static constexpr int kChunksCountedAheadPerFrame = 24;

    // 1 / seconds: a transition lasts 1 / levelTransitionSpeed seconds of play.
    float levelTransitionSpeed = 0.5f;
    std::vector<LevelTranstionConfig> levelTranstionConfigs;
    LevelTranstionConfig currLevelConfig;

    // Looked up before the first frame; read again through the managers if gone.
    engine::Ref<PlayerController> _playerController;
    engine::Ref<CameraController> _cameraController;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    void Start() override;

    // The first record of the list for (level, world), or null.
    const LevelTranstionConfig* FindConfig(int level, int worldIndex) const;
    // The renderer of the scene object called `name`, or null (warned once per name).
    engine::MeshRenderer* FindGround(const std::string& name);

    void LoadWithoutTransition(int worldIndex, int targetLevel, bool fromSavedData);
    // Called when the world's initial wait ends: the level's set-up runs and the loading
    // bar is told that loading is done.
    void FinishedWorldLoading();
    void StartTransition(int currentWorldIndex, int targetWorldIndex, int levelIndex, int targetLevel);
    void ResetStats(const LevelTranstionConfig& target);

    bool IsTransitionRunning() const;
    bool IsCameraTransitionRunning() const;
    // Where a level is placed (with ResetAll): the camera's orbit values start over.
    void ResetCameraValues();

private:
    engine::Routine LevelTransition(LevelTranstionConfig current, LevelTranstionConfig target);
    engine::Routine CameraTransition();

    PlayerController* Player();
    CameraController* Camera();
    engine::Transform* PlayerHolder();
    // Progress of a transition after one frame; a speed that could never arrive ends it at once.
    static float Advance(float t, float speed);

    engine::RoutineHandle transitionHandle_;
    engine::RoutineHandle cameraTransitionHandle_;
    struct GroundEntry {
        engine::Ref<engine::MeshRenderer> renderer;
        // Set for a name looked for in vain, so the scene is searched and warned about once.
        bool warned = false;
    };
    std::unordered_map<std::string, GroundEntry> grounds_;
};

}  // namespace vc::game
