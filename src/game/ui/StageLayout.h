#pragma once
#include <vector>

#include <glm/vec2.hpp>

namespace vc::game {

// The progress bar's track as the stage icons are laid out on it, in reference pixels.
struct StageBarShape {
    // Length of the bar; a bar value v lies at v * trackLength from its left end.
    float trackLength = 660.0f;
    // Height of the icons' centres above the track's bottom.
    float holderY = 40.0f;
    // The largest icon, and the least space between two icons.
    float iconSize = 64.0f;
    float iconGap = 8.0f;
    // The bar's lowest value: where the first stage starts.
    float minValue = 0.06f;
};

// One stage: its stretch of the bar and where its icon stands before and after it is done.
struct StagePlace {
    float baseProgressValue = 0.0f;
    float targetProgressValue = 0.0f;
    glm::vec2 notCompletedPos{0.0f};
    glm::vec2 completedPos{0.0f};
};

struct StageLayout {
    // Edge of every icon: the shape's, or smaller where many stages share the bar.
    float iconSize = 0.0f;
    std::vector<StagePlace> stages;
};

// The least share of the bar the running stage fills, at any number of stages.
inline constexpr float kLeastStageStretch = 0.35f;

// Lays out `count` stages (none for a count below 1). Done stages stack up from the left end,
// the icons still to come wait packed against the right end with the last one at the bar's end,
// and the running stage fills the bar between them; so at every stage, and while a done icon
// slides from its waiting place to its stack, no two icons touch. Four stages keep the bar's
// long-standing values (ends at 0.63, 0.75, 0.85 and 1; later stages start at 0.2, 0.35, 0.495).
StageLayout LayOutStages(int count, const StageBarShape& shape);

}  // namespace vc::game
