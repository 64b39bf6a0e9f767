#include "platform/voxel/VoxelPlaceholder.h"

namespace vc::voxel {

void VoxelPlaceholder::ToggleRenderers(bool enabled) {
    if (modelMeshRenderers.empty()) return;
    // Remade (all off) when missing or too short, as the renderer list may have grown.
    if (prevEnableState.size() < modelMeshRenderers.size()) prevEnableState.assign(modelMeshRenderers.size(), false);
    for (std::size_t i = 0; i < modelMeshRenderers.size(); ++i) {
        engine::Component* renderer = modelMeshRenderers[i].Get();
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

}  // namespace vc::voxel
