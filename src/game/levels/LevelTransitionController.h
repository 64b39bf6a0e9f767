#pragma once
#include <vector>

#include "game/core/MonoSingleton.h"
#include "game/levels/LevelConfigs.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"

namespace vc::game {

// Places each level's tornado, camera and ground from its record, and moves them from one
// level's record to the next when a level is finished.
class LevelTransitionController final : public MonoSingleton<LevelTransitionController> {
public:
    static inline engine::Notification<> ResetAll;

    // 1 / seconds: a transition lasts 1 / levelTransitionSpeed seconds of play.
    float levelTransitionSpeed = 0.5f;
    std::vector<LevelTranstionConfig> levelTranstionConfigs;
    LevelTranstionConfig currLevelConfig;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    // The first record of the list for (level, world), or null.
    const LevelTranstionConfig* FindConfig(int level, int worldIndex) const;

    void LoadWithoutTransition(int worldIndex, int targetLevel, bool fromSavedData);
    // Called when the world's initial wait ends: the level's set-up runs and the loading
    // bar is told that loading is done.
    void FinishedWorldLoading();
    void StartTransition(int currentWorldIndex, int targetWorldIndex, int levelIndex, int targetLevel);
    void ResetStats(const LevelTranstionConfig& target);

    bool IsTransitionRunning() const;

private:
    engine::Routine LevelTransition(LevelTranstionConfig current, LevelTranstionConfig target);
    engine::Transform* PlayerHolder() const;

    engine::RoutineHandle transitionHandle_;
};

}  // namespace vc::game
