#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/GameObject.h"

namespace vc::engine {

// A coloured box drawn at its object's transform: the look of props, vehicles and other
// small objects built from a few cubes. Several on one object's children make a shape.
class BoxModel final : public Component {
public:
    // Local size and offset from the object's origin, in world units before scaling.
    glm::vec3 size{1.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 color{1.0f};
    // The palette index of the voxel model the box came from (-1: none), so a mover can
    // recolour the boxes of its paint or skin colour.
    int materialIndex = -1;
};

}  // namespace vc::engine
