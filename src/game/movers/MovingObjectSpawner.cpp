/*
 * Builds pools of switched-off copies when a level is set up, then releases them onto routes while
 * the game is in its started state. Update feeds a timer; once it passes the delay, a random
 * template goes to SpawnMovingObj, which takes a copy from RequestMovingObj, gives it the next
 * route and a scale, and hands it to its MovingObjectController. Creature releases also start a
 * chain of delayed followers. Everything depends on the current holder: a set-up must assign it
 * before the first release, and a transition clears it, after which requests yield nothing.
 */
#include "game/movers/MovingObjectSpawner.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/core/GameManager.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/movers/MovingObjectController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace vc::game {
namespace {

// A pooled copy of a template: the record keeps the copy and what its releases need.
MovingObjectModel PoolRecord(const MovingObjectModel& model, engine::GameObject* copy) {
    // The record keeps the template's kind, scales and speed but drops the recipe, so new copies
    // are made from templates only.
    MovingObjectModel record = model;
    record.prefab = {};
    record.obj = copy;
    return record;
}

engine::GameObject* MakeCopy(const MovingObjectModel& model, engine::Transform& holder) {
    engine::GameObject* copy = engine::Instantiate(model.prefab, &holder);
    // Being switched off is what marks a copy as free to RequestMovingObj.
    if (copy != nullptr) copy->SetActive(false);
    return copy;
}

}  // namespace

void MovingObjectSpawner::OnEnable() {
    subscriptions_.push_back(
        LevelManager::OnMovingObjectsSetUp.AddScoped([this](int level, int world) { InitMovingObj(level, world); }));
    subscriptions_.push_back(
        LevelTransitionController::OnTransitionStarted.AddScoped([this] { SetOffAllMovingObjs(); }));
}

// Dropping the scoped subscriptions ends them, so enabling the spawner again does not make it hear
// each event twice.
void MovingObjectSpawner::OnDisable() { subscriptions_.clear(); }

void MovingObjectSpawner::Update() {
    const GameManager* game = GameManager::Existing();
    if (game == nullptr || game->gameState != GameState::Started) return;
    ReleaseStep();
}

void MovingObjectSpawner::InitMovingObj(int currGameLevel, int worldIndex) {
    const auto entry = std::find_if(
        movingObjectsConfigs.begin(), movingObjectsConfigs.end(),
        [&](const MovingObjects& e) { return e.gameLevel == currGameLevel && e.worldIndex == worldIndex; });
    // A level without an entry returns before anything is touched, so the earlier pools and chains
    // stay as they were.
    if (entry == movingObjectsConfigs.end()) return;
    worldIndex_ = worldIndex;
    // The walkers still due belong to the pools this set-up replaces.
    StopWalkerChains();

    if (entry->holder == nullptr) {
        entry->holder = engine::GameObject::Create(fmt::format("MovingObjectLevel_{0}", currGameLevel), &transform());
    }
    engine::GameObject& holder = *entry->holder;
    // The copies of an earlier set-up of this level are no longer used.
    for (engine::Transform* child : holder.transform().Children()) engine::Object::Destroy(&child->gameObject());
    holder.transform().localEulerAngles = entry->holderRotation;
    holder.SetActive(true);
    // Needed before SpawnInitObjects below, since RequestMovingObj returns nothing without a
    // current holder.
    currentMovingObjHolder = &holder;
    holder.transform().localPosition = glm::vec3(0.0f);

    isOnRushMode = false;
    rareItemsUnlocked = false;
    routConfigs = entry->routesConfig;
    routeConfigsPerType.clear();
    // Routes keep their configured order within each kind, and the route counters index these
    // per-kind lists, not `routConfigs`.
    for (const RoutConfig& route : routConfigs) routeConfigsPerType[route.routeType].push_back(route);

    spawnedObjs.clear();
    airRushMovingObjectModels.clear();
    movingObjectModel.clear();
    for (const MovingObjectModel& model : entry->movingObjectModels) {
        // Pools are keyed by kind, so the first template of a kind wins.
        if (spawnedObjs.contains(model.objType)) {
            engine::Log::Error(
                fmt::format("Level {} of world {} has a second template of mover kind {}; it is left out",
                            currGameLevel, worldIndex, static_cast<int>(model.objType)));
            continue;
        }
        std::vector<MovingObjectModel>& pool = spawnedObjs[model.objType];
        for (int i = 0; i < objPerType; ++i) {
            if (engine::GameObject* copy = MakeCopy(model, holder.transform())) pool.push_back(PoolRecord(model, copy));
        }
        // The split goes by route, while RequestMovingObj picks the list by IsFlyingType. A pool
        // can therefore grow only if flying kinds use air routes and the others do not.
        if (model.routeType == RouteType::AirRoute) {
            airRushMovingObjectModels.push_back(model);
        } else {
            movingObjectModel.push_back(model);
        }
    }
    SpawnInitObjects();
}

