#pragma once
#include <memory>
#include <string>

#include "platform/uikit/Animator.h"
#include "platform/uikit/Element.h"

namespace vc::game {

// The play screen's pop-up animations on a window: "PopUpINAnim" fades the window in while its
// card springs up from smaller than its size; the trigger "Out" plays "PopUpOUTAnim", which fades
// it out as the card shrinks back, well within the second the window waits before it goes.
// cardPath is the card's path under the window ("" animates the whole window alike).
std::unique_ptr<uikit::Animator> MakePopUpWindowAnimator(uikit::Element& window, const std::string& cardPath);

}  // namespace vc::game
