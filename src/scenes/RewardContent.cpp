/*
 * Reads the tuning of boosts, reward offers and ads from one JSON root into a RewardContent.
 * ReadRewardContent takes the three sections in turn, and the first bad value ends the whole read
 * with an error. Options are the involved part: ReadOptions turns the names of each entry into
 * enum values through ReadType and ReadPopUp, whose errors list the names that would have been
 * accepted, and refuses a repeated type.
 */
#include "scenes/RewardContent.h"

#include <fmt/format.h>

#include <array>
#include <set>
#include <string>
#include <utility>

#include "game/ui/PanelType.h"
#include "platform/content/ContentReader.h"

namespace vc::scenes {
namespace {

using content::ContentNode;
using game::GamePlayPanelsType;
using game::RewardOptionsType;

// An hour is far beyond any boost or pause the game means; a boost below 1 would punish the
// player for watching.
constexpr float kLongestTime = 3600.0f;
constexpr float kLargestBoost = 100.0f;
// Keeps the transition speed above zero. Its upper limit is kLargestBoost, so changing that
// constant moves this range as well.
constexpr float kSlowestScaleChange = 0.01f;
// An offer every frame would bury the play screen; an interstitial has its warning to show.
constexpr float kShortestOfferInterval = 1.0f;
constexpr float kShortestInterstitialSpacing = 5.0f;
constexpr int kMostOffersStanding = 16;

// Names are matched by text and the enum value is stored beside them, so the order here matters
// only for the list in ReadPopUp's error. A new pop-up also needs the array's size raised.
constexpr std::array<std::pair<std::string_view, GamePlayPanelsType>, 6> kPopUps = {{
    {"Achievements", GamePlayPanelsType::Achievements},
    {"Missions", GamePlayPanelsType::Missions},
    {"AutoClick", GamePlayPanelsType::AutoClick},
    {"AirRush", GamePlayPanelsType::AirRush},
    {"RewardWheel", GamePlayPanelsType::RewardWheel},
    {"UnlockRareItems", GamePlayPanelsType::UnlockRareItems},
}};

// Zero is allowed for these times, unlike the offer intervals, which start at one second.
float Time(const ContentNode& node, std::string_view name) { return node.FloatIn(name, 0.0f, kLongestTime); }

// A factor of 1 is the lowest accepted and leaves the boosted value as it is.
float Boost(const ContentNode& node, std::string_view name) { return node.FloatIn(name, 1.0f, kLargestBoost); }

BoostContent ReadBoosts(const ContentNode& node) {
    BoostContent boosts;
    boosts.scaleBoost = Boost(node, "scaleBoost");
    boosts.scaleBoostTime = Time(node, "scaleBoostTime");
    boosts.scaleTransitionSpeed = node.FloatIn("scaleTransitionSpeed", kSlowestScaleChange, kLargestBoost);
    boosts.speedBoost = Boost(node, "speedBoost");
    boosts.speedBoostTime = Time(node, "speedBoostTime");
    boosts.earningsBoost = Boost(node, "earningsBoost");
    boosts.earningsBoostTime = Time(node, "earningsBoostTime");
    boosts.autoClickerTime = Time(node, "autoClickerTime");
    boosts.timeBettwenClick = Time(node, "timeBettwenClick");
    return boosts;
}

RewardOptionsType ReadType(const ContentNode& node) {
    const ContentNode field = node.Field("type");
    const std::string name = field.String();
    if (const auto type = game::RewardOptionsTypeFromName(name)) return *type;
    std::string known;
    // Lists the names for the error by counting from 0 to FortuneWheel, which relies on the values
    // having no gaps and on FortuneWheel being the last. An option added after it would be absent
    // from the message.
    for (int value = 0; value <= static_cast<int>(RewardOptionsType::FortuneWheel); ++value) {
        if (!known.empty()) known += ", ";
        known += game::RewardOptionsTypeName(static_cast<RewardOptionsType>(value));
    }
    // Fail does not return, which is why no value follows it.
    field.Fail(fmt::format("\"{}\" is no reward option; one of {}", name, known));
}

int ReadPopUp(const ContentNode& node) {
    const ContentNode field = node.Field("popUp");
    const std::string name = field.String();
    std::string known;
    for (const auto& [popUpName, panel] : kPopUps) {
        if (popUpName == name) return static_cast<int>(panel);
        // The list grows while the search runs, so it is complete exactly when no name matched and
        // the error needs it.
        if (!known.empty()) known += ", ";
        known += popUpName;
    }
    field.Fail(fmt::format("\"{}\" is no pop-up of the play screen; one of {}", name, known));
}

std::vector<RewardOptionContent> ReadOptions(const ContentNode& list) {
    std::vector<RewardOptionContent> options;
    std::set<RewardOptionsType> seen;
    for (const ContentNode& entry : list.Elements()) {
        RewardOptionContent option;
        option.type = ReadType(entry);
        option.panelType = ReadPopUp(entry);
        option.hasTimer = entry.BoolOr("hasTimer", true);
        // Options are found by type: a second one of a type would never count down.
        if (!seen.insert(option.type).second) {
            entry.Field("type").Fail(fmt::format("\"{}\" is listed twice", game::RewardOptionsTypeName(option.type)));
        }
        options.push_back(option);
    }
    return options;
}

}  // namespace

RewardContent ReadRewardContent(const ContentNode& root) {
    RewardContent result;
    result.boosts = ReadBoosts(root.Field("boosts"));

    const ContentNode offers = root.Field("offers");
    result.useRewardOptions = offers.Bool("useRewardOptions");
    result.rewardActivationInterval = offers.FloatIn("rewardActivationInterval", kShortestOfferInterval, kLongestTime);
    result.rewardCoolDownInterval = offers.FloatIn("rewardCoolDownInterval", kShortestOfferInterval, kLongestTime);
    // Zero is a valid setting here, and 16 is the most that may stand at once.
    result.maxRewardsActive = offers.IntIn("maxRewardsActive", 0, kMostOffersStanding);
    result.options = ReadOptions(offers.Field("options"));

    const ContentNode ads = root.Field("ads");
    result.canShowAds = ads.Bool("canShowAds");
    // The spacing may be from 5 seconds to an hour, and it is required and checked even when
    // canShowAds is false.
    result.adInterstitialTime = ads.FloatIn("adInterstitialTime", kShortestInterstitialSpacing, kLongestTime);
    return result;
}

}  // namespace vc::scenes