void MovingObjectSpawner::SetOffAllMovingObjs() {
    StopWalkerChains();
    for (MovingObjects& entry : movingObjectsConfigs) {
        // Switching the holder off makes its copies inactive in the hierarchy without changing
        // their own switches.
        if (engine::GameObject* holder = entry.holder.Get()) holder->SetActive(false);
    }
    currentMovingObjHolder = nullptr;
}

void MovingObjectSpawner::ReleaseStep() {
    // The multiplier scales the clock, not the delay: with a delay of 1 second and a multiplier of
    // 2, a release falls due after about half a second.
    spawnObjTimer += engine::Time::deltaTime() * currRushTimerMultiplier;
    if (!(spawnObjTimer > spawnObjDelay) || routConfigs.empty()) return;
    if (isOnRushMode) {
        ReleaseRandom(airRushMovingObjectModels);
        return;
    }
    if (rareItemsUnlocked) ReleaseRandom(airRushMovingObjectModels);
    // The delay was tested once above, so the timer reset by a rare release does not hold this one
    // back.
    ReleaseRandom(movingObjectModel);
}

void MovingObjectSpawner::ReleaseRandom(const std::vector<MovingObjectModel>& templates) {
    if (templates.empty()) return;
    // The upper bound is exclusive: three templates give 0, 1 or 2.
    const auto pick = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(templates.size())));
    SpawnMovingObj(templates[pick], 0);
}

void MovingObjectSpawner::SpawnInitObjects() {
    // Up to this many releases: a pick whose kind is already at its limit is skipped, not drawn
    // again.
    for (int i = 0; i < initSpawnCount; ++i) ReleaseRandom(movingObjectModel);
}

int MovingObjectSpawner::ActiveCount(OjectType type) const {
    const auto pool = spawnedObjs.find(type);
    if (pool == spawnedObjs.end()) return 0;
    return static_cast<int>(std::count_if(pool->second.begin(), pool->second.end(), [](const MovingObjectModel& m) {
        return m.obj != nullptr && m.obj->ActiveInHierarchy();
    }));
}

// Returns a reference so that SpawnMovingObj can advance the counter in place.
int& MovingObjectSpawner::RouteIndexOf(RouteType type) {
    switch (type) {
        case RouteType::VehicleRoute: return currVehiclesIndex;
        case RouteType::CreatureRoute: return currHumanIndex;
        case RouteType::AirRoute: return currAirRushIndex;
    }
    return currVehiclesIndex;
}

// `timesCalled` is the position in a walker chain, 0 for a release that starts one. A release that
// gets a copy but no route leaves it switched on at the holder's origin, without scale or
// movement.
void MovingObjectSpawner::SpawnMovingObj(const MovingObjectModel& baseObj, int timesCalled) {
    if (!baseObj.prefab.IsValid()) return;
    // The timer is left as it is, so the next frame tries again.
    if (baseObj.routeType != RouteType::AirRoute && ActiveCount(baseObj.objType) > kMostOrdinaryOut) return;
    // Reset before the request, so a full pool costs a whole delay instead of being retried every
    // frame.
    spawnObjTimer = 0.0f;
    const std::optional<MovingObjectModel> pooled =
        RequestMovingObj(baseObj.objType, glm::vec3(0.0f), glm::vec3(0.0f), 1.0f);
    if (!pooled) return;
    engine::GameObject& copy = *pooled->obj;

    int& routeIndex = RouteIndexOf(baseObj.routeType);
    const auto routes = routeConfigsPerType.find(baseObj.routeType);
    const int routeCount = routes == routeConfigsPerType.end() ? 0 : static_cast<int>(routes->second.size());
    if (routeIndex >= routeCount || routeIndex < 0) {
        // No route of this kind, or the index an earlier level left points past this level's:
        // the copy stands at the holder's origin and the next release starts the turn again.
        routeIndex = 0;
        return;
    }
    const RoutConfig& route = routes->second[static_cast<std::size_t>(routeIndex)];
    // With three routes the turn runs 0, 1, 2, 0.
    routeIndex = routeIndex + 1 < routeCount ? routeIndex + 1 : 0;

    copy.SetLayer(baseObj.objectLayer);
    float scale = engine::Random::Range(pooled->objectMinScale, pooled->objectMaxScale);
    // With scales from 1 to 1.5, a first draw of 1.2 can be multiplied by up to 1.5, giving 1.8,
    // so an enlarged copy may exceed the maximum scale.
    if (worldIndex_ != 0 && engine::Random::Range(0, kEnlargeDrawCount) <= kEnlargeHighestDraw) {
        scale *= engine::Random::Range(1.0f, pooled->objectMaxScale);
    }
    copy.transform().localScale = glm::vec3(scale);

    if (auto* mover = copy.GetComponent<MovingObjectController>()) {
        mover->ChangeObjectPosition(copy, route.routPoints, baseObj.movingSpeed, baseObj.randomPosRadius,
                                    route.canReverseRoute);
    }
    // Calls 0 to 9 each start a follower and call 10 does not, which makes ten followers after the
    // first walker.
    if (timesCalled <= kLongestWalkerChain - 1 && baseObj.routeType == RouteType::CreatureRoute) {
        // Forgets chains that have finished, so the list does not grow with every walker released.
        std::erase_if(walkerChains_,
                      [](engine::RoutineHandle h) { return !engine::Engine::Current().Routines().IsRunning(h); });
        walkerChains_.push_back(StartCoroutine(NextWalker(baseObj, timesCalled + 1)));
    }
}

