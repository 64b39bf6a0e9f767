/*
 * Hands the game's spawner and park creatures their set-up for each level, as prefabs: recipes
 * that make a mover or creature when they are run. BuildMovers walks the levels, keeps the routes
 * that lead somewhere and then the kinds of the level's world that have such a route. FindLook
 * resolves a model name, and MoverPrefab or CreaturePrefab joins the result with the kind's
 * tuning. Both recipes go through BuildBody, which puts the boxes under the root and measures them
 * with WalkBoxes to size the root's collider.
 */
#include "scenes/MoverScene.h"

#include <set>

#include <fmt/format.h>

#include "game/movers/AnimalController.h"
#include "game/movers/MovingObjectController.h"
#include "game/movers/MovingObjectSpawner.h"
#include "game/movers/ParkCreatures.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/BoxModel.h"
#include "platform/engine/Log.h"
#include "scenes/GameContent.h"

namespace vc::scenes {
namespace {

// A model's look, and which of its box materials a mover repaints.
struct ModelLook {
    engine::Prefab prefab;
    // The model's recipe makes its own first child; a prop's boxes go under one made for them.
    bool makesFirstChild = false;
    // Stays -1 for a prop, since FindLook takes these indices only from a model's info.
    int paintIndex = -1;
    int skinIndex = -1;
};

ModelLook FindLook(const GameContent& content, const std::string& name) {
    ModelLook look;
    // Models are searched before props, so a name found in both gives the model.
    if (std::optional<engine::Prefab> model = content.models.Find(name)) {
        look.prefab = *model;
        look.makesFirstChild = true;
        if (std::optional<ModelInfo> info = content.models.FindInfo(name)) {
            look.paintIndex = info->paintIndex;
            look.skinIndex = info->skinIndex;
        }
    } else if (std::optional<engine::Prefab> prop = content.props.Find(name)) {
        look.prefab = *prop;
    }
    return look;
}

// Grows `low` and `high`, in the root's own space, to take in the boxes of `object` and everything
// below it. The three results are carried through the recursion, so the caller must pass `any` as
// false at the start.
void WalkBoxes(engine::GameObject& object, const engine::Transform& root, glm::vec3& low, glm::vec3& high, bool& any) {
    for (const engine::BoxModel* box : object.GetComponents<engine::BoxModel>()) {
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of `corner` choose the side on x, y and z: corner 5 is binary 101,
            // giving (0.5, -0.5, 0.5), so a box of size (2, 4, 6) is sampled at its offset plus
            // (1, -2, 3). All eight are needed because under a turned child any corner may be the
            // outermost.
            const glm::vec3 sign((corner & 1) != 0 ? 0.5f : -0.5f, (corner & 2) != 0 ? 0.5f : -0.5f,
                                 (corner & 4) != 0 ? 0.5f : -0.5f);
            // Going out to world space and back through the root cancels the root's own placement,
            // so the bounds come out the same wherever it stands.
            const glm::vec3 local =
                root.InverseTransformPoint(object.transform().TransformPoint(box->offset + sign * box->size));
            // The first corner replaces the starting zeros; taking the minimum with them would
            // stretch the bounds to the root's origin even when no box reaches it.
            low = any ? glm::min(low, local) : local;
            high = any ? glm::max(high, local) : local;
            any = true;
        }
    }
    for (engine::Transform* child : object.transform().Children()) WalkBoxes(child->gameObject(), root, low, high, any);
}

// The model under `root` as its first child, with no shape of its own: the root's one box
// around the whole model is what the tornado's trigger meets.
engine::GameObject& BuildBody(engine::GameObject& root, const ModelLook& look) {
    engine::GameObject* body = nullptr;
    if (look.makesFirstChild) {
        look.prefab.build(root);
        // Child 0 is the recipe's own only because the root has no children before this; both
        // callers have added just a component by then.
        body = &root.transform().GetChild(0)->gameObject();
    } else {
        body = engine::GameObject::Create("model", &root.transform());
        look.prefab.build(*body);
        // A prop's recipe adds a collider around its boxes, which would be a second shape beside
        // the one the root gets below.
        for (engine::Collider* shape : body->GetComponents<engine::Collider>()) engine::Object::DestroyImmediate(shape);
        // The prop's recipe also put the body on the catchable layer; here the root is what
        // carries the layer.
        body->SetLayer(0);
    }
    glm::vec3 low(0.0f);
    glm::vec3 high(0.0f);
    bool any = false;
    // Has to run after the body is built, since it measures the boxes that exist at this moment.
    WalkBoxes(root, root.transform(), low, high, any);
    auto* shape = root.AddComponent<engine::BoxCollider>();
    shape->center = (low + high) * 0.5f;
    // The floor keeps a flat model from getting a collider without thickness: a height of 0.02
    // becomes 0.1. With no boxes at all the bounds stay zero and the collider is a 0.1 cube at the
    // root's origin.
    shape->size = glm::max(high - low, glm::vec3(0.1f));
    return *body;
}

engine::Prefab MoverPrefab(const MoverTemplate& kind, const ModelLook& look) {
    // `kind` and `look` are captured by value because the recipe can run long after BuildMovers
    // has returned, when the look it was given no longer exists.
    return engine::Prefab{kind.model, [kind, look](engine::GameObject& root) {
                              // The mover first: the tornado reads the first behaviour it finds.
                              auto* mover = root.AddComponent<game::MovingObjectController>();
                              mover->achievementIdentification = kind.achievementId;
                              mover->doRandomColor = kind.doRandomColor;
                              mover->matIndex = look.paintIndex;
                              mover->skinIndex = look.skinIndex;
                              mover->objRend = &BuildBody(root, look);
                              root.SetLayer(kind.layer);
                          }};
}

engine::Prefab CreaturePrefab(const CreatureTemplate& kind, const ModelLook& look) {
    return engine::Prefab{kind.model, [kind, look](engine::GameObject& root) {
                              auto* animal = root.AddComponent<game::AnimalController>();
                              animal->achievementIdentification = kind.achievementId;
                              animal->moveSpeed = kind.moveSpeed;
                              animal->moveRadius = kind.moveRadius;
                              BuildBody(root, look);
                              // Creature templates have no layer setting, so all of them use the
                              // catchable one.
                              root.SetLayer(game::MovingObjectController::kCatchableLayer);
                          }};
}

// A route a mover can follow: two points or more, and some way to go.
bool IsFollowable(const game::RoutConfig& route) {
    // Starting at 1 means a route of no points or one point never enters the loop and is refused.
    // Steps are judged singly, not added up: points at x = 0, 0.08 and 0.16 make two steps of
    // 0.08, and the route counts as going nowhere.
    for (std::size_t i = 1; i < route.routPoints.size(); ++i) {
        if (glm::distance(route.routPoints[i - 1], route.routPoints[i]) > 0.1f) return true;
    }
    return false;
}

}  // namespace

