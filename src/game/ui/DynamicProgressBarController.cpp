/*
 * Turns a stage count, the number of completed stages and a progress share into slider values,
 * holder positions and icon fills. UpdateStages picks the running stage's row, from
 * SetStageCount's layout or the built-in table, and UpdateGameProgressSlider maps a share of 0..1
 * onto that row's stretch, so a new stage has to be set before its progress is shown. Holder
 * slides and the bar's move back run as coroutines whose handles are kept, so a newer call stops
 * the old one before both write the same element.
 */
#include "game/ui/DynamicProgressBarController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace vc::game {

namespace {

// Base and target value of the four stages the bar has by default; the base of stage 0 is the
// bar's minimum.
constexpr std::array<std::array<float, 2>, DynamicProgressBarController::kStageCount> kStageRows{{
    {0.0f, 0.63f},  // base replaced by minValue
    {0.2f, 0.75f},
    {0.35f, 0.85f},
    {0.495f, 1.0f},
}};

}  // namespace

void DynamicProgressBarController::InitElements() { ResetBar(); }

void DynamicProgressBarController::SetStageCount(int count) {
    // The layer with fewer holders sets the limit, so each laid-out stage has a slot in both.
    // Asking for 7 stages with 5 background and 6 foreground holders gives 5. With no holders at
    // all the count is still 1.
    const int holders = static_cast<int>(std::min(backgroundItemHolders.size(), foregroundItemHolders.size()));
    const int wanted = count;
    count = std::clamp(count, 1, std::max(1, std::min(holders, kMostStages)));
    if (count != wanted) {
        engine::Log::Error(fmt::format("DynamicProgressBarController: {} stages asked for, {} laid out ({} holders)",
                                       wanted, count, holders));
    }
    // Works on a copy, so the bar's own minValue replaces the shape's without changing
    // stageBarShape.
    StageBarShape shape = stageBarShape;
    shape.minValue = minValue;
    const StageLayout layout = LayOutStages(count, shape);
    // Rows and positions are rebuilt together, because index i means the same stage in both.
    stageRows_.clear();
    stageHolderPositionModels.clear();
    for (std::size_t i = 0; i < layout.stages.size(); ++i) {
        const StagePlace& place = layout.stages[i];
        // Stages past the last given width reuse it: stage 7 takes entry 3.
        const float given = stageFillDelayDiff[std::min(i, stageFillDelayDiff.size() - 1)];
        // Many stages leave each a short stretch; its icon fills over at most its second half.
        const float stretch = place.targetProgressValue - place.baseProgressValue;
        // With the default four stages the given width is used as it is. For other counts a
        // stretch of 0.08 cuts a given 0.1 down to 0.04.
        const float width = count == kStageCount ? given : std::min(given, stretch * 0.5f);
        stageRows_.push_back({place.baseProgressValue, place.targetProgressValue, width});
        stageHolderPositionModels.push_back({place.notCompletedPos, place.completedPos});
    }
    // Has to be set before ResetBar below, which otherwise would also work on the hidden holders
    // and report them for having no position.
    laidOut_ = true;
    const auto fit = [&](std::vector<uikit::Element*>& row, float size) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i] == nullptr) continue;
            row[i]->SetActive(static_cast<int>(i) < count);
            row[i]->SetSizeDelta(glm::vec2(size));
        }
    };
    fit(backgroundItemHolders, layout.iconSize);
    fit(foregroundItemHolders, layout.iconSize * foregroundIconShare);
    ResetBar();
}

// Takes the handle by reference and empties it, so stopping the same slot twice does nothing the
// second time.
void DynamicProgressBarController::StopRoutine(engine::RoutineHandle& handle) {
    // A handle is only ever set by a routine started on the current engine.
    if (handle) StopCoroutine(handle);
    handle = {};
}

float DynamicProgressBarController::AnimationSpeed() const {
    // Infinity is refused as well: multiplied by a frame time of zero it gives NaN, which passes
    // through the clamp in the animations and into the positions.
    if (stageHolderAnimationSpeed > 0.0f && std::isfinite(stageHolderAnimationSpeed)) {
        return stageHolderAnimationSpeed;
    }
    engine::Log::Error(fmt::format(
        "DynamicProgressBarController on \"{}\": stageHolderAnimationSpeed {} is not a positive number; 1 is used",
        gameObject().name, stageHolderAnimationSpeed));
    return 1.0f;
}