// The template is taken by value because a set-up may clear the template lists while this routine
// waits.
engine::Routine MovingObjectSpawner::NextWalker(MovingObjectModel baseObj, int timesCalled) {
    co_await engine::WaitForSeconds{engine::Random::Range(kShortestChainWait, kLongestChainWait)};
    SpawnMovingObj(baseObj, timesCalled);
}

void MovingObjectSpawner::StopWalkerChains() {
    for (engine::RoutineHandle chain : walkerChains_) StopCoroutine(chain);
    walkerChains_.clear();
}

// Takes the first switched-off copy in the pool, and makes a new one from the kind's template only
// when all are out and the pool is below `maxObjPerType`.
std::optional<MovingObjectModel> MovingObjectSpawner::RequestMovingObj(OjectType type, glm::vec3 atPos, glm::vec3 rot,
                                                                       float scaleMultiplier) {
    engine::GameObject* holder = currentMovingObjHolder.Get();
    if (holder == nullptr) return std::nullopt;
    const auto found = spawnedObjs.find(type);
    if (found == spawnedObjs.end()) return std::nullopt;
    std::vector<MovingObjectModel>& pool = found->second;
    // A copy destroyed by other code is no longer in the pool.
    std::erase_if(pool, [](const MovingObjectModel& m) { return m.obj == nullptr; });

    const MovingObjectModel* chosen = nullptr;
    for (const MovingObjectModel& record : pool) {
        if (!record.obj->ActiveInHierarchy()) {
            chosen = &record;
            break;
        }
    }
    if (chosen == nullptr) {
        if (static_cast<int>(pool.size()) >= maxObjPerType) return std::nullopt;
        const std::vector<MovingObjectModel>& templates =
            IsFlyingType(type) ? airRushMovingObjectModels : movingObjectModel;
        const auto model = std::find_if(templates.begin(), templates.end(),
                                        [type](const MovingObjectModel& m) { return m.objType == type; });
        if (model == templates.end()) return std::nullopt;
        engine::GameObject* copy = MakeCopy(*model, holder->transform());
        if (copy == nullptr) return std::nullopt;
        pool.push_back(PoolRecord(*model, copy));
        // Taken after push_back, since growing the vector can move its records.
        chosen = &pool.back();
    }
    engine::GameObject& copy = *chosen->obj;
    copy.transform().localPosition = atPos;
    copy.transform().localScale = glm::vec3(scaleMultiplier);
    copy.transform().SetRotation(engine::EulerToQuat(rot));
    // Switched on last, so components that react to being enabled find the copy already placed.
    copy.SetActive(true);
    // Returned by value, so the caller's record survives later growth of the pool.
    return *chosen;
}

void MovingObjectSpawner::StartRush() {
    // A call during a rush neither lengthens it nor raises the event again.
    if (isOnRushMode) return;
    isOnRushMode = true;
    OnRushStarted.Raise(rushTime);
    StartCoroutine(Rush());
}

engine::Routine MovingObjectSpawner::Rush() {
    // Movers read this factor every frame through SpeedFactor, so those already on a route change
    // pace as well, both now and when the rush ends.
    currRushSpeedMultiplier = rushSpeedMultiplier;
    currRushTimerMultiplier = rushTimerMultiplier;
    co_await engine::WaitForSeconds{rushTime};
    currRushSpeedMultiplier = 1.0f;
    currRushTimerMultiplier = 1.0f;
    isOnRushMode = false;
}

void MovingObjectSpawner::UnlockRareItems() {
    // Raised once per unlocking; the next set-up clears the flag and makes it possible again.
    if (rareItemsUnlocked) return;
    rareItemsUnlocked = true;
    OnRareItemsUnlocked.Raise();
}

}  // namespace vc::game
