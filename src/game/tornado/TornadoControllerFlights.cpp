// Flights into the funnel: physical voxels, chunks taken whole, and the city's props and movers.
#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include <glm/common.hpp>

#include "game/levels/ChunkController.h"
#include "game/levels/LevelManager.h"
#include "game/movers/AchievementElement.h"
#include "game/movers/AnimalController.h"
#include "game/movers/MovingObjectController.h"
#include "game/player/PlayerController.h"
#include "game/tornado/TornadoController.h"
#include "platform/engine/BoxModel.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/TextMesh.h"
#include "platform/engine/Time.h"
#include "platform/engine/VisualEffect.h"
#include "platform/voxel/ChunkColliderPhysics.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::game {
namespace {
// Flights end this far below the top of the funnel.
constexpr float kBelowTop = 2.0f;
// Props and movers shrink towards this scale, while voxels and whole chunks shrink towards zero.
constexpr glm::vec3 kObjectEndScale{0.2f};

engine::Transform* FirstChild(engine::GameObject& object) {
    return object.transform().ChildCount() > 0 ? object.transform().GetChild(0) : nullptr;
}

// The engine's own parts (shapes, looks, bodies) are no behaviour of the object: its behaviour is
// the first component the game gave it.
bool IsEnginePart(const engine::Component& component) {
    return dynamic_cast<const engine::Collider*>(&component) != nullptr ||
           dynamic_cast<const engine::BoxModel*>(&component) != nullptr ||
           dynamic_cast<const engine::MeshRenderer*>(&component) != nullptr ||
           dynamic_cast<const engine::Rigidbody*>(&component) != nullptr ||
           dynamic_cast<const engine::TextMesh*>(&component) != nullptr ||
           dynamic_cast<const engine::ParticleSystem*>(&component) != nullptr ||
           dynamic_cast<const engine::VisualEffect*>(&component) != nullptr ||
           dynamic_cast<const engine::Camera*>(&component) != nullptr;
}

// Components are tried in index order, skipping destroyed ones and engine parts. An object with
// nothing else gives null, which TakeHoldOf turns into -1 because a dynamic_cast of null is null.
engine::Component* FirstBehaviour(const engine::GameObject& object) {
    for (int i = 0; i < object.ComponentCount(); ++i) {
        engine::Component* component = object.ComponentAt(i);
        if (component->IsDestroyed() || IsEnginePart(*component)) continue;
        return component;
    }
    return nullptr;
}

// The achievement a caught object advances, stopping it if it moves; -1: none.
int TakeHoldOf(engine::Component* behaviour) {
    if (auto* mover = dynamic_cast<MovingObjectController*>(behaviour)) {
        // The mover is stopped before its flight starts, so that its own movement does not compete
        // with the flight for the position.
        mover->StopMoving();
        return mover->achievementIdentification;
    }
    if (auto* animal = dynamic_cast<AnimalController*>(behaviour)) {
        animal->StopMoving();
        return animal->achievementIdentification;
    }
    if (auto* element = dynamic_cast<AchievementElement*>(behaviour)) {
        engine::Log::Info("-11");
        return element->achievementIdentification;
    }
    return -1;
}

voxel::VoxelEnvironment* Environment() {
    LevelManager* levels = LevelManager::Existing();
    return levels != nullptr ? levels->voxelEnvironment.Get() : nullptr;
}
}  // namespace

ObjectIdentification TornadoController::GetNewIdentificationObj(std::uint8_t type, int id) {
    return TornadoFlights::GetNewIdentificationObj(type, id);
}

const ObjectIdentification* TornadoController::GetRandomObjectIdentification(int from, int to, std::uint8_t objType,
                                                                             int& objIndex) const {
    return flights_.GetRandomObjectIdentification(from, to, objType, objIndex);
}

void TornadoController::AttractVoxel(engine::Collider& collider, int /*layer*/) {
    // With a limit of 50, a count of 50 still lets this voxel through and 51 turns it away.
    if (numberOfCubesAttracted > currentTopMaxCubesToAttract) return;
    engine::GameObject& object = collider.gameObject();
    if (flights_.HoldsBack(TornadoFlights::kVoxelHoldBackDraw, currentTopMaxCubesToAttract)) {
        // A voxel held back may still get in by replacing one already flying. With the particle
        // effect in use it is simply left where it is, and a later contact can try again.
        if (!isUsingTornadoVoxelFX) NoAnimCube(&object);
        return;
    }
    const int id = object.GetInstanceID();
    // A trigger reports the same object again for as long as it stays inside, so one already in
    // flight must not be started twice.
    if (flights_.IsInFlight(id)) return;
    StartVoxelFlight(object, id);
}

