#pragma once
#include <functional>
#include <map>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/voxel/VoxelPlaceholder.h"

namespace vc::voxel {

// Switched-off placeholders kept for re-use, so turning voxels into objects does not create and
// destroy scene objects all the time. Placeholders sit in an idle and an active set keyed by their
// placeholdersPoolIndex (0, 1, 2, ... in the order they were made).
class VoxelPlaceholderPool {
public:
    // Layer of placeholders that have been given back.
    static constexpr int kIdleLayer = 8;

    // Settings, from the scene. `initialLoad` placeholders are made by Init. With `cap` on, no more
    // than `maximum` placeholders ever exist and Take refuses beyond; with it off Take always
    // succeeds and placeholders given back beyond `maximum` are destroyed instead of kept.
    int initialLoad = 64;
    int maximum = 2048;
    bool cap = true;
    // The placeholder template: fills a new placeholder's object (a model child, renderers, ...)
    // after the pool has given it its VoxelPlaceholder and trigger collider.
    std::function<void(engine::GameObject&, VoxelPlaceholder&)> placeholderTemplate;

    VoxelPlaceholderPool() = default;
    VoxelPlaceholderPool(const VoxelPlaceholderPool&) = delete;
    VoxelPlaceholderPool& operator=(const VoxelPlaceholderPool&) = delete;

    // Makes the pool root under `parent` (the scene root when null) and the initial load. Does
    // nothing while the root exists.
    void Init(engine::Transform* parent);
    engine::GameObject* Root() const { return root_.Get(); }

    // Re-activates the first idle placeholder, else makes a new one; null when the cap is reached.
    VoxelPlaceholder* Take();
    // Takes back a placeholder cached elsewhere (a chunk's): true when it was idle (it is active
    // again now) or is already active; false when it is not one of the pool's.
    bool Reuse(VoxelPlaceholder* placeholder);
    // Hides the placeholder's model and object, puts it on kIdleLayer and makes it idle. False for a
    // placeholder that is not the pool's.
    bool GiveBack(VoxelPlaceholder* placeholder);

    bool IsIdle(const VoxelPlaceholder* placeholder) const;
    bool IsActive(const VoxelPlaceholder* placeholder) const;
    int IdleCount();
    int ActiveCount();
    int TotalCount() { return IdleCount() + ActiveCount(); }

    // Destroys every placeholder of the pool and the root.
    void Clear();

private:
    using Set = std::map<int, engine::Ref<VoxelPlaceholder>>;

    VoxelPlaceholder* Make();
    void Prune();
    static void Show(VoxelPlaceholder& placeholder);
    bool Owns(const Set& set, const VoxelPlaceholder* placeholder) const;

    Set idle_;
    Set active_;
    engine::Ref<engine::GameObject> root_;
    int nextIndex_ = 0;
};

}  // namespace vc::voxel
