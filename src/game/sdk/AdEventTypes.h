/*
 * Numbers the advert actions and kinds reported to analytics and gives each its text. VTAPIManager
 * joins the two texts into an event name, for example "Show-RewardedVideo", so changing a string
 * here changes the names the tracking service receives.
 */
#pragma once
#include <cstdint>
#include <string_view>

namespace vc::game {

// What happened to an advert, for the analytics ad events.
enum class AdAction : std::int32_t {
    Clicked = 1,
    FailedShow = 2,
    Loaded = 3,
    Request = 4,
    RewardReceived = 5,
    Show = 6,
    Undefined = 7,
};

enum class AdType : std::int32_t {
    Banner = 1,
    Interstitial = 2,
    OfferWall = 3,
    Playable = 4,
    RewardedVideo = 5,
    Video = 6,
    Undefined = 7,
};

constexpr std::string_view AdActionName(AdAction action) {
    switch (action) {
        case AdAction::Clicked: return "Clicked";
        case AdAction::FailedShow: return "FailedShow";
        case AdAction::Loaded: return "Loaded";
        case AdAction::Request: return "Request";
        case AdAction::RewardReceived: return "RewardReceived";
        case AdAction::Show: return "Show";
        case AdAction::Undefined: return "Undefined";
    }
    // Reached only by a number outside the enumerators, such as a cast 0. Leaving out a default
    // case lets compilers warn when a new enumerator has no text.
    return "Undefined";
}

constexpr std::string_view AdTypeName(AdType type) {
    switch (type) {
        case AdType::Banner: return "Banner";
        case AdType::Interstitial: return "Interstitial";
        case AdType::OfferWall: return "OfferWall";
        case AdType::Playable: return "Playable";
        case AdType::RewardedVideo: return "RewardedVideo";
        case AdType::Video: return "Video";
        case AdType::Undefined: return "Undefined";
    }
    return "Undefined";
}

}  // namespace vc::game
