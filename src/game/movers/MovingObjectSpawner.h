#pragma once
#include <map>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "game/core/MonoSingleton.h"
#include "game/movers/MoverTypes.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"

namespace vc::game {

// Keeps a pool of copies of each kind of mover for the level in play and releases one every so
// often onto one of the level's routes. The air rush releases only flying kinds and speeds
// everything up; unlocked rare items add a flying object to every ordinary release.
class MovingObjectSpawner final : public MonoSingleton<MovingObjectSpawner> {
public:
    // An ordinary kind waits while more than this many of its copies are out.
    static constexpr int kMostOrdinaryOut = 10;
    // A walker brings up to this many more of its kind, one after another.
    static constexpr int kLongestWalkerChain = 10;
    // Outside the first world, one release in ten (draws 0..9 of 0..99) is enlarged further.
    static constexpr int kEnlargeDrawCount = 100;
    static constexpr int kEnlargeHighestDraw = 9;
    // Seconds between the walkers of one chain: drawn from this range.
    static constexpr float kShortestChainWait = 0.5f;
    static constexpr float kLongestChainWait = 1.5f;

    // Raised with the rush's length in seconds when an air rush starts, and when rare items are
    // unlocked: the reward options above show the option as active.
    static inline engine::Notification<float> OnRushStarted;
    static inline engine::Notification<> OnRareItemsUnlocked;

    int objPerType = 3;
    int maxObjPerType = 50;
    float spawnObjDelay = 1.0f;
    std::vector<MovingObjects> movingObjectsConfigs;
    // The ordinary templates of the level in play (not on air routes).
    std::vector<MovingObjectModel> movingObjectModel;
    std::vector<RoutConfig> routConfigs;
    int initSpawnCount = 10;
    float rushTime = 60.0f;
    float rushTimerMultiplier = 1.0f;
    float rushSpeedMultiplier = 1.0f;
    float currRushSpeedMultiplier = 1.0f;
    float currRushTimerMultiplier = 1.0f;
    // The next route of each route kind; not reset when a level is set up.
    int currHumanIndex = 0;
    int currVehiclesIndex = 0;
    int currAirRushIndex = 0;
    float spawnObjTimer = 0.0f;
    engine::Ref<engine::GameObject> currentMovingObjHolder;
    std::map<OjectType, std::vector<MovingObjectModel>> spawnedObjs;
    std::map<RouteType, std::vector<RoutConfig>> routeConfigsPerType;
    // The level's templates on air routes: the flying kinds.
    std::vector<MovingObjectModel> airRushMovingObjectModels;
    bool isOnRushMode = false;
    bool rareItemsUnlocked = false;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    // Hears the level's set-up and the start of a transition.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Builds the pools of level `currGameLevel` of world `worldIndex` and makes the first releases.
    void InitMovingObj(int currGameLevel, int worldIndex);
    // Switches every level's movers off; none is current until the next set-up.
    void SetOffAllMovingObjs();
    void StartRush();
    void UnlockRareItems();

    // A copy of `type` from its pool at local position `atPos`, world rotation `rot` (Euler
    // degrees) and scale `scaleMultiplier`, switched on; none without a holder, a pool, or room.
    std::optional<MovingObjectModel> RequestMovingObj(OjectType type, glm::vec3 atPos, glm::vec3 rot,
                                                      float scaleMultiplier);
    // Releases one object of the template's kind onto the next route of its route kind.
    void SpawnMovingObj(const MovingObjectModel& baseObj, int timesCalled);
    void SpawnInitObjects();

    // The copies of `type` switched on now.
    int ActiveCount(OjectType type) const;

private:
    // The release made every frame of play.
    void ReleaseStep();
    int& RouteIndexOf(RouteType type);
    void ReleaseRandom(const std::vector<MovingObjectModel>& templates);
    engine::Routine NextWalker(MovingObjectModel baseObj, int timesCalled);
    engine::Routine Rush();
    void StopWalkerChains();

    int worldIndex_ = 0;
    std::vector<engine::RoutineHandle> walkerChains_;
    std::vector<engine::ScopedSubscription> subscriptions_;
};

}  // namespace vc::game