void TornadoController::StartVoxelFlight(engine::GameObject& object, int id) {
    // The routine starts first because registration needs its handle. Flight suspends for at least
    // 0.1 seconds before it can reach Finish, so the entry is there in time. The layer changes
    // only if the registration is accepted.
    const engine::RoutineHandle handle = StartCoroutine(Flight(engine::Ref<engine::GameObject>(&object), 0, false));
    if (flights_.RegisterVoxel(id, object, handle)) object.SetLayer(kVoxelInFlightLayer);
}

void TornadoController::NoAnimCube(engine::GameObject* object) {
    if (object == nullptr || object->IsBeingDestroyed()) return;
    const int newId = object->GetInstanceID();
    if (flights_.IsInFlight(newId)) return;
    // Without a flight to replace, nothing has been changed yet and the new voxel just stays in
    // the world.
    const std::optional<TornadoFlights::SwapPick> pick = flights_.PickSwap();
    if (!pick) return;
    const int old = pick->objectInstance;
    // The killed flight never reaches its own end bookkeeping, so this method has to do it:
    // payment, both counters, the index entry and the voxel itself.
    engine::Engine::Current().Routines().Kill(pick->flight);

    // The old voxel is paid for at once and leaves the world.
    PayWithCoin();
    // The replacement adds one again when its Flight starts, so a swap leaves the number
    // unchanged: 40 becomes 39 and then 40.
    numberOfCubesAttracted -= 1;
    if (const auto converted = currentDynamicVoxelIndices.find(old); converted != currentDynamicVoxelIndices.end()) {
        // The index is copied before the entry is erased, because erasing invalidates the
        // iterator.
        const voxel::VoxelIndex voxelIndex = converted->second;
        currentDynamicVoxelIndices.erase(converted);
        voxel::VoxelEnvironment* environment = Environment();
        // Either the chunk or the environment may be gone by now. The counters below are still
        // updated, since the voxel has left the dynamic set either way.
        if (voxel::VoxelChunk* chunk = voxelIndex.chunk.Get(); chunk != nullptr && environment != nullptr) {
            environment->DestroyVoxel(chunk, voxelIndex.voxelIndex);
        }
        dynamicObjCount -= 1;
        CountVoxelsTaken(1);
    } else {
        engine::Log::Info(fmt::format("[No Anim Cube] Failed to remove Voxel: {0}", old));
    }
    StartVoxelFlight(*object, newId);
}

void TornadoController::AttractChunkAll(engine::Collider& collider, int /*layer*/) {
    // A chunk held back keeps its whole-chunk layer, so the next contact asks again. Once past
    // this point it moves to the default layer and is no longer offered here.
    if (flights_.HoldsBack(TornadoFlights::kChunkHoldBackDraw, currentTopMaxCubesToAttract)) return;
    engine::GameObject& object = collider.gameObject();
    object.SetLayer(kDefaultLayer);
    const int id = object.GetInstanceID();
    if (flights_.IsInFlight(id)) return;
    // The chunk is registered before its routine exists, and the handle is added under the same id
    // afterwards.
    flights_.RegisterChunk(id, object);
    if (ChunkController* controller = object.GetComponent<ChunkController>()) {
        nonDynamicTakenChunks.emplace_back(controller);
    }
    flights_.AddFlightRoutine(id, StartCoroutine(Flight(engine::Ref<engine::GameObject>(&object), 0, true)));
}

void TornadoController::AttractOtherObjects(engine::Collider& collider, int /*layer*/) {
    // These objects skip the flight register and the attracted-cubes limit; leaving the trigger's
    // layers is what keeps them from being caught twice.
    engine::GameObject& object = collider.gameObject();
    // Taken once: the trigger no longer sees it.
    object.SetLayer(kDefaultLayer);
    // Movers and achievement objects carry an achievement id; the rest pays without one.
    const int achievementId = TakeHoldOf(FirstBehaviour(object));
    StartCoroutine(ObjectFlight(engine::Ref<engine::GameObject>(&object), achievementId));
}

float TornadoController::FlightStep(float t, float topSpeed, float spin, engine::GameObject* spinning) const {
    // The centre matters only when something is spinning, so other flights pass zero. It is read
    // at each step, and the spin therefore follows a moving tornado.
    const glm::vec3 centre = spinning != nullptr ? transform().Position() : glm::vec3(0.0f);
    return flights_.Step(t, topSpeed, spin, IsFever(), SpeedBoost(), centre, spinning);
}