void BuildMovers(const GameContent& content) {
    auto* spawner = engine::GameObject::Create("MovingObjectSpawner")->AddComponent<game::MovingObjectSpawner>();
    const SpawnerSettings& settings = content.movers.spawner;
    spawner->objPerType = settings.objPerType;
    spawner->maxObjPerType = settings.maxObjPerType;
    spawner->spawnObjDelay = settings.spawnObjDelay;
    spawner->initSpawnCount = settings.initSpawnCount;
    spawner->rushTime = settings.rushTime;
    spawner->rushTimerMultiplier = settings.rushTimerMultiplier;
    spawner->rushSpeedMultiplier = settings.rushSpeedMultiplier;
    auto* parks = engine::GameObject::Create("ParkCreatures")->AddComponent<game::ParkCreatures>();

    for (const LevelRoutes& level : content.levelRoutes) {
        // The world index is used as a position in the list just below, so a level whose world has
        // no entry is skipped whole.
        if (level.worldIndex < 0 || level.worldIndex >= static_cast<int>(content.movers.worlds.size())) continue;
        const WorldMovers& world = content.movers.worlds[static_cast<std::size_t>(level.worldIndex)];
        game::MovingObjects entry;
        entry.worldIndex = level.worldIndex;
        entry.gameLevel = level.level;
        // Collects the route types that survive the check below. A type whose routes were all left
        // out is missing here, and its kinds are dropped with it.
        std::set<game::RouteType> kinds;
        for (const game::RoutConfig& route : level.routes) {
            if (!IsFollowable(route)) {
                engine::Log::Warning(fmt::format("A route of level {} of world {} goes nowhere; it is left out",
                                                 level.level, level.worldIndex));
                continue;
            }
            entry.routesConfig.push_back(route);
            kinds.insert(route.routeType);
        }
        // A kind without a route of its own in this level would only stand at the origin.
        for (const MoverTemplate& kind : world.movers) {
            if (!kinds.contains(kind.routeType)) continue;
            game::MovingObjectModel model;
            model.prefab = MoverPrefab(kind, FindLook(content, kind.model));
            model.objectLayer = kind.layer;
            model.objType = kind.objType;
            model.routeType = kind.routeType;
            model.objectMinScale = kind.minScale;
            model.objectMaxScale = kind.maxScale;
            model.movingSpeed = kind.speed;
            entry.movingObjectModels.push_back(std::move(model));
        }
        // The entry is stored even if no route or kind was kept, and before the test below, so a
        // level without creatures still has its movers.
        spawner->movingObjectsConfigs.push_back(std::move(entry));

        // This ends the turn for the level: work added further down would not run for levels
        // lacking spots or creatures.
        if (level.creatureSpots.empty() || world.creatures.empty()) continue;
        game::LevelCreatures creatures;
        creatures.worldIndex = level.worldIndex;
        creatures.gameLevel = level.level;
        creatures.creatureSpots = level.creatureSpots;
        for (const CreatureTemplate& kind : world.creatures) {
            creatures.creatures.push_back(CreaturePrefab(kind, FindLook(content, kind.model)));
        }
        parks->levels.push_back(std::move(creatures));
    }
}

}  // namespace vc::scenes
