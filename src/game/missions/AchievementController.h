#pragma once
#include <vector>

#include "game/core/MonoSingleton.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Object.h"

namespace vc::game {

class AchievementManager;

// The one entry point the rest of the game uses to report progress and to collect. It hears the
// progress the game below raises and forwards it; every operation does nothing while the
// manager's status is off.
class AchievementController final : public MonoSingleton<AchievementController> {
public:
    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnAchievementPorgressionChange(int achievementID);
    void OnAchievementCollect(int achievementID);
    void OnMissionCollect(int achievementID);
    void OnMissionChange();

private:
    // The manager, when its status lets anything through.
    AchievementManager* ActiveManager();

    engine::Ref<AchievementManager> manager_;
    std::vector<engine::ScopedSubscription> subscriptions_;
};

}  // namespace vc::game
