#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/CameraView.h"
#include "platform/uikit/DrawCommand.h"

namespace vc::render {

// The world's enabled floating texts (engine::TextMesh) as interface text commands where they
// stand on the screen, sized by their distance from the camera, farthest first so nearer texts
// cover farther ones. Texts behind the camera, off the screen, blank or fully faded are left out.
void AddWorldTextCommands(const CameraView& camera, glm::ivec2 viewport, std::vector<uikit::DrawCommand>& commands);

}  // namespace vc::render