void DynamicProgressBarController::ResetHolders(std::vector<uikit::Element*>& holders,
                                                std::vector<engine::RoutineHandle>& cors, const char* layer) {
    // A slide left running would carry a holder back to its completed place after the reset.
    for (engine::RoutineHandle& handle : cors) StopRoutine(handle);
    // The old handles may be dropped only now that their routines are stopped. This also matches
    // the slot count to the current number of holders.
    cors.assign(holders.size(), engine::RoutineHandle{});

    // Holders past a laid-out stage count are hidden and have no places.
    const std::size_t used = laidOut_ ? std::min(holders.size(), stageRows_.size()) : holders.size();
    for (std::size_t i = 0; i < used; ++i) {
        uikit::Element* holder = holders[i];
        if (holder == nullptr) {
            engine::Log::Error(fmt::format("DynamicProgressBarController: {} holder {} is not set", layer, i));
            continue;
        }
        // Both anchors go to the same corner, so the stored places are measured from one point
        // whatever the layout had set before.
        holder->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        if (i >= stageHolderPositionModels.size()) {
            engine::Log::Error(
                fmt::format("DynamicProgressBarController: {} holder {} has no stage holder position model ({} given)",
                            layer, i, stageHolderPositionModels.size()));
            continue;
        }
        holder->SetAnchoredPosition(stageHolderPositionModels[i].notCompletedPos);
    }
}

void DynamicProgressBarController::ResetBar() {
    StopRoutine(barResetCor);
    // A routine stopped halfway never reaches its own line that clears this flag, and a flag left
    // set would block value updates.
    isAnimatingBarReset = false;

    if (progressBar != nullptr) {
        progressBar->SetValue(minValue);
    } else {
        engine::Log::Error("DynamicProgressBarController: progressBar is not set");
    }
    ResetHolders(backgroundItemHolders, backgroundStageHoldersAnimationCors, "background");
    ResetHolders(foregroundItemHolders, foregroundStageHoldersAnimationCors, "foreground");
    // Missing icons are reported here, once per reset, rather than on every value update.
    for (std::size_t i = 0; i < stageFillImages.size(); ++i) {
        if (stageFillImages[i] != nullptr) {
            stageFillImages[i]->SetFillAmount(0.0f);
        } else {
            engine::Log::Error(fmt::format("DynamicProgressBarController: stage fill image {} is not set", i));
        }
    }
}

void DynamicProgressBarController::InitBar(int stagesCompleted, float currentStagePerc,
                                           const std::string& currentWorldIcon, const std::string& targetWorldIcon) {
    // UpdateStages comes before the value, which is computed from the base and target it sets. The
    // value gets through because the bar reset started there raises its flag only after its delay.
    // At stage 0 with default values a share of 0.5 shows 0.06 + 0.5 * 0.57 = 0.345.
    ResetBar();
    UpdateStages(stagesCompleted);
    UpdateGameProgressSlider(currentStagePerc, stagesCompleted);
    UpdateSliderIcones(currentWorldIcon, targetWorldIcon);
}

void DynamicProgressBarController::SlideCompletedHolders(std::vector<uikit::Element*>& holders,
                                                         std::vector<engine::RoutineHandle>& cors, int completed,
                                                         const char* layer) {
    // The slots normally come from ResetBar; holders added since then still get one.
    if (cors.size() < holders.size()) cors.resize(holders.size());

    // A negative count becomes 0 here, since a direct cast to the unsigned type would turn it into
    // a huge limit.
    std::size_t limit = completed > 0 ? static_cast<std::size_t>(completed) : 0;
    if (laidOut_) limit = std::min(limit, stageRows_.size());
    for (std::size_t i = 0; i < holders.size() && i < limit; ++i) {
        uikit::Element* holder = holders[i];
        if (holder == nullptr) {
            engine::Log::Error(fmt::format("DynamicProgressBarController: {} holder {} is not set", layer, i));
            continue;
        }
        if (i >= stageHolderPositionModels.size()) {
            engine::Log::Error(
                fmt::format("DynamicProgressBarController: {} holder {} has no stage holder position model ({} given)",
                            layer, i, stageHolderPositionModels.size()));
            continue;
        }
        const glm::vec2 goal = stageHolderPositionModels[i].completedPos;
        // Holders that have already arrived are skipped, so repeated calls don't start new slides
        // for them. Only x is compared.
        if (std::abs(holder->anchoredPosition().x - goal.x) <= kHolderSnapDistance) continue;
        // A holder still on its way starts again from where it is now, as SlideHolder reads its
        // start position afresh.
        StopRoutine(cors[i]);
        cors[i] = StartCoroutine(SlideHolder(holder, goal, AnimationSpeed()));
    }
}

void DynamicProgressBarController::UpdateStages(int completed) {
    currentCompletedStages = completed;

    SlideCompletedHolders(backgroundItemHolders, backgroundStageHoldersAnimationCors, completed, "background");
    SlideCompletedHolders(foregroundItemHolders, foregroundStageHoldersAnimationCors, completed, "foreground");

    if (laidOut_) {
        // A count equal to the number of stages, meaning all are done, matches no row and leaves
        // the last values in place.
        if (completed >= 0 && completed < stageCount()) {
            const StageRow& row = stageRows_[static_cast<std::size_t>(completed)];
            baseProgressValue = row.baseProgressValue;
            targetProgressValue = row.targetProgressValue;
            diffToStartFill = row.fillWidth;
        }
    } else if (completed >= 0 && completed < kStageCount) {
        const auto stage = static_cast<std::size_t>(completed);
        // The table's stretches overlap, so the bar really moves back between stages: stage 0 ends
        // at 0.63 and stage 1 starts at 0.2.
        baseProgressValue = stage == 0 ? minValue : kStageRows[stage][0];
        targetProgressValue = kStageRows[stage][1];
        diffToStartFill = stageFillDelayDiff[stage];
    }

    // Only the newest reset may clear the flag; an older one finishing first would let value
    // updates through while the bar is still moving.
    StopRoutine(barResetCor);
    // The stopped routine may have left the flag set. The new one sets it again after its delay,
    // and until then value updates still reach the bar.
    isAnimatingBarReset = false;
    barResetCor = StartCoroutine(AnimateBarReset(AnimationSpeed()));
}

