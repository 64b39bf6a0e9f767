#pragma once
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"

namespace vc::game {

// The kinds of things that move about a level. 11 to 15 are the flying kinds.
enum class OjectType {
    Human_1 = 0,
    Human_2 = 1,
    Alien_1 = 2,
    Alien_2 = 3,
    Alien_3 = 4,
    Car_1 = 5,
    Car_2 = 6,
    Truck_1 = 7,
    Bus_1 = 8,
    Alien_4 = 9,
    Tractor = 10,
    AirRush_1 = 11,
    AirRush_2 = 12,
    AirRush_3 = 13,
    AirRush_4 = 14,
    AirRush_5 = 15,
};

inline constexpr int kOjectTypeCount = 16;

inline bool IsFlyingType(OjectType type) { return static_cast<int>(type) >= static_cast<int>(OjectType::AirRush_1); }

// Which routes a kind uses.
enum class RouteType {
    VehicleRoute = 0,
    CreatureRoute = 1,
    AirRoute = 2,
};

// One route of a level: points local to the level's holder; a mover starts at the first.
struct RoutConfig {
    RouteType routeType = RouteType::VehicleRoute;
    std::vector<glm::vec3> routPoints;
    // Drawing aids of the level editor; the game never reads them.
    glm::vec4 gizmosColor{1.0f};
    bool showGizmos = false;
    float pointsScale = 1.0f;
    // After the last point the route is run backwards, and so on alternately.
    bool canReverseRoute = false;
};

// A template of one kind of mover, or the record of one pooled copy of it.
struct MovingObjectModel {
    // The template's recipe; copies are made from it.
    engine::Prefab prefab;
    // The pooled copy this record keeps; empty on a template.
    engine::Ref<engine::GameObject> obj;
    // The layer a released copy gets.
    int objectLayer = 14;
    OjectType objType = OjectType::Human_1;
    RouteType routeType = RouteType::CreatureRoute;
    float objectMinScale = 1.0f;
    float objectMaxScale = 1.0f;
    // Units per second.
    float movingSpeed = 1.0f;
    // Handed to the mover, which does not use it for the path.
    float randomPosRadius = 0.0f;
};

// What moves in one level of one world.
struct MovingObjects {
    int worldIndex = 0;
    int gameLevel = 0;
    // Made on first use, under the spawner.
    engine::Ref<engine::GameObject> holder;
    glm::vec3 holderPosition{0.0f};
    // Euler degrees.
    glm::vec3 holderRotation{0.0f};
    std::vector<RoutConfig> routesConfig;
    std::vector<MovingObjectModel> movingObjectModels;
};

}  // namespace vc::game
