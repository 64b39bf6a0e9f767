/*
 * Builds the animator for a pop-up window from two keyed clips, one to open and one to close, and
 * links them with the close trigger. Given a card path, each clip splits into two tracks: the
 * window's own carries the opacity and the card's carries the scale.
 */
#include "game/rewards/PopUpWindowAnimations.h"

#include "game/rewards/PopUpWindowController.h"

namespace vc::game {
namespace {

constexpr const char* kCloseState = "PopUpOUTAnim";

uikit::AnimationKey Key(float time, float scale, float opacity) { return uikit::AnimationKey{time, scale, opacity}; }

}  // namespace

std::unique_ptr<uikit::Animator> MakePopUpWindowAnimator(uikit::Element& window, const std::string& cardPath) {
    auto animator = std::make_unique<uikit::Animator>(&window);
    uikit::AnimationClip open;
    uikit::AnimationClip close;
    if (cardPath.empty()) {
        // Overshoots before settling: scale 0.7 at the start, 1.05 at 0.2 s, then 1.0 at 0.3 s,
        // with full opacity already at 0.2 s.
        open.tracks = {{"", {Key(0.0f, 0.7f, 0.0f), Key(0.2f, 1.05f, 1.0f), Key(0.3f, 1.0f, 1.0f)}}};
        close.tracks = {{"", {Key(0.0f, 1.0f, 1.0f), Key(0.3f, 0.85f, 0.0f)}}};
    } else {
        // The dim behind the card fades; only the card changes size.
        open.tracks = {{"", {Key(0.0f, 1.0f, 0.0f), Key(0.2f, 1.0f, 1.0f)}},
                       {cardPath, {Key(0.0f, 0.7f, 1.0f), Key(0.2f, 1.05f, 1.0f), Key(0.3f, 1.0f, 1.0f)}}};
        close.tracks = {{"", {Key(0.0f, 1.0f, 1.0f), Key(0.3f, 1.0f, 0.0f)}},
                        {cardPath, {Key(0.0f, 1.0f, 1.0f), Key(0.3f, 0.85f, 1.0f)}}};
    }
    // The name is shared with the controller, which plays this state by the hash of the same
    // constant.
    animator->AddState(PopUpWindowController::kOpenState, std::move(open));
    animator->AddState(kCloseState, std::move(close));
    animator->AddTransition("", PopUpWindowController::kCloseTrigger, kCloseState);
    return animator;
}

}  // namespace vc::game
