#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/LayerMask.h"

namespace vc::engine {

class Collider;

// Project-wide physics settings and queries of the running engine's physics world.
class Physics {
public:
    // Whether colliders on layers a and b meet (both orders at once). Layers outside 0..31
    // are refused with an error.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // The layers that meet the given one (none for a layer outside 0..31).
    static LayerMask LayersMeeting(int layer);
    // Every pair of layers meets again.
    static void ResetLayerCollisions();

    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                                LayerMask layerMask = LayerMask::Everything());
};

}  // namespace vc::engine
