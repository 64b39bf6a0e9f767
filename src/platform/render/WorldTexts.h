#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/CameraView.h"
#include "platform/uikit/DrawCommand.h"

namespace vc::render {

// Places the world's enabled floating texts (engine::TextMesh, the rising coin texts) on the
// screen as interface text commands, frame after frame, so they read as separate numbers:
//
//  - each text is sized by its distance from the camera, within a readable range;
//  - a text that appears where others already stand takes the nearest free lane beside them,
//    and keeps that lane for its life, so nothing jumps; with every lane taken, or with the most
//    texts already up, it is left out for its life instead of piling onto the others;
//  - a text near the window's edge is moved inside it, never cut.
//
// Texts behind the camera, off the screen, blank or fully faded are left out. It only reads the
// scene; what it remembers between frames is where it put each text.
class WorldTextLayout {
public:
    // The most texts shown at once.
    static constexpr int kMostTexts = 8;
    // Places beside the spot a text rises from: the spot itself, then one and two text widths to
    // either side.
    static constexpr int kLanes = 5;

    // Appends this frame's texts, farthest first so nearer texts cover farther ones.
    void AddCommands(const CameraView& camera, glm::ivec2 viewport, std::vector<uikit::DrawCommand>& commands);

    // A generous width of a line of text in pixels, for placing it (DejaVu Sans runs below 0.7 em
    // per character for figures and signs).
    static float EstimatedWidth(const std::string& text, float fontSize);

    // Where one text was put: its lane, whether it is shown, its last alpha and the last frame
    // it was seen in.
    struct Placement {
        int lane = 0;
        bool shown = false;
        float alpha = 0.0f;
        std::int64_t frame = 0;
    };

private:
    // By the text's instance id.
    std::unordered_map<int, Placement> placements_;
    std::int64_t frame_ = 0;
};

}  // namespace vc::render
