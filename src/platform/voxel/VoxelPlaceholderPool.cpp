/*
 * Keeps voxel placeholders for reuse in two sets keyed by pool index, one idle and one active.
 * Take and Reuse move a placeholder from idle to active and show it; GiveBack hides it and moves
 * it back, or destroys it as surplus. Placeholders can be destroyed from outside, so Prune drops
 * dead entries before the sets are counted or taken from. New ones are created under a root object
 * that Init makes and Clear removes.
 */
#include "platform/voxel/VoxelPlaceholderPool.h"

#include <string>

namespace vc::voxel {

void VoxelPlaceholderPool::Init(engine::Transform* parent) {
    if (root_) return;
    root_ = engine::GameObject::Create("Voxel Placeholders", parent);
    // The preload is held to the maximum only when the cap is on: an initialLoad of 50 with a
    // maximum of 20 makes 20, or 50 without the cap.
    const int load = cap ? std::min(initialLoad, maximum) : initialLoad;
    for (int i = static_cast<int>(idle_.size() + active_.size()); i < load; ++i) {
        VoxelPlaceholder* made = Make();
        idle_.emplace(made->placeholdersPoolIndex, made);
    }
}

VoxelPlaceholder* VoxelPlaceholderPool::Make() {
    // Indices only count up, and Clear does not restart them, so a new placeholder cannot take the
    // key of one still held.
    const int index = nextIndex_++;
    engine::GameObject* object =
        engine::GameObject::Create("Voxel Placeholder " + std::to_string(index), &root_->transform());
    // Hidden before its components arrive: they wake when it is first taken.
    object->SetActive(false);
    object->SetLayer(kIdleLayer);
    auto* placeholder = object->AddComponent<VoxelPlaceholder>();
    placeholder->placeholdersPoolIndex = index;
    object->AddComponent<PlaceholderCollider>();
    // Runs last, so the template finds both components already on the object and can change them.
    if (placeholderTemplate) placeholderTemplate(*object, *placeholder);
    return placeholder;
}

void VoxelPlaceholderPool::Prune() {
    // Placeholders parented to a chunk die with the chunk's object.
    std::erase_if(idle_, [](const auto& entry) { return !entry.second; });
    std::erase_if(active_, [](const auto& entry) { return !entry.second; });
}

void VoxelPlaceholderPool::Show(VoxelPlaceholder& placeholder) {
    placeholder.gameObject().SetActive(true);
    if (engine::GameObject* model = placeholder.modelInstance.Get()) model->SetActive(true);
}

VoxelPlaceholder* VoxelPlaceholderPool::Take() {
    if (!root_) Init(nullptr);
    Prune();
    VoxelPlaceholder* placeholder = nullptr;
    if (!idle_.empty()) {
        const auto first = idle_.begin();
        placeholder = first->second.Get();
        idle_.erase(first);
    } else {
        // Reached only with no idle placeholder left, so the active ones are the whole pool. Null
        // is returned only here, and callers must expect it.
        if (cap && static_cast<int>(active_.size()) >= maximum) return nullptr;
        placeholder = Make();
    }
    active_.emplace(placeholder->placeholdersPoolIndex, placeholder);
    Show(*placeholder);
    return placeholder;
}

bool VoxelPlaceholderPool::Owns(const Set& set, const VoxelPlaceholder* placeholder) const {
    if (placeholder == nullptr || placeholder->IsDestroyed()) return false;
    const auto found = set.find(placeholder->placeholdersPoolIndex);
    // The index alone proves nothing, as a placeholder from elsewhere may carry the same number,
    // so the entry must also be this very object.
    return found != set.end() && found->second.Get() == placeholder;
}

bool VoxelPlaceholderPool::IsIdle(const VoxelPlaceholder* placeholder) const { return Owns(idle_, placeholder); }

bool VoxelPlaceholderPool::IsActive(const VoxelPlaceholder* placeholder) const { return Owns(active_, placeholder); }

bool VoxelPlaceholderPool::Reuse(VoxelPlaceholder* placeholder) {
    if (IsActive(placeholder)) return true;
    if (!IsIdle(placeholder)) return false;
    idle_.erase(placeholder->placeholdersPoolIndex);
    active_.emplace(placeholder->placeholdersPoolIndex, placeholder);
    Show(*placeholder);
    return true;
}

// Giving back an idle placeholder again succeeds and changes nothing; one this pool does not own
// is refused.
bool VoxelPlaceholderPool::GiveBack(VoxelPlaceholder* placeholder) {
    if (IsIdle(placeholder)) return true;
    if (!IsActive(placeholder)) return false;
    active_.erase(placeholder->placeholdersPoolIndex);
    // Without the cap Take may go past the maximum, so the pool shrinks back here by destroying
    // what is returned instead of storing it.
    if (!cap && TotalCount() >= maximum) {
        engine::Object::Destroy(&placeholder->gameObject());
        return true;
    }
    if (engine::GameObject* model = placeholder->modelInstance.Get()) model->SetActive(false);
    engine::GameObject& object = placeholder->gameObject();
    object.SetActive(false);
    object.SetLayer(kIdleLayer);
    idle_.emplace(placeholder->placeholdersPoolIndex, placeholder);
    return true;
}

int VoxelPlaceholderPool::IdleCount() {
    Prune();
    return static_cast<int>(idle_.size());
}

int VoxelPlaceholderPool::ActiveCount() {
    Prune();
    return static_cast<int>(active_.size());
}

void VoxelPlaceholderPool::Clear() {
    // Each placeholder is destroyed by itself because one parented to a chunk no longer hangs
    // under the root and would survive it.
    for (Set* set : {&idle_, &active_}) {
        for (auto& [index, placeholder] : *set) {
            if (VoxelPlaceholder* live = placeholder.Get()) engine::Object::DestroyImmediate(&live->gameObject());
        }
        set->clear();
    }
    if (engine::GameObject* root = root_.Get()) engine::Object::DestroyImmediate(root);
    // An empty root lets Init, or the next Take, build the pool anew.
    root_ = nullptr;
}

}  // namespace vc::voxel
