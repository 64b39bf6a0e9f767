#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/voxel/MeshData.h"
#include "platform/voxel/VoxelChunk.h"

namespace vc::voxel {

// A scene object standing in for one voxel: it shows the voxel's model and can move on its own
// (a physical voxel object). Pooled placeholders come from the environment's VoxelPlaceholderPool.
class VoxelPlaceholder final : public engine::Component {
public:
    engine::Ref<VoxelChunk> chunk;
    int voxelIndex = -1;
    // The model shown, usually a child object.
    engine::Ref<engine::GameObject> modelInstance;
    // The model's drawing components; switching them off hides the model and keeps the object.
    std::vector<engine::Ref<engine::Component>> modelMeshRenderers;
    // The model's mesh; none while no model is set.
    std::shared_ptr<const MeshData> modelMeshFilter;
    // -1 for a placeholder that was not taken from the pool.
    int placeholdersPoolIndex = -1;
    int currentRotationDegrees = 0;
    // Local box of the model; the unit box by default.
    Aabb bounds{glm::vec3(-0.5f), glm::vec3(0.5f)};
    int resistancePointsLeft = 0;
    // The rigid body, once the voxel is given one.
    engine::Ref<engine::Component> rb;
    // Enabled state of each renderer, remembered while they are switched off.
    std::vector<bool> prevEnableState;

    // Switching off remembers each renderer's state and disables it. Switching on enables every
    // renderer of a pooled placeholder, and restores the remembered states otherwise.
    void ToggleRenderers(bool enabled);
};

// The trigger collider every pooled placeholder carries: what the tornado's trigger meets.
class PlaceholderCollider final : public engine::Component {
public:
    bool isTrigger = true;
    // Relative to the placeholder's object.
    Aabb bounds{glm::vec3(-0.5f), glm::vec3(0.5f)};
};

}  // namespace vc::voxel
