/*
 * Checks that autoplay reports in JSON become LevelRun records, and that bad ones are refused with
 * an error that says where the trouble is. ParseReport takes the text and a name to use in errors,
 * while ReadReport takes a path and reads the file. Good input is tested on fixture files and
 * short literals, bad input through a table of cases run by one parameterised test. Failures
 * arrive as content::ContentError with the file, a JSON pointer and a detail.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "BalanceFixtures.h"
#include "balance/ReportReader.h"
#include "platform/content/ContentReader.h"
#include "support/TempFolder.h"

namespace vc::test {
namespace {
using balance::LevelRun;
using balance::ParseReport;
using balance::ReadReport;
using balance::UpgradeType;

// Follows one full report from file to record. Sizes are asserted before elements are read, so a
// short result ends the test instead of reading past the end of a vector.
TEST(ReportReader, ReadsLevelsWithTimelinesAndPurchases) {
    const std::vector<LevelRun> runs = ReadReport(BalanceFixture("human.json"));
    ASSERT_EQ(runs.size(), 3u);
    const LevelRun& first = runs[0];
    // The source is the path as it was passed in, not just the file's name.
    EXPECT_EQ(first.source, BalanceFixture("human.json").string());
    EXPECT_EQ(first.world, 0);
    EXPECT_EQ(first.worldName, "Downtown");
    EXPECT_EQ(first.level, 0);
    EXPECT_EQ(first.policy, "human");
    EXPECT_TRUE(first.finished);
    EXPECT_DOUBLE_EQ(first.gameSeconds, 62.5);
    EXPECT_EQ(first.levelTotalVoxels, 600.0);
    ASSERT_TRUE(first.moneyFromTaps.has_value());
    ASSERT_EQ(first.timeline.size(), 63u);
    // Samples lie a second apart here, so index 10 is the one at 10 s.
    EXPECT_DOUBLE_EQ(first.timeline[10].t, 10.0);
    EXPECT_TRUE(first.timeline[10].money.has_value());
    EXPECT_TRUE(first.timeline[10].voxelsTaken.has_value());
    EXPECT_EQ(first.timeline.back().radiusStep, 2);
    // Types come by name or by number: "Radius", "Speed", "Income" and 2 for Income.
    ASSERT_EQ(first.purchases.size(), 5u);
    EXPECT_EQ(first.purchases[0].type, UpgradeType::Radius);
    EXPECT_EQ(first.purchases[1].type, UpgradeType::Speed);
    EXPECT_EQ(first.purchases[2].type, UpgradeType::Income);
    EXPECT_EQ(first.purchases[4].type, UpgradeType::Income);
    // Compared with a tolerance, as 5.2 has no exact binary form; the price of 100 has one and is
    // compared directly.
    EXPECT_NEAR(first.purchases[0].t, 5.2, 1e-6);
    EXPECT_EQ(first.purchases[0].step, 1);
    EXPECT_EQ(first.purchases[0].price, 100.0);
    EXPECT_EQ(runs[2].worldName, "Maple Suburb");
}

// Only the length of a reward may be left out. It then reads as 0, which the chart still draws
// with some width.
TEST(ReportReader, ReadsTheRewardsGrantedWithTheirTimes) {
    const auto runs = ParseReport(R"({"levels": [{"world": 0, "level": 0, "finished": true, "gameSeconds": 90,
        "policy": "offers", "rewardsGranted": [{"t": 61.5, "type": "EarningBoost", "seconds": 30},
                                                {"t": 80, "type": "RearItemUnlock"}]}]})",
                                  "offers.json");
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].grants.size(), 2u);
    EXPECT_DOUBLE_EQ(runs[0].grants[0].t, 61.5);
    EXPECT_EQ(runs[0].grants[0].type, "EarningBoost");
    EXPECT_DOUBLE_EQ(runs[0].grants[0].seconds, 30.0);
    EXPECT_DOUBLE_EQ(runs[0].grants[1].seconds, 0.0) << "a reward without a length is over at once";
    // This reward has a time but no type, and nothing could stand in for that, so the whole report
    // is refused.
    EXPECT_THROW(ParseReport(R"({"levels": [{"world": 0, "level": 0, "finished": true, "gameSeconds": 9,
        "rewardsGranted": [{"t": 1}]}]})",
                             "bad.json"),
                 content::ContentError);
    // The type is good here, which leaves the negative time as the reason for the refusal.
    EXPECT_THROW(ParseReport(R"({"levels": [{"world": 0, "level": 0, "finished": true, "gameSeconds": 9,
        "rewardsGranted": [{"t": -1, "type": "AutoClick"}]}]})",
                             "bad.json"),
                 content::ContentError);
}

TEST(ReportReader, OptionalMembersLeftOutReadAsAbsent) {
    // Today's report: no policy, money split, timeline or purchases.
    const std::vector<LevelRun> runs = ReadReport(BalanceFixture("legacy.json"));
    ASSERT_EQ(runs.size(), 1u);
    // Without a policy the run counts as the human's, so older reports can still serve as the run
    // that others are compared with.
    EXPECT_EQ(runs[0].policy, "human");
    EXPECT_FALSE(runs[0].moneyFromTaps.has_value());
    EXPECT_TRUE(runs[0].timeline.empty());
    EXPECT_TRUE(runs[0].purchases.empty());
    EXPECT_EQ(runs[0].taps, 120);

    // The least a level can be, and samples that carry only their time.
    const auto bare = ParseReport(R"({"levels": [{"world": 2, "level": 1, "finished": false, "gameSeconds": 3,
        "timeline": [{"t": 0}, {"t": 1, "money": 5}],
        "purchases": [{"t": 0.5, "type": 1}, {"t": 0.7, "type": "income"}, {"t": 0.8, "type": "RADIUS"}]}]})",
                                  "bare.json");
    ASSERT_EQ(bare.size(), 1u);
    // The name is made from the world's number, and the place in the world falls back to the
    // level's number.
    EXPECT_EQ(bare[0].worldName, "World 2");
    EXPECT_EQ(bare[0].levelIndex, 1);
    EXPECT_FALSE(bare[0].voxelsTaken.has_value());
    ASSERT_EQ(bare[0].timeline.size(), 2u);
    // A missing amount must stay absent and not turn into 0: the plot breaks its line at an absent
    // value, while a 0 would be drawn as a drop to the axis.
    EXPECT_FALSE(bare[0].timeline[0].money.has_value());
    EXPECT_EQ(bare[0].timeline[1].money, 5.0);
    EXPECT_EQ(bare[0].purchases[0].type, UpgradeType::Speed);
    // Type names in any case: the autoplay writes them in lower case.
    EXPECT_EQ(bare[0].purchases[1].type, UpgradeType::Income);
    EXPECT_EQ(bare[0].purchases[2].type, UpgradeType::Radius);
    EXPECT_FALSE(bare[0].purchases[0].price.has_value());

    // A report with no levels is valid and gives no runs; leaving "levels" out altogether is
    // refused, as the table below shows.
    EXPECT_TRUE(ParseReport(R"({"levels": []})", "empty.json").empty());
}

// One input to be refused and what the error must say. The members are plain pointers to string
// literals, which last for the whole program, so the table can be copied freely.
struct BadReport {
    const char* what;
    const char* text;
    // A JSON pointer to the offending value, with indexes from 0. It is empty when the document as
    // a whole is at fault, and for a missing member it names the object that lacks it.
    const char* pointer;
    const char* detail;  // part of the message
};

// Holds no state; it only ties the table of cases to the test body.
class ReportReaderRefuses : public ::testing::TestWithParam<BadReport> {};

// Runs once per case. FAIL is reached only if the parser returned, and it leaves the test. An
// exception of another type is not caught here and fails the case through GoogleTest.
TEST_P(ReportReaderRefuses, NamingTheFileAndThePointer) {
    const BadReport& bad = GetParam();
    try {
        ParseReport(bad.text, "bad.json");
        FAIL() << bad.what << " was read";
    } catch (const content::ContentError& error) {
        EXPECT_EQ(error.File(), "bad.json") << bad.what;
        EXPECT_EQ(error.Pointer(), bad.pointer) << bad.what;
        EXPECT_NE(error.Detail().find(bad.detail), std::string::npos) << bad.what << ": " << error.what();
        // The full message must carry the file too, so that a caller who prints nothing but what()
        // still shows which report was bad.
        EXPECT_NE(std::string(error.what()).find("bad.json"), std::string::npos);
    }
}

// The cases go from the whole document inwards: the JSON itself, the list of levels, a level's
// members, then its timeline and purchases. Those inside a level fill in the other required
// members, so a single fault is left to find. Values are not converted: "0" is no integer and 1 is
// not true. The upgrade type 3 is the first number past the range of 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    BadInput, ReportReaderRefuses,
    ::testing::Values(
        BadReport{"malformed JSON", R"({"levels": [)", "", "not valid JSON"},
        BadReport{"an empty file", "", "", "not valid JSON"},
        BadReport{"an array", "[1, 2]", "", "not an autoplay report"},
        BadReport{"another JSON document", R"({"name": "Downtown", "chunksX": 4})", "", "not an autoplay report"},
        BadReport{"levels that are no list", R"({"levels": {"a": 1}})", "/levels", "expected an array"},
        BadReport{"a level that is no object", R"({"levels": [3]})", "/levels/0", "expected an object"},
        BadReport{"a missing world", R"({"levels": [{"level": 0, "finished": true, "gameSeconds": 1}]})", "/levels/0",
                  "\"world\" is missing"},
        BadReport{"a world as text", R"({"levels": [{"world": "0", "level": 0, "finished": true, "gameSeconds": 1}]})",
                  "/levels/0/world", "expected an integer"},
        BadReport{"finished as a number", R"({"levels": [{"world": 0, "level": 0, "finished": 1, "gameSeconds": 1}]})",
                  "/levels/0/finished", "expected true or false"},
        BadReport{"negative seconds", R"({"levels": [{"world": 0, "level": 0, "finished": true, "gameSeconds": -4}]})",
                  "/levels/0/gameSeconds", "negative"},
        BadReport{"a policy as a number",
                  R"({"levels": [{"world": 0, "level": 0, "finished": true, "gameSeconds": 1, "policy": 2}]})",
                  "/levels/0/policy", "expected a string"},
        BadReport{"money as text",
                  R"({"levels": [{"world": 0, "level": 0, "finished": true, "gameSeconds": 1, "money": "lots"}]})",
                  "/levels/0/money", "expected a number"},
        BadReport{"a timeline that is no list",
                  R"({"levels": [{"world": 0, "level": 0, "finished": true, "gameSeconds": 1, "timeline": 5}]})",
                  "/levels/0/timeline", "expected an array"},
        BadReport{"a sample without its time",
                  R"({"levels": [{"world": 0, "level": 0, "finished": true, "gameSeconds": 1,
                      "timeline": [{"t": 0}, {"money": 3}]}]})",
                  "/levels/0/timeline/1", "\"t\" is missing"},
        BadReport{"a sample's voxels as text",
                  R"({"levels": [{"world": 0, "level": 0, "finished": true, "gameSeconds": 1,
                      "timeline": [{"t": 0, "voxelsTaken": "9"}]}]})",
                  "/levels/0/timeline/0/voxelsTaken", "expected a number"},
        BadReport{"an unknown upgrade type",
                  R"({"levels": [{"world": 0, "level": 0, "finished": true, "gameSeconds": 1,
                      "purchases": [{"t": 1, "type": "Size"}]}]})",
                  "/levels/0/purchases/0/type", "\"Size\""},
        BadReport{"an upgrade type out of range",
                  R"({"levels": [{"world": 0, "level": 0, "finished": true, "gameSeconds": 1,
                      "purchases": [{"t": 1, "type": 3}]}]})",
                  "/levels/0/purchases/0/type", "0, 1 or 2"},
        BadReport{"an upgrade type as a list",
                  R"({"levels": [{"world": 0, "level": 0, "finished": true, "gameSeconds": 1,
                      "purchases": [{"t": 1, "type": [0]}]}]})",
                  "/levels/0/purchases/0/type", "expected"},
        BadReport{"a purchase's step as text",
                  R"({"levels": [{"world": 0, "level": 0, "finished": true, "gameSeconds": 1,
                      "purchases": [{"t": 1, "type": "Radius", "step": "2"}]}]})",
                  "/levels/0/purchases/0/step", "expected an integer"}));

// Covers the step before parsing. The pointer is empty in both cases, because no place inside a
// document can be named when none was read.
TEST(ReportReader, FilesThatCannotBeReadAreErrorsNamingThem) {
    TempFolder folder;
    const auto missing = folder.path() / "missing.json";
    const auto unreadable = folder.path();  // a folder reads as no file
    for (const auto& path : {missing, unreadable}) {
        try {
            ReadReport(path);
            FAIL() << path << " was read";
        } catch (const content::ContentError& error) {
            EXPECT_EQ(error.File(), path.string());
            EXPECT_EQ(error.Pointer(), "");
        }
    }
    // A file on disk names itself in a JSON error too.
    const auto broken = folder.path() / "broken.json";
    // The stream is a temporary that is destroyed at the end of this statement, which writes out
    // and closes the file before ReadReport opens it.
    std::ofstream(broken) << R"({"levels": [{"world": 0, "level": 0, "finished": true, "gameSeconds": "x"}]})";
    try {
        // Here the file can be read and the fault lies in its content, so the error must give both
        // the path on disk and the place in the JSON.
        ReadReport(broken);
        FAIL();
    } catch (const content::ContentError& error) {
        EXPECT_EQ(error.File(), broken.string());
        EXPECT_EQ(error.Pointer(), "/levels/0/gameSeconds");
    }
}

}  // namespace
}  // namespace vc::test
