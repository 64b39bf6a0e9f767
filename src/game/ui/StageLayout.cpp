#include "game/ui/StageLayout.h"

#include <algorithm>
#include <array>

namespace vc::game {
namespace {

// The four-stage bar: each stage's start and end value, and the done icons' places.
constexpr std::array<float, 4> kFourBases{0.0f, 0.2f, 0.35f, 0.495f};
constexpr std::array<float, 4> kFourTargets{0.63f, 0.75f, 0.85f, 1.0f};
constexpr float kFourFirstDone = 0.13f;
constexpr float kFourDoneStep = 0.15f;

StageLayout FourStages(const StageBarShape& shape) {
    StageLayout layout;
    const float length = shape.trackLength;
    // The closest two icons ever stand: two waiting ends, or a done icon and the next waiting one.
    float closest = kFourDoneStep;
    for (std::size_t i = 1; i < kFourTargets.size(); ++i) {
        closest = std::min(closest, kFourTargets[i] - kFourTargets[i - 1]);
        closest = std::min(closest, kFourTargets[i] - (kFourFirstDone + kFourDoneStep * static_cast<float>(i - 1)));
    }
    layout.iconSize = std::clamp(closest * length - shape.iconGap, 1.0f, shape.iconSize);
    for (std::size_t i = 0; i < kFourTargets.size(); ++i) {
        StagePlace place;
        place.baseProgressValue = i == 0 ? shape.minValue : kFourBases[i];
        place.targetProgressValue = kFourTargets[i];
        place.notCompletedPos = {kFourTargets[i] * length, shape.holderY};
        place.completedPos = {(kFourFirstDone + kFourDoneStep * static_cast<float>(i)) * length, shape.holderY};
        layout.stages.push_back(place);
    }
    return layout;
}

}  // namespace

StageLayout LayOutStages(int count, const StageBarShape& shape) {
    if (count < 1 || !(shape.trackLength > 0.0f)) return {};
    if (count == 4) return FourStages(shape);

    const float length = shape.trackLength;
    const float stages = static_cast<float>(count);
    // One icon's slot as a share of the bar: as wide as the icon wants, but narrow enough that
    // all icons fit with the running stage's stretch left between the two groups.
    float slot = (shape.iconSize + shape.iconGap) / length;
    if (count > 1) slot = std::min(slot, (1.0f - kLeastStageStretch) / (stages - 1.0f));
    slot = std::min(slot, 1.0f / (stages - 0.5f));

    StageLayout layout;
    layout.iconSize = std::max(slot * length - shape.iconGap, 1.0f);
    const float firstDone = slot * 0.5f;
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<float>(i);
        StagePlace place;
        place.targetProgressValue = 1.0f - (stages - 1.0f - at) * slot;
        // A stage starts just past the icon of the stage before, where that icon has come to rest.
        place.baseProgressValue =
            i == 0 ? shape.minValue : std::max(shape.minValue, firstDone + (at - 1.0f) * slot + slot * 0.5f);
        place.notCompletedPos = {place.targetProgressValue * length, shape.holderY};
        place.completedPos = {(firstDone + at * slot) * length, shape.holderY};
        layout.stages.push_back(place);
    }
    return layout;
}

}  // namespace vc::game
