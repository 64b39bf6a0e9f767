/*
 * Derives a voxel kind's drawing, opacity, solidity and dynamic support from its render type
 * alone, through independent switches that share no state. Each switch names its enumerators
 * without a default label, and the return after it answers for a value outside the enum.
 */
#include "platform/voxel/VoxelDefinition.h"

#include "platform/voxel/Voxel.h"

namespace vc::voxel {

bool SupportsDynamic(RenderType type) {
    switch (type) {
        case RenderType::Opaque:
        case RenderType::Cutout:
        case RenderType::Transparent:
        case RenderType::Custom: return true;
        case RenderType::Water:
        case RenderType::Empty: return false;
    }
    return false;
}

bool IsMeshed(RenderType type) {
    switch (type) {
        case RenderType::Opaque:
        case RenderType::Cutout:
        case RenderType::Transparent:
        case RenderType::Water: return true;
        // Dynamic counterparts are given type Custom, so a voxel turned dynamic drops out of the
        // chunk mesh and its placeholder's model is what shows.
        case RenderType::Custom:
        case RenderType::Empty: return false;
    }
    return false;
}

std::uint8_t OpacityOf(RenderType type) {
    switch (type) {
        case RenderType::Opaque: return kFullyOpaque;
        // See-through kinds dim light a little but hide nothing behind them.
        case RenderType::Cutout:
        case RenderType::Transparent:
        case RenderType::Water: return 2;
        // Zero falls in OpacityClass::Clear: the voxel holds its cell but hides nothing.
        case RenderType::Custom:
        case RenderType::Empty: return 0;
    }
    return 0;
}

bool IsSolid(RenderType type) {
    switch (type) {
        case RenderType::Opaque:
        case RenderType::Cutout:
        case RenderType::Transparent: return true;
        // A custom-model voxel brings its own collider on its placeholder.
        case RenderType::Custom:
        case RenderType::Water:
        case RenderType::Empty: return false;
    }
    return false;
}

}  // namespace vc::voxel
