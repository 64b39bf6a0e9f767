#pragma once
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/Text.h"

namespace vc::game {

// The parts of one entry of the achievement or mission list, as the entry template lays them
// out. Every reference points into the entry's own subtree, which the list's container owns.
struct ContentHolder {
    int id = -1;
    bool canCollect = false;
    // The entry's root and its background.
    uikit::Element* container = nullptr;
    uikit::Image* containerImg = nullptr;
    // The backgrounds of an entry that can be collected and of one that cannot.
    std::string canCollectSpirte;
    std::string canNotCollectSpirte;
    uikit::Element* collectrionIconeHolder = nullptr;
    uikit::Image* collectionIcone = nullptr;
    uikit::Image* collectionTickIcone = nullptr;
    uikit::Element* textHolder = nullptr;
    uikit::Text* name = nullptr;
    uikit::Text* description = nullptr;
    uikit::Element* sliderHolder = nullptr;
    uikit::Slider* progressSlider = nullptr;
    uikit::Text* sliderText = nullptr;
    uikit::Element* rewardIconeHolder = nullptr;
    uikit::Image* rewardIcone = nullptr;
    uikit::Text* rewardText = nullptr;
    uikit::Element* buttonHolder = nullptr;
    uikit::Button* button = nullptr;
    uikit::Text* buttonText = nullptr;
};

}  // namespace vc::game
