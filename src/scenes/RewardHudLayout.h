#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "game/core/RewardOptionsType.h"
#include "game/rewards/FortuneWheelController.h"
#include "game/rewards/RewardOptionButtonController.h"
#include "game/ui/PanelType.h"
#include "platform/content/ContentReader.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Text.h"

namespace vc::scenes {

// One boost option's button on the play screen, as the layout ("rewardHud.optionButtons")
// names it.
struct RewardOptionParts {
    game::RewardOptionsType type = game::RewardOptionsType::AutoClick;
    std::string name;
    uikit::Element* object = nullptr;
    uikit::Button* button = nullptr;
    uikit::Element* iconHolder = nullptr;
    uikit::Element* timerHolder = nullptr;
    uikit::Text* timer = nullptr;
    // Set when a press opens this pop-up instead of asking for the option's advert: the wheel's
    // own advert grants nothing, its pop-up holds the spins.
    std::optional<game::GamePlayPanelsType> opensPanel;
    std::vector<game::RewardMultiplierInfoModel> info;
};

// An offer's pop-up: what the boost does, a control for its advert and one to close it.
struct OfferPopUpParts {
    game::GamePlayPanelsType panel = game::GamePlayPanelsType::nothing;
    game::RewardOptionsType type = game::RewardOptionsType::AutoClick;
    uikit::Element* popUp = nullptr;
    uikit::Button* watch = nullptr;
    uikit::Button* close = nullptr;
};

// The wheel's pop-up: the strip behind its window, the spin control and its two labels.
struct WheelPopUpParts {
    game::GamePlayPanelsType panel = game::GamePlayPanelsType::RewardWheel;
    uikit::Element* popUp = nullptr;
    uikit::Button* spin = nullptr;
    uikit::Button* close = nullptr;
    uikit::Element* freeSpin = nullptr;
    uikit::Element* adSpin = nullptr;
    uikit::Element* strip = nullptr;
    float elementStep = 130.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    glm::vec4 winColor{1.0f};
    std::vector<game::FortuneWheelElementModel> entries;
};

// Everything of the reward interface the managers drive.
struct RewardHudParts {
    std::vector<RewardOptionParts> options;
    std::vector<OfferPopUpParts> offers;
    WheelPopUpParts wheel;
    uikit::Element* noAdNotice = nullptr;
    uikit::Element* adWarning = nullptr;
    uikit::Text* adWarningTimer = nullptr;
    uikit::Image* adWarningFill = nullptr;
};

// Lays the wheel's entries along its strip from the layout's entry template, one every
// elementStep from the strip's top.
void BuildWheelStrip(const content::ContentNode& layout, uikit::Element& root);

// Finds every element of the reward interface in a layout built with BuildWheelStrip, throwing
// content::ContentError naming the path or the setting that is wrong.
RewardHudParts FindRewardHudParts(const content::ContentNode& layout, const uikit::Element& root);

}  // namespace vc::scenes
