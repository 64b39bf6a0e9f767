/*
 * Keeps a process-wide table of layer pairs that ignore each other, one 32-bit row per layer, and
 * forwards sphere queries to the current physics world. The table starts empty, so all layers meet
 * until a pair is switched off.
 */
#include "platform/engine/Physics.h"

#include <fmt/format.h>
#include <array>
#include <cstdint>

#include "platform/engine/Log.h"
#include "platform/engine/PhysicsWorld.h"

namespace vc::engine {
namespace {
// Bit b of row a set: layers a and b do not meet. Kept symmetric.
std::array<std::uint32_t, 32> ignoredLayers{};
}  // namespace

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!LayerMask::IsValidLayer(layer1) || !LayerMask::IsValidLayer(layer2)) {
        Log::Error(fmt::format("IgnoreLayerCollision refused: layers {} and {} must lie in 0..31", layer1, layer2));
        return;
    }
    const auto a = static_cast<std::size_t>(layer1);
    const auto b = static_cast<std::size_t>(layer2);
    if (ignore) {
        // Ignoring 3 and 5 sets bit 5 in row 3 and bit 3 in row 5, so a lookup from either side
        // agrees.
        ignoredLayers[a] |= LayerMask::Of(layer2).value;
        ignoredLayers[b] |= LayerMask::Of(layer1).value;
    } else {
        ignoredLayers[a] &= ~LayerMask::Of(layer2).value;
        ignoredLayers[b] &= ~LayerMask::Of(layer1).value;
    }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!LayerMask::IsValidLayer(layer1) || !LayerMask::IsValidLayer(layer2)) return false;
    return (ignoredLayers[static_cast<std::size_t>(layer1)] & LayerMask::Of(layer2).value) != 0;
}

// Inverts the row of ignored layers.
LayerMask Physics::LayersMeeting(int layer) {
    if (!LayerMask::IsValidLayer(layer)) return LayerMask::Nothing();
    return LayerMask{~ignoredLayers[static_cast<std::size_t>(layer)]};
}

void Physics::ResetLayerCollisions() { ignoredLayers.fill(0); }

// Only layerMask is passed on; the ignore table isn't consulted here.
std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, LayerMask layerMask) {
    return PhysicsWorld::Current().OverlapSphere(center, radius, layerMask);
}

}  // namespace vc::engine
