#pragma once
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "game/tornado/LevelBasedTornadoConfig.h"
#include "game/tornado/ObjectIdentification.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"

namespace vc::engine {
class GameObject;
}

namespace vc::game {

// Where the swap looks for an old voxel to give its place to a newcomer: it runs only with more
// than `minimumInFlight` objects in flight, and picks the first voxel from a random start in
// [startFrom, startBelow) up to (not including) `pickBelow`, among the objects in arrival order.
struct VoxelSwapWindow {
    int minimumInFlight = 200;
    int startFrom = 20;
    int startBelow = 150;
    int pickBelow = 180;
};

// Every object in flight into the funnel, by the instance id of its scene object, with its
// flight routine; the thinning of newcomers when the funnel is crowded; the pick of the swap;
// and the speeds a flight moves at.
class TornadoFlights {
public:
    // Thinning holds a voxel back above this draw, a whole chunk above the second.
    static constexpr int kVoxelHoldBackDraw = 9;
    static constexpr int kChunkHoldBackDraw = 3;

    // The old voxel a swap takes out of the funnel, and its flight routine to kill.
    struct SwapPick {
        int objectInstance = 0;
        engine::RoutineHandle flight;
    };

    explicit TornadoFlights(const LevelBasedTornadoConfig& tuning) : tuning_(tuning) {}

    std::unordered_map<int, engine::Ref<engine::GameObject>> inTornadoObjsTransform;
    std::vector<ObjectIdentification> instanceID;
    std::unordered_map<int, engine::RoutineHandle> currentAttractionCoroutineHandlers;
    int numberOfCubesAttracted = 0;
    VoxelSwapWindow voxelSwap;

    float lerpSpeed = 0.5f;
    float rotationSpeed = 0.2f;
    float rotationSpeedMultiplier = 5.0f;
    float feverRotationSpeedMultiplier = 2.0f;
    float speedUpgradeMultiplier = 0.025f;
    float minLerpUpSpeed = 0.2f;
    float maxLerpUpSpeed = 0.5f;
    float feverSpeedMultiplier = 1.5f;
    float tornadoSpeedMultiplier = 2.0f;
    float towardstornadoSpeedMultiplier = 0.2f;
    float baseMinLerpUpSpeed = 0.0f;
    float baseLerpUpSpeed = 0.0f;
    float baseRotationSpeed = 0.0f;

    static ObjectIdentification GetNewIdentificationObj(std::uint8_t type, int id) {
        return ObjectIdentification{type, id};
    }
    // The first entry of `objType` at a position from `from` up to (not including) the smaller
    // of `to` and the count; its position in objIndex, or null and -1.
    const ObjectIdentification* GetRandomObjectIdentification(int from, int to, std::uint8_t objType,
                                                              int& objIndex) const;

    bool IsInFlight(int id) const { return inTornadoObjsTransform.contains(id); }
    // Whether the thinning holds a newcomer back now: only with more than maxCubesAttract in
    // flight, when a draw that widens with the crowd comes out above `holdBackDraw`.
    bool HoldsBack(int holdBackDraw, int currentTopMaxCubesToAttract) const;
    // A uniform whole number below the thinning spacing for the present crowd.
    int ThinningDraw(int currentTopMaxCubesToAttract) const;

    // A voxel's flight starts: false (and nothing registered) when one is under way for it.
    bool RegisterVoxel(int id, engine::GameObject& object, engine::RoutineHandle flight);
    // A whole chunk's flight starts; its routine follows with AddFlightRoutine.
    void RegisterChunk(int id, engine::GameObject& object);
    void AddFlightRoutine(int id, engine::RoutineHandle flight);
    // The swap, when the funnel is crowded enough: an old voxel's entries leave the books, and
    // its routine is returned to be killed. Nothing when no registered voxel is found.
    std::optional<SwapPick> PickSwap();
    // A flight ended: its entries leave the books, and its own routine is returned to be killed.
    std::optional<engine::RoutineHandle> Finish(int id);
    // Kills every flight routine; the entries of the other books stay.
    void KillFlights();
    void Clear();

    // One frame of a flight's progress from t, towards the funnel at `centre`; the spinning
    // part (if any) orbits the centre and turns.
    float Step(float t, float topSpeed, float spin, bool fever, float speedBoost, glm::vec3 centre,
               engine::GameObject* spinning) const;
    // The starting speeds, from which every speed upgrade counts.
    void RememberBaseSpeeds();
    // The speeds of upgrade step `index`.
    void ApplySpeedStep(int index);

private:
    const LevelBasedTornadoConfig& tuning_;
};

}  // namespace vc::game
