#pragma once
#include <glm/glm.hpp>

namespace vc::render {

// One instanced cube as the GPU reads it: where it stands (its model matrix) and its colour.
struct CubeInstance {
    glm::mat4 model{1.0f};
    glm::u8vec4 color{255, 255, 255, 255};
};

}  // namespace vc::render
