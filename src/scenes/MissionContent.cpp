/*
 * Turns the parsed achievements document into checked records, so a caller gets either a complete
 * MissionContent or an exception. ReadMissionContent drives the work: it reads the settings, then
 * both record lists through ReadList, which hands each entry to ReadRecord. Achievements are read
 * before missions because every mission id is then looked up among theirs. Checks report through
 * the node at fault, so the error points to the exact field.
 */
#include "scenes/MissionContent.h"

#include <fmt/format.h>

#include <set>

#include "game/missions/TimeSpanText.h"
#include "platform/content/ContentReader.h"
#include "platform/uikit/SpriteNames.h"

namespace vc::scenes {
namespace {

using content::ContentNode;

// Bounds that keep the lists sound: ids the game and the scene hand out, goals and rewards no
// level's economy comes near, and lists a panel can still scroll through.
constexpr int kLargestId = 9999;
// Stays below the 2,147,483,647 a 32-bit int can hold.
constexpr int kLargestGoal = 1'000'000'000;
constexpr float kLargestReward = 1.0e9f;
constexpr float kLargestMultiplier = 1000.0f;
constexpr int kMostSlots = 10;
// Applies to each list by itself, not to achievements and missions together.
constexpr std::size_t kMostRecords = 256;

// Checks the name while reading, so an unknown sprite stops the load instead of surfacing when a
// panel is drawn.
std::string Sprite(const ContentNode& node, std::string_view name) {
    const ContentNode field = node.Field(name);
    std::string sprite = field.String();
    if (!uikit::IsKnownSprite(sprite)) field.Fail(fmt::format("\"{}\" is not a sprite of the interface", sprite));
    return sprite;
}

// A missing field means Money, while a present one must match exactly: "money" is refused. No
// return follows the last line, so the function relies on Fail throwing.
game::RewardType ReadRewardType(const ContentNode& node) {
    const auto field = node.OptionalField("rewardType");
    if (!field) return game::RewardType::Money;
    const std::string type = field->String();
    if (type == "Money") return game::RewardType::Money;
    if (type == "Cubes") return game::RewardType::Cubes;
    field->Fail(fmt::format("\"{}\" is no reward type; \"Money\" or \"Cubes\"", type));
}

game::AchivementConfiguration ReadRecord(const ContentNode& node) {
    game::AchivementConfiguration record;
    record.achivementID = node.IntIn("achivementID", 0, kLargestId);
    record.achivementName = node.String("achivementName");
    if (record.achivementName.empty()) node.Field("achivementName").Fail("a record needs a name to show");
    record.achivementDescription = node.String("achivementDescription");
    record.baseAchievementGoal = node.IntIn("baseAchievementGoal", 1, kLargestGoal);
    // The working goal and, below, the working reward start equal to their base values; the
    // document sets only the base. A baseAchievementGoal of 50 gives 50 in both fields.
    record.achievementGoal = record.baseAchievementGoal;
    record.achievementProgressCount = node.IntInOr("achievementProgressCount", 0, 0, kLargestGoal);
    record.achievementGoalMultiplier = node.FloatInOr("achievementGoalMultiplier", 0.0f, 0.0f, kLargestMultiplier);
    record.repeatable = node.BoolOr("repeatable", true);
    record.baseReward = node.FloatIn("baseReward", 0.0f, kLargestReward);
    record.reward = record.baseReward;
    record.rewardMultiplier = node.FloatInOr("rewardMultiplier", 0.0f, 0.0f, kLargestMultiplier);
    record.rewardType = ReadRewardType(node);
    record.rewardIcone = Sprite(node, "rewardIcone");
    record.collectionIcone = Sprite(node, "collectionIcone");
    return record;
}

// Keeps the records in document order, one per entry, which ReadMissionContent needs to pair them
// with their nodes again. `what` only words the error.
std::vector<game::AchivementConfiguration> ReadList(const ContentNode& list, std::string_view what) {
    const std::vector<ContentNode> entries = list.Elements();
    if (entries.empty() || entries.size() > kMostRecords) {
        list.Fail(fmt::format("the game has from 1 to {} {}, not {}", kMostRecords, what, entries.size()));
    }
    std::vector<game::AchivementConfiguration> records;
    std::set<int> ids;
    for (const ContentNode& entry : entries) {
        records.push_back(ReadRecord(entry));
        // Records are found by id: a second one with the same id would never be reached.
        if (!ids.insert(records.back().achivementID).second) {
            entry.Field("achivementID").Fail(fmt::format("id {} is used twice", records.back().achivementID));
        }
    }
    return records;
}

// Returns the text as written, not the parsed span; parsing here only proves that it can be read
// later.
std::string ReadTimeSpan(const ContentNode& node, std::string_view name, bool mayBeZero) {
    const ContentNode field = node.Field(name);
    std::string text = field.String();
    const auto span = game::ParseTimeSpanText(text);
    if (!span) field.Fail(fmt::format("\"{}\" is not a time span such as \"00:10:00\" or \"1.00:00:00\"", text));
    if (!mayBeZero && *span <= engine::TimeSpan::Zero()) field.Fail("a mission period must be longer than zero");
    return text;
}

}  // namespace

MissionContent ReadMissionContent(const ContentNode& root, int worldCount) {
    MissionContent result;
    result.status = root.Bool("status");
    result.amountOfMissions = root.IntIn("amountOfMissions", 0, kMostSlots);
    result.missionTimeInerval = ReadTimeSpan(root, "missionTimeInerval", false);
    result.adTimeBonus = ReadTimeSpan(root, "adTimeBonus", true);
    result.achievements = ReadList(root.Field("achievements"), "achievements");

    const ContentNode missions = root.Field("missions");
    result.missions = ReadList(missions, "mission templates");
    // Ids are unique only within a list; a mission must share its id with an achievement, and this
    // set answers that lookup.
    std::set<int> achievementIds;
    for (const game::AchivementConfiguration& achievement : result.achievements) {
        achievementIds.insert(achievement.achivementID);
    }
    const std::vector<ContentNode> entries = missions.Elements();
    // Index i means the same entry in both vectors, since ReadList adds exactly one record per
    // element, in order.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        game::AchivementConfiguration& mission = result.missions[i];
        if (achievementIds.count(mission.achivementID) == 0) {
            entries[i]
                .Field("achivementID")
                .Fail(fmt::format("no achievement has id {}: the mission could never progress", mission.achivementID));
        }
        // Read here and not in ReadRecord because it applies to missions only and needs
        // worldCount. With 3 worlds the accepted values are -1 to 2, and -1 is also the value when
        // the field is absent.
        mission.worldItFitsOn = entries[i].IntInOr("worldItFitsOn", -1, -1, worldCount - 1);
    }
    return result;
}

}  // namespace vc::scenes
