/*
 * Sets up a running game with a mover spawner and gives tests the pieces to feed it: prefabs,
 * templates, routes and level entries. A test fills the spawner's configuration with `AddLevel`,
 * releases movers by kind with `Release`, advances time in frames, and then inspects the pools
 * through `PoolSize` and `ActiveCopies`. The random seed is fixed at set-up, so a run can be
 * repeated.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/core/GameManager.h"
#include "game/movers/MovingObjectController.h"
#include "game/movers/MovingObjectSpawner.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/BoxModel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::game::test {

// The game in play (state Started) with a spawner, on a fixed frame time of 1/60 s.
class MoversTest : public ::testing::Test {
protected:
    // The two indexes differ, so a test can tell a change to the painted box from one to the trim.
    static constexpr int kPaint = 3;
    static constexpr int kTrim = 5;

    void SetUp() override {
        // The data path and the store are in place before the engine exists, so components find
        // them from their first frame on.
        engine::Application::SetPersistentDataPath(folder.path());
        engine::AppPrefs::OpenAt(folder.path());
        engineInstance = std::make_unique<engine::Engine>();
        engine::Random::InitState(2024);
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        spawner = engine::GameObject::Create("MovingObjectSpawner")->AddComponent<MovingObjectSpawner>();
        // Releases come only from the tests' own calls unless a test shortens this.
        spawner->spawnObjDelay = 1.0e9f;
        RunFrames(1);
        // Set after the first frame, so the components have already started when play begins.
        game->gameState = GameState::Started;
    }

    void TearDown() override {
        // The engine goes first, while the store is still open for whatever its objects do as they
        // are destroyed.
        engineInstance.reset();
        engine::AppPrefs::Close();
    }

    // A mover as the scene builds one: the controller on the root, the model (a painted box and
    // a trim box) as its first child.
    static engine::Prefab MoverPrefab(const std::string& name) {
        // The function runs on the root of each copy, so every mover points at its own model and
        // not at one shared between copies.
        return engine::Prefab{name, [](engine::GameObject& root) {
                                  auto* mover = root.AddComponent<MovingObjectController>();
                                  engine::GameObject* model = engine::GameObject::Create("model", &root.transform());
                                  auto* paint = model->AddComponent<engine::BoxModel>();
                                  paint->materialIndex = kPaint;
                                  auto* trim = model->AddComponent<engine::BoxModel>();
                                  trim->materialIndex = kTrim;
                                  mover->objRend = model;
                                  // Matches the painted box's material index, which ties the mover
                                  // to that box and not to the trim.
                                  mover->matIndex = kPaint;
                              }};
    }

    static MovingObjectModel Template(OjectType type, RouteType route, float speed = 2.0f) {
        MovingObjectModel model;
        model.prefab = MoverPrefab("Mover " + std::to_string(static_cast<int>(type)));
        model.objType = type;
        model.routeType = route;
        model.movingSpeed = speed;
        return model;
    }

    static RoutConfig Route(RouteType type, std::vector<glm::vec3> points, bool reverse = false) {
        RoutConfig route;
        route.routeType = type;
        route.routPoints = std::move(points);
        route.canReverseRoute = reverse;
        return route;
    }

    // A straight route of kind `type` starting at (x, 0, 0).
    static RoutConfig LineFrom(RouteType type, float x) {
        // The differing x lets a test tell from a mover's position which route it was put on.
        return Route(type, {glm::vec3(x, 0.0f, 0.0f), glm::vec3(x, 0.0f, 100.0f)});
    }

    // One level's set-up, added to the spawner's list.
    MovingObjects& AddLevel(int world, int level, std::vector<RoutConfig> routes,
                            std::vector<MovingObjectModel> templates) {
        MovingObjects entry;
        entry.worldIndex = world;
        entry.gameLevel = level;
        entry.routesConfig = std::move(routes);
        entry.movingObjectModels = std::move(templates);
        spawner->movingObjectsConfigs.push_back(std::move(entry));
        // The next call may move the list's entries, so finish with this reference before adding
        // another level.
        return spawner->movingObjectsConfigs.back();
    }

    // Searches the spawner's working lists, not the level entries, so a level just added is not
    // found until the spawner has taken it up. The ordinary templates come first and win over an
    // air rush one of the same kind.
    const MovingObjectModel& TemplateOf(OjectType type) const {
        for (const MovingObjectModel& model : spawner->movingObjectModel) {
            if (model.objType == type) return model;
        }
        for (const MovingObjectModel& model : spawner->airRushMovingObjectModels) {
            if (model.objType == type) return model;
        }
        // The failure is recorded without stopping the test, and the first ordinary template
        // stands in as the result, so that list must not be empty.
        ADD_FAILURE() << "no template of kind " << static_cast<int>(type);
        return spawner->movingObjectModel.front();
    }

    void Release(OjectType type, int times = 1) {
        // Goes straight to the spawner, so the long delay set at start-up does not hold it back.
        for (int i = 0; i < times; ++i) spawner->SpawnMovingObj(TemplateOf(type), 0);
    }

    // Counts the copies in the pool whether they are active or not; a kind with no pool gives 0.
    int PoolSize(OjectType type) const {
        const auto pool = spawner->spawnedObjs.find(type);
        return pool == spawner->spawnedObjs.end() ? 0 : static_cast<int>(pool->second.size());
    }

    std::vector<engine::GameObject*> ActiveCopies(OjectType type) const {
        std::vector<engine::GameObject*> active;
        const auto pool = spawner->spawnedObjs.find(type);
        if (pool == spawner->spawnedObjs.end()) return active;
        for (const MovingObjectModel& record : pool->second) {
            // A record may have lost its object or hold one that is switched off, itself or
            // through a parent; both are left out.
            if (record.obj != nullptr && record.obj->ActiveInHierarchy()) active.push_back(record.obj.Get());
        }
        return active;
    }

    void RunFrames(int count, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) engineInstance->Frame(dt);
    }
    // Rounds to the nearest frame, so half a second is 30 frames and a product slightly under a
    // whole number does not lose one.
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(std::lround(seconds * 60.0))); }

    // Declared before the engine, so the folder outlives it even if the tear-down is skipped.
    vc::test::TempFolder folder;
    vc::test::LogCapture log;
    std::unique_ptr<engine::Engine> engineInstance;
    // Both belong to the engine's scene and are dead once the tear-down has reset it.
    GameManager* game = nullptr;
    MovingObjectSpawner* spawner = nullptr;
};

}  // namespace vc::game::test
