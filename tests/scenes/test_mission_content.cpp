/*
 * Checks the mission and achievement reader against the shipped JSON, first as it stands and then
 * with one value spoiled at a time. Both tests load the file as an editable JSON tree and pass it
 * through the same helper, which turns it back into text and has the content reader parse that.
 * The first test looks at the lists that come out; the second expects a content error that names
 * the file, the JSON pointer and the broken rule.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/content/ContentReader.h"
#include "scenes/GameContent.h"
#include "scenes/MissionContent.h"

namespace vc::scenes {
namespace {

using Json = nlohmann::ordered_json;

// Sets the upper bound for worldItFitsOn: with 4 worlds the valid values run from -1 to 3, so the
// case below that writes 4 is the first value out of range.
constexpr int kWorlds = 4;

Json Shipped() { return Json::parse(std::ifstream(FindContentFolder("") / "achievements.json")); }

MissionContent Read(const Json& document) {
    // The name given here is what a ContentError later returns from File(), so it must match the
    // name the second test expects.
    return ReadMissionContent(content::ContentDocument::Parse(document.dump(), "achievements.json")->Root(), kWorlds);
}

TEST(MissionContentTest, TheShippedListsCoverEveryIdTheGameReports) {
    const MissionContent content = Read(Shipped());
    EXPECT_TRUE(content.status);
    EXPECT_EQ(content.amountOfMissions, 3);
    std::set<int> ids;
    for (const game::AchivementConfiguration& achievement : content.achievements) {
        ids.insert(achievement.achivementID);
        EXPECT_NE(achievement.achivementDescription.find("{0}"), std::string::npos) << achievement.achivementName;
        EXPECT_EQ(achievement.worldItFitsOn, -1);
    }
    // A set drops repeats, so a count of 1 proves only that the id is present; the "used twice"
    // cases below cover duplicates.
    for (int id : {0, 11, 12, 13, 14, 20, 21, 22, 23, 24, 25, 26, 27, 28}) EXPECT_EQ(ids.count(id), 1u) << id;
    std::set<int> worlds;
    for (const game::AchivementConfiguration& mission : content.missions) {
        EXPECT_EQ(ids.count(mission.achivementID), 1u) << mission.achivementName;
        worlds.insert(mission.worldItFitsOn);
    }
    EXPECT_EQ(worlds, (std::set<int>{-1, 0, 1, 2, 3})) << "every world has missions of its own";
}

TEST(MissionContentTest, ABrokenFileNamesThePointerAndTheRule) {
    struct Case {
        std::function<void(Json&)> breakIt;
        std::string pointer;
        std::string detail;
    };
    // An erased field has no pointer of its own, so that case expects the pointer of the object
    // that lacked it, "/achievements/0".
    const Case cases[] = {
        {[](Json& j) { j["missions"][0]["achivementID"] = 77; }, "/missions/0/achivementID",
         "no achievement has id 77: the mission could never progress"},
        {[](Json& j) { j["achievements"][1]["achivementID"] = 0; }, "/achievements/1/achivementID", "used twice"},
        {[](Json& j) { j["missions"][1]["achivementID"] = j["missions"][0]["achivementID"]; },
         "/missions/1/achivementID", "used twice"},
        {[](Json& j) { j["missions"][0]["worldItFitsOn"] = 4; }, "/missions/0/worldItFitsOn", "from -1 to 3"},
        {[](Json& j) { j["achievements"][0]["baseAchievementGoal"] = 0; }, "/achievements/0/baseAchievementGoal",
         "from 1 to"},
        {[](Json& j) { j["achievements"][0]["baseReward"] = -5; }, "/achievements/0/baseReward", "between 0 and"},
        {[](Json& j) { j["achievements"][0]["rewardMultiplier"] = 1.0e6; }, "/achievements/0/rewardMultiplier",
         "between 0 and 1000"},
        {[](Json& j) { j["achievements"][0]["rewardType"] = "Gems"; }, "/achievements/0/rewardType", "no reward type"},
        {[](Json& j) { j["achievements"][0]["collectionIcone"] = "unicorn"; }, "/achievements/0/collectionIcone",
         "not a sprite"},
        {[](Json& j) { j["achievements"][0]["achivementName"] = ""; }, "/achievements/0/achivementName",
         "needs a name"},
        {[](Json& j) { j["achievements"][0].erase("achivementDescription"); }, "/achievements/0",
         "\"achivementDescription\" is missing"},
        {[](Json& j) { j["achievements"] = Json::array(); }, "/achievements", "from 1 to 256"},
        {[](Json& j) { j["missionTimeInerval"] = "ten minutes"; }, "/missionTimeInerval", "not a time span"},
        {[](Json& j) { j["missionTimeInerval"] = "00:00:00"; }, "/missionTimeInerval", "longer than zero"},
        {[](Json& j) { j["adTimeBonus"] = "00:99:00"; }, "/adTimeBonus", "not a time span"},
        {[](Json& j) { j["amountOfMissions"] = 50; }, "/amountOfMissions", "from 0 to 10"},
        {[](Json& j) { j["status"] = "on"; }, "/status", ""},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so an earlier break can't raise the error in place
        // of the one under test.
        Json document = Shipped();
        c.breakIt(document);
        SCOPED_TRACE(c.pointer);
        try {
            Read(document);
            // Reached only when Read accepts the broken document; the failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const content::ContentError& error) {
            EXPECT_EQ(error.File(), "achievements.json") << error.what();
            EXPECT_EQ(error.Pointer(), c.pointer) << error.what();
            EXPECT_NE(error.Detail().find(c.detail), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace vc::scenes