// Voxels and whole chunks share this routine: count in, wait a moment, rise if there is something
// to spin, then settle the books. The target is held by reference and checked after each wait,
// because it can be destroyed while the routine sleeps.
engine::Routine TornadoController::Flight(engine::Ref<engine::GameObject> target, int /*unused*/, bool isChunk) {
    if (target == nullptr) {
        co_await engine::NextFrame{};
        co_return;
    }
    // Counted before the wait, so voxels still waiting already fill places under the limit. Each
    // way out of this routine from here on gives the place back, and NoAnimCube does so for a
    // flight it kills.
    numberOfCubesAttracted += 1;
    // A random delay of 0.1 to 1 second spreads out the flights of objects caught together.
    co_await engine::WaitForSeconds{engine::Random::Range(0.1f, 1.0f)};

    engine::Ref<ChunkController> chunkController;
    if (isChunk && target != nullptr) chunkController = target->GetComponent<ChunkController>();
    if (target == nullptr) {
        numberOfCubesAttracted -= 1;
        co_await engine::NextFrame{};
        co_return;
    }
    // The id is kept from here because the target may vanish during the flight, while the index
    // lookup and Finish still need it.
    const int id = target->GetInstanceID();
    engine::Ref<engine::GameObject> moved = target;
    engine::Ref<engine::GameObject> spinning;

    // A voxel object without a child has nothing to spin: it skips the rise and its payment and
    // goes straight to the bookkeeping.
    if (isChunk || FirstChild(*target) != nullptr) {
        if (isChunk) {
            engine::GameObject& piece = *target;
            spinning = &piece;
            // It flies now, so the physics world must follow it.
            if (auto* physics = piece.GetComponent<voxel::ChunkPhysicsCollider>()) physics->SetStatic(false);
            // The carrier is placed where the chunk stands and takes over the rise and the
            // shrinking, while the chunk sits at its origin and spins. Keeping them on two
            // transforms stops the spin from disturbing the path. The flight stays registered
            // under the chunk's id, not the carrier's.
            engine::GameObject* carrier = engine::GameObject::Create(piece.name + " carrier");
            carrier->transform().SetPosition(piece.transform().Position());
            piece.transform().SetParent(&carrier->transform(), false);
            piece.transform().localPosition = glm::vec3(0.0f);
            carrier->SetLayer(kPhysicalVoxelLayer);
            piece.SetLayer(kPhysicalVoxelLayer);
            moved = carrier;
        } else {
            engine::Transform* child = FirstChild(*target);
            spinning = &child->gameObject();
            // Pieces may grow with the tornado, up to half its width. A tornado scale of 6 gives a
            // child scale between 1 and 3; at 2 or less it is always 1.
            const float largest = std::max(1.0f, transform().localScale.x * 0.5f);
            child->localScale = glm::vec3(engine::Random::Range(1.0f, largest));
        }

        // This time is fixed once for the whole flight, so only the first wait has a moment ahead
        // of it; later turns wait on a time already reached.
        const double resumeAt = engine::Engine::Current().Routines().GameTime() + 0.01;
        const glm::vec3 start = moved->transform().Position();
        const float topHeight = tornadoTop != nullptr ? tornadoTop->transform().Position().y : tornadoPos.y;
        // The end point is fixed at the start of the rise. With the top at height 30 the path
        // leads to 28; without a top object, tornadoPos supplies the height.
        const glm::vec3 end(tornadoPos.x, topHeight - kBelowTop, tornadoPos.z);
        const glm::vec3 startScale = moved->transform().localScale;
        // The rise stops early, somewhere from 75 to 95 percent of the way, so pieces do not all
        // disappear at one point. With a cut-off of 0.2 it ends once t reaches 0.8, when about a
        // fifth of the starting scale is left.
        const float cutOff = engine::Random::Range(0.05f, 0.25f);
        const float spin = rotationSpeed;
        const float topSpeed = maxLerpUpSpeed * engine::Random::Range(1.0f, 1.5f);
        float t = 0.0f;

        while (t < 1.0f - cutOff && moved != nullptr) {
            // During an ad the routine keeps waking but t stands still, so the flight goes on
            // afterwards from where it was.
            if (!IsShowingAd()) {
                t = FlightStep(t, topSpeed, spin, spinning.Get());
                // A step can carry t past 1. Unclamped, the mix would overshoot the end point and
                // turn the scale negative.
                const float k = std::clamp(t, 0.0f, 1.0f);
                moved->transform().SetPosition(glm::mix(start, end, k));
                moved->transform().localScale = glm::mix(startScale, glm::vec3(0.0f), k);
            }
            co_await engine::WaitUntilTime{resumeAt};
        }

        // Only something that still exists at the end of its rise is paid for.
        if (moved != nullptr) PayWithCoin();
        if (engine::GameObject* part = spinning.Get()) part->SetActive(false);
    }

    // End bookkeeping.
    numberOfCubesAttracted -= 1;
    voxel::VoxelEnvironment* environment = Environment();
    if (!isChunk) {
        // A voxel converted from a chunk is removed through the environment, using its stored
        // index. An object without such an entry is only switched off.
        if (const auto converted = currentDynamicVoxelIndices.find(id); converted != currentDynamicVoxelIndices.end()) {
            const voxel::VoxelIndex voxelIndex = converted->second;
            currentDynamicVoxelIndices.erase(converted);
            if (voxel::VoxelChunk* chunk = voxelIndex.chunk.Get(); chunk != nullptr && environment != nullptr) {
                environment->DestroyVoxel(chunk, voxelIndex.voxelIndex);
            }
        } else if (moved != nullptr) {
            moved->SetActive(false);
        }
        dynamicObjCount -= 1;
        CountVoxelsTaken(1);
    } else if (ChunkController* controller = chunkController.Get()) {
        // Out of the city before it counts: the count may end the level, and whoever looks then
        // must not find the chunk both taken and still standing.
        controller->hasBeenTaken = true;
        if (voxel::VoxelChunk* chunk = controller->chunk.Get(); chunk != nullptr && environment != nullptr) {
            environment->ClearChunk(chunk);
        }
        // For a chunk this is the carrier, so switching it off hides the chunk beneath it too.
        if (moved != nullptr) moved->SetActive(false);
        // All the chunk's voxels count in one go, where a single voxel counts as one.
        CountVoxelsTaken(controller->totalModifiedVoxelsPerChunk);
    }
    // This stays last, because the routine ends itself here and the counters and world must
    // already be settled.
    if (const std::optional<engine::RoutineHandle> self = flights_.Finish(id)) {
        engine::Engine::Current().Routines().Kill(*self);
    }
}

