#pragma once
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"

namespace vc::game {

// Replaces a small object by a bigger template once the tornado is big enough to make the
// small one look out of place; past that, the object is left for the tornado as it is.
class SwapPrefab final : public engine::Component {
public:
    // The layer of physical voxel objects.
    static constexpr int kPhysicalObjectLayer = 8;
    // How long the small object stays after its replacement appears.
    static constexpr float kDestroyDelaySeconds = 0.1f;

    engine::Prefab objectToSwapToo;
    int scaleIndex = 1;
    glm::vec3 scale{1.0f};
    bool didSwap = false;

    void Swap(int tornadoScaleIndex);

private:
    engine::Routine DestroyAfterDelay();
};

}  // namespace vc::game
