/*
 * Keeps the books on the objects flying into the funnel and computes how fast they move. An object
 * is entered in a list in arrival order, in a map to its scene object and in a map to its flight
 * routine, and it leaves them through the swap or when its flight finishes. Routines taken out
 * singly are handed back for the caller to kill. Emptying everything takes both KillFlights, which
 * covers the routine map, and Clear, which covers the other two books. The crowd count that steers
 * the thinning is only read here.
 */
#include "game/tornado/TornadoFlights.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace vc::game {

// The search itself is a plain forward scan; chance comes in only through the `from` a caller
// draws. The result points into instanceID, so it must not be used after an entry is added or
// removed.
const ObjectIdentification* TornadoFlights::GetRandomObjectIdentification(int from, int to, std::uint8_t objType,
                                                                          int& objIndex) const {
    objIndex = -1;
    const int bound = std::min(to, static_cast<int>(instanceID.size()));
    if (from < 0 || from >= bound) return nullptr;
    for (int i = from; i < bound; ++i) {
        if (instanceID[static_cast<std::size_t>(i)].type == objType) {
            objIndex = i;
            return &instanceID[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

// Up to the limit no random number is drawn at all. The comparison is strict: with a spacing of 20
// the draw is 0 to 19, so a voxel (9) is held back for 10 to 19, half the time, and a chunk (3)
// for 4 to 19, 80% of the time.
bool TornadoFlights::HoldsBack(int holdBackDraw, int currentTopMaxCubesToAttract) const {
    return numberOfCubesAttracted > tuning_.maxCubesAttract && ThinningDraw(currentTopMaxCubesToAttract) > holdBackDraw;
}

int TornadoFlights::ThinningDraw(int currentTopMaxCubesToAttract) const {
    // The more in flight, the wider the draw, and the likelier a newcomer is held back.
    const float crowd = std::clamp(
        static_cast<float>(numberOfCubesAttracted) / static_cast<float>(std::max(1, currentTopMaxCubesToAttract)), 0.0f,
        1.0f);
    // The spacing slides from the minimum to the maximum with the crowd: between 5 and 25, a
    // half-full funnel gives 15 and a draw of 0 to 14. A spacing below 1 gives 0, which holds
    // nothing back at either threshold.
    const float spacing = static_cast<float>(tuning_.minSpacingValue) +
                          crowd * static_cast<float>(tuning_.maxSpacingValue - tuning_.minSpacingValue);
    const int whole = static_cast<int>(spacing);
    return whole > 0 ? engine::Random::Range(0, whole) : 0;
}

// The routine map decides whether the voxel is new, and it is tried first so that a duplicate
// leaves the other two books untouched. On false the passed handle has not been stored.
bool TornadoFlights::RegisterVoxel(int id, engine::GameObject& object, engine::RoutineHandle flight) {
    if (!currentAttractionCoroutineHandlers.try_emplace(id, flight).second) return false;
    instanceID.push_back(GetNewIdentificationObj(ObjectIdentification::kVoxel, id));
    inTornadoObjsTransform.try_emplace(id, &object);
    return true;
}

// From here on IsInFlight is true for the chunk, even before its routine has been entered.
void TornadoFlights::RegisterChunk(int id, engine::GameObject& object) {
    instanceID.push_back(GetNewIdentificationObj(ObjectIdentification::kChunk, id));
    inTornadoObjsTransform.try_emplace(id, &object);
}

void TornadoFlights::AddFlightRoutine(int id, engine::RoutineHandle flight) {
    currentAttractionCoroutineHandlers.try_emplace(id, flight);
}

std::optional<TornadoFlights::SwapPick> TornadoFlights::PickSwap() {
    if (instanceID.size() <= static_cast<std::size_t>(voxelSwap.minimumInFlight)) return std::nullopt;
    int index = -1;
    // With the default window the scan starts at 20 to 149 and ends at 179, so the 20 oldest and
    // those from position 180 on are left alone. Chunks are passed over.
    const ObjectIdentification* picked =
        GetRandomObjectIdentification(engine::Random::Range(voxelSwap.startFrom, voxelSwap.startBelow),
                                      voxelSwap.pickBelow, ObjectIdentification::kVoxel, index);
    if (picked == nullptr || index < 0) return std::nullopt;
    const int old = picked->objectInstance;
    const auto handle = currentAttractionCoroutineHandlers.find(old);
    // The entry must be in both maps as well; if not, all the books stay as they are.
    const bool registered = inTornadoObjsTransform.contains(old) && handle != currentAttractionCoroutineHandlers.end();
    if (!registered) return std::nullopt;
    // The id and the handle are copied out before the erasures, which invalidate both the iterator
    // and the `picked` pointer.
    const SwapPick pick{old, handle->second};
    currentAttractionCoroutineHandlers.erase(handle);
    instanceID.erase(instanceID.begin() + index);
    inTornadoObjsTransform.erase(old);
    return pick;
}

// The routine is looked up separately from the other books, so it is returned even if the object's
// entries are gone. For an id the swap has already taken out, the result is empty.
std::optional<engine::RoutineHandle> TornadoFlights::Finish(int id) {
    if (!instanceID.empty() && inTornadoObjsTransform.erase(id) > 0) {
        const auto entry = std::find_if(instanceID.begin(), instanceID.end(),
                                        [id](const ObjectIdentification& e) { return e.objectInstance == id; });
        if (entry != instanceID.end()) instanceID.erase(entry);
    }
    const auto handle = currentAttractionCoroutineHandlers.find(id);
    if (handle == currentAttractionCoroutineHandlers.end()) return std::nullopt;
    const engine::RoutineHandle own = handle->second;
    currentAttractionCoroutineHandlers.erase(handle);
    return own;
}

void TornadoFlights::KillFlights() {
    engine::Scheduler& routines = engine::Engine::Current().Routines();
    for (const auto& [id, handle] : currentAttractionCoroutineHandlers) routines.Kill(handle);
    currentAttractionCoroutineHandlers.clear();
}

void TornadoFlights::Clear() {
    instanceID.clear();
    inTornadoObjsTransform.clear();
}

// Returns the new progress unclamped, so it can pass 1. Fever ignores topSpeed: the defaults give
// 0.5 * 1.5 = 0.75 per second before speedBoost. Otherwise, with a topSpeed of 0.5, the rate is
// 0.2 at t = 0 and 0.35 at t = 0.5. Fever widens the orbit step only, not the object's own turn.
float TornadoFlights::Step(float t, float topSpeed, float spin, bool fever, float speedBoost, glm::vec3 centre,
                           engine::GameObject* spinning) const {
    const float dt = engine::Time::deltaTime();
    float orbit = dt * spin;
    if (fever) {
        t += maxLerpUpSpeed * feverSpeedMultiplier * speedBoost * dt;
        orbit *= feverRotationSpeedMultiplier;
    } else {
        // Slow off the ground, faster as it rises.
        t += (minLerpUpSpeed + (topSpeed - minLerpUpSpeed) * std::clamp(t, 0.0f, 1.0f)) * speedBoost * dt;
    }
    if (spinning != nullptr) {
        spinning->transform().RotateAround(centre, glm::vec3(0.0f, 1.0f, 0.0f), orbit);
        spinning->transform().Rotate(glm::vec3(1.0f) * dt * spin);
    }
    return t;
}

// Must run before the first ApplySpeedStep: the bases are 0 until then, and the starting speeds
// would be lost from the sums.
void TornadoFlights::RememberBaseSpeeds() {
    baseLerpUpSpeed = maxLerpUpSpeed;
    baseMinLerpUpSpeed = minLerpUpSpeed;
    baseRotationSpeed = rotationSpeed;
}

void TornadoFlights::ApplySpeedStep(int index) {
    const float step = static_cast<float>(index);
    // With a base of 0.2 and the default multiplier of 5, step 2 gives 10.2.
    rotationSpeed = baseRotationSpeed + rotationSpeedMultiplier * step;
    lerpSpeed = lerpSpeed + towardstornadoSpeedMultiplier * step;
    minLerpUpSpeed = baseMinLerpUpSpeed + speedUpgradeMultiplier * step;
    maxLerpUpSpeed = baseLerpUpSpeed + speedUpgradeMultiplier * step;
}

}  // namespace vc::game
