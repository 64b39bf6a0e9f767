/*
 * Drives the object that stands in for a voxel: hiding and showing its model, settling its rigid
 * body, cancelling its free movement after a delay, and giving its trigger a world box. The delays
 * are coroutines; SetAutoCancelDynamic starts AutoCancelAfter, which on waking finds the
 * environment and hands the placeholder to its CancelDynamic. Bodies, renderers and chunks are
 * held by reference and looked up at each use, since they may be gone by then.
 */
#include "platform/voxel/VoxelPlaceholder.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::voxel {
namespace {
constexpr float kKinematicAfterSeconds = 5.0f;
constexpr float kSettledSpeed = 2.0f;
}  // namespace

void VoxelPlaceholder::ToggleRenderers(bool enabled) {
    if (modelMeshRenderers.empty()) return;
    // Remade (all off) when missing or too short, as the renderer list may have grown.
    if (prevEnableState.size() < modelMeshRenderers.size()) prevEnableState.assign(modelMeshRenderers.size(), false);
    for (std::size_t i = 0; i < modelMeshRenderers.size(); ++i) {
        engine::MeshRenderer* renderer = modelMeshRenderers[i].Get();
        if (renderer == nullptr) continue;
        if (!enabled) {
            prevEnableState[i] = renderer->Enabled();
            renderer->SetEnabled(false);
        } else if (placeholdersPoolIndex != -1) {
            renderer->SetEnabled(true);
        } else {
            renderer->SetEnabled(prevEnableState[i]);
        }
    }
}

void VoxelPlaceholder::SetGenericMaterial(const engine::Material& material) {
    for (const engine::Ref<engine::MeshRenderer>& ref : modelMeshRenderers) {
        if (engine::MeshRenderer* renderer = ref.Get()) renderer->SetMaterial(material);
    }
}

void VoxelPlaceholder::AddRigidbody(engine::Rigidbody* body) {
    rb = body;
    engine::Log::Info("1");
}

engine::Routine VoxelPlaceholder::SetKinematickAfterVelocityDonw() {
    co_await engine::WaitForSeconds{kKinematicAfterSeconds};
    // The body is looked up again every frame, so one added after the routine started is picked up
    // and a destroyed one is skipped.
    for (;;) {
        if (engine::Rigidbody* body = rb.Get(); body != nullptr && body->Speed() < kSettledSpeed) {
            body->isKinematic = true;
        }
        co_await engine::NextFrame{};
    }
}

void VoxelPlaceholder::SetAutoCancelDynamic(float duration) {
    if (!std::isfinite(duration) || duration < 0.0f) {
        engine::Log::Error(
            fmt::format("Auto cancel of \"{}\" refused: {} is not a duration", gameObject().name, duration));
        return;
    }
    if (!gameObject().ActiveInHierarchy()) {
        engine::Log::Error(
            fmt::format("Auto cancel of \"{}\" refused: the placeholder is switched off", gameObject().name));
        return;
    }
    // The earlier timer is stopped first, or it would still cancel at its old time. The random
    // part spreads out placeholders armed together: a duration of 3 waits between 3 and 4 seconds.
    if (autoCancelRoutine_) StopCoroutine(autoCancelRoutine_);
    autoCancelRoutine_ = StartCoroutine(AutoCancelAfter(duration + engine::Random::Range(0.0f, 1.0f)));
}

// The handle stays set after its routine has ended, so the scheduler is asked whether it still
// runs. Without a current engine the answer is false.
bool VoxelPlaceholder::IsAutoCancelArmed() const {
    engine::Engine* engine = engine::Engine::TryCurrent();
    return engine != nullptr && autoCancelRoutine_ && engine->Routines().IsRunning(autoCancelRoutine_);
}

engine::Routine VoxelPlaceholder::AutoCancelAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // Looked up after the wait, so an environment destroyed meanwhile simply means nothing is
    // cancelled.
    if (VoxelEnvironment* env = Environment()) env->CancelDynamic(*this);
}

VoxelEnvironment* VoxelPlaceholder::Environment() const {
    if (VoxelEnvironment* env = environment.Get()) return env;
    // Chunk objects are children of their environment's object.
    const VoxelChunk* own = chunk.Get();
    if (own == nullptr) return nullptr;
    const engine::GameObject* chunkObject = own->gameObject.Get();
    if (chunkObject == nullptr) return nullptr;
    const engine::Transform* parent = chunkObject->transform().Parent();
    return parent == nullptr ? nullptr : parent->gameObject().GetComponent<VoxelEnvironment>();
}

engine::PhysicsShape PlaceholderCollider::WorldShape() const {
    const glm::mat4 toWorld = transform().LocalToWorldMatrix();
    const glm::vec3 worldCenter = glm::vec3(toWorld * glm::vec4(bounds.Center(), 1.0f));
    const glm::vec3 half = glm::abs(bounds.Size()) * 0.5f;
    // Each world extent sums the local half sizes projected onto that world axis.
    glm::vec3 extent{0.0f};
    // The matrix columns are the local axes in world space, scale included. A unit box turned 45
    // degrees about y gets 0.5 * 0.707 twice along x, a half extent of about 0.707, while y stays
    // at 0.5.
    for (int column = 0; column < 3; ++column) extent += glm::abs(glm::vec3(toWorld[column])) * half[column];
    return engine::PhysicsShape::Box(engine::Bounds{worldCenter - extent, worldCenter + extent});
}

}  // namespace vc::voxel