engine::Routine DynamicProgressBarController::SlideHolder(uikit::Element* holder, glm::vec2 goal, float speed) {
    const glm::vec2 start = holder->anchoredPosition();
    float t = 0.0f;
    while (t < 1.0f) {
        // Progress grows by frame time times speed, so a speed of 2 finishes in about half a
        // second. The last step may overshoot 1, which the clamp below absorbs.
        t += engine::Time::deltaTime() * speed;
        holder->SetAnchoredPosition(start + (goal - start) * std::clamp(t, 0.0f, 1.0f));
        co_await engine::NextFrame{};
    }
    // Writes the exact goal, which start + (goal - start) can miss by a rounding error.
    holder->SetAnchoredPosition(goal);
}

engine::Routine DynamicProgressBarController::AnimateBarReset(float speed) {
    co_await engine::WaitForSeconds{kBarResetDelay};
    if (progressBar == nullptr) {
        engine::Log::Error("DynamicProgressBarController: progressBar is not set; the bar reset does nothing");
        co_return;
    }
    isAnimatingBarReset = true;
    // Read after the delay, so the move begins from whatever value updates set in the meantime.
    const float start = progressBar->value();
    float t = 0.0f;
    while (t < 1.0f) {
        t += engine::Time::deltaTime() * speed;
        progressBar->SetValue(start + std::clamp(t, 0.0f, 1.0f) * (baseProgressValue - start));
        co_await engine::NextFrame{};
    }
    progressBar->SetValue(baseProgressValue);
    isAnimatingBarReset = false;
}

// The stretch comes from the last UpdateStages call; currentLevel only decides which icons are
// full, filling or empty. The two should therefore name the same stage.
void DynamicProgressBarController::UpdateGameProgressSlider(float value, int currentLevel) {
    if (isAnimatingBarReset) return;
    // NaN has to be caught here because std::clamp compares with less-than and would hand it on
    // unchanged.
    if (std::isnan(value)) {
        engine::Log::Error("DynamicProgressBarController: progress value is not a number; the bar is left as it is");
        return;
    }

    // In stage 1 of the table a value of 0.5 gives 0.2 + 0.5 * (0.75 - 0.2) = 0.475.
    const float shown = baseProgressValue + std::clamp(value, 0.0f, 1.0f) * (targetProgressValue - baseProgressValue);
    const float p = std::clamp(shown, minValue, 1.0f);
    if (progressBar != nullptr) {
        progressBar->SetValue(p);
    } else {
        engine::Log::Error("DynamicProgressBarController: progressBar is not set");
    }

    for (std::size_t i = 0; i < stageFillImages.size(); ++i) {
        uikit::Image* image = stageFillImages[i];
        if (image == nullptr) continue;
        const int index = static_cast<int>(i);
        float fill = 0.0f;
        if (index < currentLevel) {
            fill = 1.0f;
        } else if (index == currentLevel) {
            fill = GetStageFillAmount(index, p, currentLevel);
        }
        image->SetFillAmount(fill);
    }
}

void DynamicProgressBarController::UpdateSliderIcones(const std::string& firstIcone, const std::string& secondIcone) {
    if (firstWorldIcone != nullptr) {
        firstWorldIcone->sprite = firstIcone;
    } else {
        engine::Log::Error("DynamicProgressBarController: firstWorldIcone is not set");
    }
    if (secondWorldIcone != nullptr) {
        secondWorldIcone->sprite = secondIcone;
    } else {
        engine::Log::Error("DynamicProgressBarController: secondWorldIcone is not set");
    }
}

// Meant for the running stage: an earlier index would be measured against the running stage's
// target too, so the caller sets finished icons to full itself.
float DynamicProgressBarController::GetStageFillAmount(int index, float value, int currentLevelIndex) const {
    if (index > currentLevelIndex) return 0.0f;
    const float d = diffToStartFill;
    // With no width to fill over, the icon is full exactly when the bar reaches the stage's end.
    if (!(d > 0.0f)) return value >= targetProgressValue ? 1.0f : 0.0f;
    // Filling starts d before the target. With target 0.63 and d 0.1 the icon is empty up to 0.53,
    // at 0.58 it is |0.63 - 0.58 - 0.1| / 0.1 = 0.5, and at 0.63 it is 1. Values past the target
    // give more than 1, which the min cuts off.
    if (value < targetProgressValue - d) return 0.0f;
    return std::min(std::abs(targetProgressValue - value - d) / d, 1.0f);
}

}  // namespace vc::game
