/*
 * Checks how rewards.json is turned into reward settings and how mistakes in it are reported.
 * Shipped gives the real file as editable JSON, a test may change it in memory, and Read passes it
 * through the same parser and reader as text. The tests cover the shipped values, one broken field
 * at a time, and the empty option list; the file on disk is never changed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "game/ui/PanelType.h"
#include "platform/content/ContentReader.h"
#include "scenes/GameContent.h"
#include "scenes/RewardContent.h"

namespace vc::scenes {
namespace {

using game::GamePlayPanelsType;
using game::RewardOptionsType;
using Json = nlohmann::ordered_json;

// Parses the file afresh on each call, so the caller gets a copy of its own to alter.
Json Shipped() { return Json::parse(std::ifstream(FindContentFolder("") / "rewards.json")); }

// The name given to Parse is the one errors report as their file. The parsed document is a
// temporary that lives to the end of this statement, long enough for the reader to finish with its
// root.
RewardContent Read(const Json& document) {
    return ReadRewardContent(content::ContentDocument::Parse(document.dump(), "rewards.json")->Root());
}

TEST(RewardContentTest, TheShippedFileOffersFourOptionsWithTheirPopUps) {
    const RewardContent content = Read(Shipped());
    EXPECT_TRUE(content.useRewardOptions);
    EXPECT_FLOAT_EQ(content.rewardActivationInterval, 60.0f) << "an offer about every minute";
    EXPECT_EQ(content.maxRewardsActive, 3);
    EXPECT_TRUE(content.canShowAds);
    EXPECT_FLOAT_EQ(content.adInterstitialTime, 60.0f);
    EXPECT_FLOAT_EQ(content.boosts.earningsBoost, 2.0f);
    EXPECT_FLOAT_EQ(content.boosts.earningsBoostTime, 60.0f);
    EXPECT_FLOAT_EQ(content.boosts.speedBoost, 1.5f);
    EXPECT_FLOAT_EQ(content.boosts.scaleBoostTime, 30.0f);
    EXPECT_FLOAT_EQ(content.boosts.autoClickerTime, 30.0f);
    // Order counts: entry i here is compared with option i of the file, so reordering the shipped
    // options breaks this test.
    const std::pair<RewardOptionsType, GamePlayPanelsType> expected[] = {
        {RewardOptionsType::AutoClick, GamePlayPanelsType::AutoClick},
        {RewardOptionsType::FortuneWheel, GamePlayPanelsType::RewardWheel},
        {RewardOptionsType::MovingObjectRush, GamePlayPanelsType::AirRush},
        {RewardOptionsType::RearItemUnlock, GamePlayPanelsType::UnlockRareItems},
    };
    // Stops the test on a different length, because the loop indexes the expected list by the
    // content's size.
    ASSERT_EQ(content.options.size(), std::size(expected));
    for (std::size_t i = 0; i < content.options.size(); ++i) {
        EXPECT_EQ(content.options[i].type, expected[i].first) << i;
        EXPECT_EQ(content.options[i].panelType, static_cast<int>(expected[i].second)) << i;
        EXPECT_TRUE(content.options[i].hasTimer) << i;
    }
}

TEST(RewardContentTest, ABrokenFileNamesThePointerAndTheRule) {
    struct Case {
        std::function<void(Json&)> breakIt;
        std::string pointer;
        std::string detail;
    };
    // Each pointer is the JSON path of the field at fault. A missing field has no path of its own,
    // so its parent is named: /boosts for scaleBoost, and the empty root pointer for ads. A type
    // listed twice is reported at the later entry, here index 2 repeating index 0. AirRush is
    // refused as a type because it names a pop-up; the option is called MovingObjectRush. An empty
    // detail accepts any wording.
    const Case cases[] = {
        {[](Json& j) { j["boosts"]["earningsBoostTime"] = -1; }, "/boosts/earningsBoostTime", "between 0 and"},
        {[](Json& j) { j["boosts"]["autoClickerTime"] = -0.5; }, "/boosts/autoClickerTime", "between 0 and"},
        {[](Json& j) { j["boosts"]["earningsBoost"] = 0.5; }, "/boosts/earningsBoost", "between 1 and"},
        {[](Json& j) { j["boosts"]["scaleTransitionSpeed"] = 0; }, "/boosts/scaleTransitionSpeed", "between 0.01"},
        {[](Json& j) { j["boosts"]["speedBoost"] = "fast"; }, "/boosts/speedBoost", "expected a number"},
        {[](Json& j) { j["boosts"].erase("scaleBoost"); }, "/boosts", "\"scaleBoost\" is missing"},
        {[](Json& j) { j["offers"]["useRewardOptions"] = 1; }, "/offers/useRewardOptions", "expected true or false"},
        {[](Json& j) { j["offers"]["rewardActivationInterval"] = 0; }, "/offers/rewardActivationInterval",
         "between 1 and"},
        {[](Json& j) { j["offers"]["rewardCoolDownInterval"] = -180; }, "/offers/rewardCoolDownInterval",
         "between 1 and"},
        {[](Json& j) { j["offers"]["maxRewardsActive"] = -1; }, "/offers/maxRewardsActive", "from 0 to"},
        {[](Json& j) { j["offers"]["maxRewardsActive"] = 2.5; }, "/offers/maxRewardsActive", ""},
        {[](Json& j) { j["offers"]["options"][1]["type"] = "AirRush"; }, "/offers/options/1/type",
         "\"AirRush\" is no reward option; one of MissionChange, AutoClick"},
        {[](Json& j) { j["offers"]["options"][0]["popUp"] = "Shop"; }, "/offers/options/0/popUp",
         "\"Shop\" is no pop-up of the play screen"},
        {[](Json& j) { j["offers"]["options"][2]["type"] = "AutoClick"; }, "/offers/options/2/type",
         "\"AutoClick\" is listed twice"},
        {[](Json& j) { j["offers"]["options"][0]["hasTimer"] = "no"; }, "/offers/options/0/hasTimer", ""},
        {[](Json& j) { j["offers"]["options"] = Json::object(); }, "/offers/options", ""},
        {[](Json& j) { j["ads"]["canShowAds"] = "yes"; }, "/ads/canShowAds", "expected true or false"},
        {[](Json& j) { j["ads"]["adInterstitialTime"] = 2; }, "/ads/adInterstitialTime", "between 5 and"},
        {[](Json& j) { j.erase("ads"); }, "", "\"ads\" is missing"},
    };
    for (const Case& c : cases) {
        // A fresh document for each case, so one case's damage cannot be what the next one
        // reports.
        Json document = Shipped();
        c.breakIt(document);
        SCOPED_TRACE(c.pointer);
        try {
            Read(document);
            // Reached only if the reader accepted the broken document. An exception of another
            // type is not caught here and fails the test through GoogleTest.
            ADD_FAILURE() << "no error";
        } catch (const content::ContentError& error) {
            EXPECT_EQ(error.File(), "rewards.json") << error.what();
            // Compared whole, so an error at a parent or a neighbouring field does not pass, while
            // the detail below need only contain the given words.
            EXPECT_EQ(error.Pointer(), c.pointer) << error.what();
            EXPECT_NE(error.Detail().find(c.detail), std::string::npos) << error.what();
        }
    }
}

TEST(RewardContentTest, AnEmptyOptionListMakesNoOffers) {
    Json document = Shipped();
    // An empty array is valid and switches the offers off, unlike the empty object among the
    // broken cases, which is the wrong kind of value.
    document["offers"]["options"] = Json::array();
    EXPECT_TRUE(Read(document).options.empty());
}

}  // namespace
}  // namespace vc::scenes