// Unlike Flight, this has no starting delay and no early cut-off, and touches neither the
// attracted count nor the flight register. The rewards after the loop are given even if the object
// vanished on the way.
engine::Routine TornadoController::ObjectFlight(engine::Ref<engine::GameObject> target, int achievementID) {
    if (target != nullptr) {
        const glm::vec3 start = target->transform().Position();
        engine::Transform* child = FirstChild(*target);
        engine::Ref<engine::GameObject> spinning = child != nullptr ? &child->gameObject() : nullptr;
        const float topHeight = tornadoTop != nullptr ? tornadoTop->transform().Position().y : tornadoPos.y;
        const glm::vec3 end(tornadoPos.x, topHeight - kBelowTop, tornadoPos.z);
        const glm::vec3 startScale = target->transform().localScale;
        const float spin = rotationSpeed;
        float t = 0.0f;
        // The flight is also cut short if the player controller goes away; the object is then
        // rewarded and hidden from wherever it had got to.
        while (t < 1.0f && target != nullptr && playerController != nullptr) {
            if (!IsShowingAd()) {
                t = FlightStep(t, maxLerpUpSpeed, spin, spinning.Get());
                const float k = std::clamp(t, 0.0f, 1.0f);
                target->transform().SetPosition(glm::mix(start, end, k));
                target->transform().localScale = glm::mix(startScale, kObjectEndScale, k);
            }
            co_await engine::WaitUntilTime{static_cast<double>(waitTimeBetweenCalculations)};
        }
    }
    // Here -1 means that the object advances no achievement, as TakeHoldOf returns it.
    if (achievementID != -1) OnAchievementProgress.Raise(achievementID);
    objectsCaught += 1;
    if (tornadoFXTr != nullptr) {
        // The coin's size follows the tornado's width within limits: a scale of 0.5 shows as 1,
        // and 14 shows as 10.
        OnCoinShown.Raise(tornadoFXTr->transform().Position(), std::clamp(transform().localScale.x, 1.0f, 10.0f));
    }
    // An object is worth two voxels, paid as two separate sums, so the money event is raised
    // twice.
    AddMoney(TornadoIncome::kOneVoxel, MoneySource::Take);
    AddMoney(TornadoIncome::kOneVoxel, MoneySource::Take);
    if (target != nullptr) target->SetActive(false);
    co_await engine::NextFrame{};
}

}  // namespace vc::game
