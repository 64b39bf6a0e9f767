#pragma once
#include <array>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "game/ui/StageLayout.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Slider.h"

namespace vc::game {

// Where one stage holder sits before and after its stage is done, as anchored positions.
struct StageHolderPositionModel {
    glm::vec2 notCompletedPos{0.0f};
    glm::vec2 completedPos{0.0f};
};

// The world progress bar of the play screen: one slider for the whole world split into one
// stretch per level, a stage icon that fills over the last part of its stretch, stage holders
// that slide to their completed place when their stage is done, and the icons of the current
// and the next world at the two ends.
//
// The interface elements are owned by a canvas the scene keeps alive for at least as long as
// this component: the fields below and the running slides hold plain pointers into it. A null
// element is skipped with an error, so a half-built layout still shows what it has.
class DynamicProgressBarController final : public engine::Component {
public:
    // How many stages the stage values are given for.
    static constexpr int kStageCount = 4;
    // The most stages (levels of a world) a bar lays out.
    static constexpr int kMostStages = 12;

    uikit::Slider* progressBar = nullptr;
    float minValue = 0.06f;
    // Width of bar value over which the running stage's icon fills; set per stage.
    float diffToStartFill = 0.1f;
    std::array<float, kStageCount> stageFillDelayDiff{0.1f, 0.1f, 0.1f, 0.1f};
    // Indexed by stage; both layers share one position model per stage.
    std::vector<uikit::Element*> backgroundItemHolders;
    std::vector<uikit::Element*> foregroundItemHolders;
    std::vector<uikit::Image*> stageFillImages;
    uikit::Image* firstWorldIcone = nullptr;
    uikit::Image* secondWorldIcone = nullptr;
    std::vector<StageHolderPositionModel> stageHolderPositionModels;
    // 1 / seconds of holder slides and bar resets.
    float stageHolderAnimationSpeed = 1.0f;
    // The track the stage icons are laid out on by SetStageCount, and the foreground icon's
    // size as a share of its background's.
    StageBarShape stageBarShape;
    float foregroundIconShare = 0.8f;

    int currentCompletedStages = 0;
    float baseProgressValue = 0.06f;
    float targetProgressValue = 0.63f;
    // The running slide of each holder, one slot per holder.
    std::vector<engine::RoutineHandle> backgroundStageHoldersAnimationCors;
    std::vector<engine::RoutineHandle> foregroundStageHoldersAnimationCors;
    // The running bar reset, so a newer one replaces it instead of racing it.
    engine::RoutineHandle barResetCor;
    // While set, value updates are dropped.
    bool isAnimatingBarReset = false;

    // How long a stage change waits before the bar starts moving back, in game seconds.
    static constexpr float kBarResetDelay = 0.2f;
    // A holder closer than this (reference pixels, along x) to its completed place stays put.
    static constexpr float kHolderSnapDistance = 1.0f;

    void InitElements();
    // Lays the bar out for a world of `count` levels: one stage per level, each with its stretch
    // of the bar and its holders' places and size; holders beyond the count are hidden. Without
    // this call the bar has the four stages of its stage table and the holder places it is given.
    void SetStageCount(int count);
    int stageCount() const { return laidOut_ ? static_cast<int>(stageRows_.size()) : kStageCount; }
    // Empty bar, holders at their not-completed places, empty stage icons; running slides and
    // the running bar reset end.
    void ResetBar();
    void InitBar(int stagesCompleted, float currentStagePerc, const std::string& currentWorldIcon,
                 const std::string& targetWorldIcon);
    // Moves to a stage: slides the holders of completed stages, applies the stage's values and
    // animates the bar back to the stage's base value.
    void UpdateStages(int completed);
    // Shows progress `value` (0..1) within stage `currentLevel`.
    void UpdateGameProgressSlider(float value, int currentLevel);
    void UpdateSliderIcones(const std::string& firstIcone, const std::string& secondIcone);
    // The running stage's icon fill for bar value `value`; 0 for stages after it.
    float GetStageFillAmount(int index, float value, int currentLevelIndex) const;

private:
    void ResetHolders(std::vector<uikit::Element*>& holders, std::vector<engine::RoutineHandle>& cors,
                      const char* layer);
    void SlideCompletedHolders(std::vector<uikit::Element*>& holders, std::vector<engine::RoutineHandle>& cors,
                               int completed, const char* layer);
    void StopRoutine(engine::RoutineHandle& handle);
    // The speed the animations use: a speed that is not positive would never finish.
    float AnimationSpeed() const;

    engine::Routine SlideHolder(uikit::Element* holder, glm::vec2 goal, float speed);

    // Per stage: base and end value of its stretch; the four-stage table until SetStageCount.
    struct StageRow {
        float baseProgressValue;
        float targetProgressValue;
        float fillWidth;
    };
    std::vector<StageRow> stageRows_;
    // Whether the rows were laid out by SetStageCount (fill widths included) or are the table's.
    bool laidOut_ = false;
    engine::Routine AnimateBarReset(float speed);
};

}  // namespace vc::game
