#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Collider.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"
#include "platform/voxel/MeshData.h"
#include "platform/voxel/VoxelChunk.h"

namespace vc::voxel {

class VoxelEnvironment;

// A scene object standing in for one voxel: it shows the voxel's model and can move on its own
// (a physical voxel object). Pooled placeholders come from the environment's VoxelPlaceholderPool.
class VoxelPlaceholder final : public engine::Component {
public:
    engine::Ref<VoxelChunk> chunk;
    int voxelIndex = -1;
    // The model shown, usually a child object.
    engine::Ref<engine::GameObject> modelInstance;
    // The model's drawing components; switching them off hides the model and keeps the object.
    std::vector<engine::Ref<engine::MeshRenderer>> modelMeshRenderers;
    // The model's mesh; none while no model is set.
    std::shared_ptr<const MeshData> modelMeshFilter;
    // -1 for a placeholder that was not taken from the pool.
    int placeholdersPoolIndex = -1;
    int currentRotationDegrees = 0;
    // Local box of the model; the unit box by default.
    Aabb bounds{glm::vec3(-0.5f), glm::vec3(0.5f)};
    int resistancePointsLeft = 0;
    // The rigid body, once the voxel is given one.
    engine::Ref<engine::Rigidbody> rb;
    // Enabled state of each renderer, remembered while they are switched off.
    std::vector<bool> prevEnableState;
    // The environment whose voxel this stands for; set when the environment hands it out.
    engine::Ref<VoxelEnvironment> environment;

    // Switching off remembers each renderer's state and disables it. Switching on enables every
    // renderer of a pooled placeholder, and restores the remembered states otherwise.
    void ToggleRenderers(bool enabled);
    // Every renderer of the model that still exists draws with its own copy of `material`.
    void SetGenericMaterial(const engine::Material& material);
    // Takes `body` as the placeholder's rigid body.
    void AddRigidbody(engine::Rigidbody* body);
    // After 5 seconds, every frame for good: a rigid body slower than 2 units per second is made
    // kinematic, so settled voxels stop costing physics steps.
    engine::Routine SetKinematickAfterVelocityDonw();
    // Arms the environment's delayed cancel for `duration` plus a random 0..1 s from now (a second
    // call re-arms it). Refused with an error for a duration that is not a finite, non-negative
    // number, and for a placeholder that is switched off.
    void SetAutoCancelDynamic(float duration);
    bool IsAutoCancelArmed() const;

    // The environment this stands for: `environment`, else the one owning the chunk's object.
    VoxelEnvironment* Environment() const;

    // The routine of the environment's delayed cancel, so a placeholder runs at most one.
    engine::RoutineHandle cancelRoutine;

private:
    engine::Routine AutoCancelAfter(float seconds);

    engine::RoutineHandle autoCancelRoutine_;
};

// The trigger collider every pooled placeholder carries: what the tornado's trigger meets. It is
// a moving collider, since placeholders fly, and asks for no more than a box per physics step.
class PlaceholderCollider final : public engine::Collider {
public:
    PlaceholderCollider() { isTrigger = true; }

    // Relative to the placeholder's object.
    Aabb bounds{glm::vec3(-0.5f), glm::vec3(0.5f)};

    // The world box around `bounds` as the object's transform (rotation and scale included) puts it.
    engine::PhysicsShape WorldShape() const override;
    // Met by the tornado's trigger; it looks for nothing itself.
    bool ReportsContacts() const override { return false; }
};

}  // namespace vc::voxel
