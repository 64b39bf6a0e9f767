/*
 * Plays whole levels through GameRunner, headless and on autoplay, and judges each run by its exit
 * status, its printed text and its JSON report. RunWith does the running and collects all three;
 * Play is a shorter way in for runs that differ only in seed, pause and number of levels. Saved
 * progress lives in the temporary folder passed in, so two runs continue one another only when
 * they share a folder. The last test starts no game and checks the report's JSON from a record
 * filled in by hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Autoplay.h"
#include "app/GameRunner.h"
#include "app/RunOptions.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::app {
namespace {

// The defaults stand for a run that never happened: a status of -1 fails the checks for 0, and a
// report that was not read is null, which fails the is_object checks.
struct RunResult {
    int status = -1;
    std::string text;
    nlohmann::json report;
};

// The options are taken by value, so a caller can change its own copy and run again. Headless,
// autoplay, the data folder and the report path are overwritten here whatever the caller set.
RunResult RunWith(RunOptions options, const test::TempFolder& folder, const std::string& reportName) {
    options.headless = true;
    options.autoplay = true;
    options.dataDir = folder.path().string();
    options.reportPath = (folder.path() / reportName).string();
    RunResult result;
    std::FILE* out = std::tmpfile();
    if (out == nullptr) return result;
    result.status = GameRunner(options, "", out).Run();
    // The same stream was just written by the runner; going back to its start is also what allows
    // reading after writing.
    std::rewind(out);
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, out)) > 0) result.text.append(buffer, got);
    std::fclose(out);
    std::ifstream file(*options.reportPath);
    // With exceptions off, broken JSON gives a discarded value instead of throwing, and the
    // callers' is_object check then fails with the run's text at hand.
    if (file) result.report = nlohmann::json::parse(file, nullptr, false);
    return result;
}

// Without a pause time the run goes on until the given number of levels is done.
RunResult Play(const test::TempFolder& folder, std::uint32_t seed, std::optional<double> pauseAt,
               const std::string& reportName, int levels = 1) {
    RunOptions options;
    options.levels = levels;
    options.seed = seed;
    options.pauseAt = pauseAt;
    return RunWith(options, folder, reportName);
}

TEST(Autoplay, PlaysTheFirstLevelToItsEndAndTheNextIsSetUp) {
    test::TempFolder folder;
    test::LogCapture log;
    const RunResult run = Play(folder, 11, std::nullopt, "report.json");
    ASSERT_EQ(run.status, 0) << run.text;
    EXPECT_NE(run.text.find("autoplay: Downtown level 0"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("level finished in"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("autoplay: the transition to the next level has started"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("autoplay: the next level is set up"), std::string::npos) << run.text;

    ASSERT_TRUE(run.report.is_object()) << run.text;
    // The next level is set up before the run ends but gets no entry of its own.
    ASSERT_EQ(run.report["levels"].size(), 1u);
    const nlohmann::json& level = run.report["levels"][0];
    EXPECT_EQ(level["world"], 0);
    EXPECT_EQ(level["level"], 0);
    EXPECT_TRUE(level["finished"].get<bool>());
    EXPECT_GT(level["voxelsTaken"].get<int>(), 0);
    EXPECT_GT(level["gameSeconds"].get<double>(), 0.0);
    EXPECT_GT(level["moneyEarned"].get<double>(), 0.0);
    EXPECT_GT(level["upgradesBought"].get<int>(), 0) << "the player bought what it could afford";
    EXPECT_GT(level["taps"].get<int>(), 0);
    // Nothing was lost or counted twice.
    EXPECT_EQ(level["voxelsTaken"].get<int>() + level["voxelsLeft"].get<int>() + level["voxelsOnTheWay"].get<int>(),
              level["levelStartTotal"].get<int>());
    // Every frame of the level was timed: the figures are real times and in order.
    const nlohmann::json& frames = level["frameMs"];
    ASSERT_TRUE(frames.is_object()) << level.dump();
    EXPECT_GT(frames["median"].get<double>(), 0.0);
    EXPECT_LE(frames["median"].get<double>(), frames["p99"].get<double>());
    EXPECT_LE(frames["p99"].get<double>(), frames["worst"].get<double>());
}

// Between two levels the player reads the finished level's panel, presses continue and rides the
// transition: none of that is either level's play time.
TEST(Autoplay, TheFinishedPanelIsPressedThroughAndItsTimeCountsForNoLevel) {
    // Two levels are played so that both the gap between them and the one after the second are
    // measured: the run's printed total, less the time of both levels, must be what loading,
    // panels and transitions take.
    test::TempFolder folder;
    test::LogCapture log;
    const RunResult run = Play(folder, 5, std::nullopt, "report.json", 2);
    ASSERT_EQ(run.status, 0) << run.text;
    ASSERT_EQ(run.report["levels"].size(), 2u) << run.text;
    double played = 0.0;
    for (const nlohmann::json& level : run.report["levels"]) {
        EXPECT_TRUE(level["finished"].get<bool>());
        played += level["gameSeconds"].get<double>();
    }
    const std::size_t at = run.text.find("frames, ");
    ASSERT_NE(at, std::string::npos) << run.text;
    // The searched text is eight characters long, so the number starts at + 8; stod stops by
    // itself at the first character that is not part of it.
    const double total = std::stod(run.text.substr(at + 8));
    // Loading (about 2 s) and, after each level, reading its panel (2 s) and the transition (2 s)
    // lie outside both levels: the run ends once the third level is set up.
    EXPECT_GE(total - played, 9.5) << run.text;
    // Loading takes 2 s and each of the two levels adds 2 + 2 s, which makes 10 s. The bounds
    // leave half a second below that and one second above.
    EXPECT_LE(total - played, 11.0) << run.text;
}

// Both runs share one folder, so the second finds what the first saved. It gets another seed, so
// that matching totals come from the saved city and not from the same dice.
TEST(Autoplay, APauseMidLevelHandsEverythingBackAndTheNextStartContinues) {
    test::TempFolder folder;
    test::LogCapture log;
    // Two and a half seconds into play: voxels stand still, swirl, and are being paid for.
    const RunResult first = Play(folder, 11, 4.6, "first.json");
    ASSERT_EQ(first.status, 0) << first.text;
    ASSERT_TRUE(first.report.is_object());
    // A level that was cut short is reported too, with finished set to false.
    const nlohmann::json& paused = first.report["levels"][0];
    EXPECT_FALSE(paused["finished"].get<bool>());
    // Without voxels on their way at the pause, the test would not cover the case it is for, so
    // this is checked first.
    EXPECT_GT(paused["voxelsOnTheWay"].get<int>(), 0) << "the pause caught voxels on their way";
    EXPECT_EQ(paused["voxelsTaken"].get<int>() + paused["voxelsLeft"].get<int>() + paused["voxelsOnTheWay"].get<int>(),
              paused["levelStartTotal"].get<int>());

    const RunResult second = Play(folder, 12, std::nullopt, "second.json");
    ASSERT_EQ(second.status, 0) << second.text;
    EXPECT_NE(second.text.find("(saved world)"), std::string::npos) << second.text;
    const nlohmann::json& resumed = second.report["levels"][0];
    EXPECT_EQ(resumed["levelStartTotal"], paused["levelStartTotal"]) << "the saved city and the count agree";
    EXPECT_TRUE(resumed["finished"].get<bool>());
    // The resumed run is measured against the total of the paused one: voxels that were on their
    // way at the pause must be neither lost nor counted twice.
    EXPECT_EQ(
        resumed["voxelsTaken"].get<int>() + resumed["voxelsLeft"].get<int>() + resumed["voxelsOnTheWay"].get<int>(),
        paused["levelStartTotal"].get<int>());
}

// One of the quickest shipped levels, played by a person and then left alone for three times as long:
// without taps and purchases the tornado must not get through it.
TEST(Autoplay, AnIdleLevelIsNoFasterThanAnActiveOne) {
    test::LogCapture log;
    // One set of options serves both runs, so seed, world and level are the same and only the
    // policy and the time limit differ.
    RunOptions options;
    options.seed = 3;
    options.levels = 1;
    options.world = 1;
    options.levelIndex = 3;
    test::TempFolder humanFolder;
    const RunResult human = RunWith(options, humanFolder, "human.json");
    ASSERT_EQ(human.status, 0) << human.text;
    ASSERT_TRUE(human.report.is_object()) << human.text;
    const nlohmann::json& played = human.report["levels"][0];
    EXPECT_EQ(played["world"], 1);
    EXPECT_EQ(played["levelIndex"], 3);
    // No policy was set above, so this also pins the default.
    EXPECT_EQ(played["policy"], "human");
    ASSERT_TRUE(played["finished"].get<bool>()) << human.text;
    const double humanSeconds = played["gameSeconds"].get<double>();
    EXPECT_GT(played["moneyFromTaps"].get<double>(), 0.0);
    EXPECT_GT(played["moneyFromVoxels"].get<double>(), 0.0);
    EXPECT_GT(played["achievementsCollected"].get<int>(), 0) << "a player collects what is ready";
    EXPECT_GT(played["moneyFromRewards"].get<double>(), 0.0);
    // The sum is compared as float with gtest's tolerance of a few last digits, since the parts
    // are rounded separately.
    EXPECT_FLOAT_EQ(played["moneyFromTaps"].get<float>() + played["moneyFromVoxels"].get<float>() +
                        played["moneyFromRewards"].get<float>(),
                    played["moneyEarned"].get<float>())
        << "a level's money comes from taps, from what the tornado takes and from collected rewards";
    EXPECT_EQ(played["purchases"].size(), static_cast<std::size_t>(played["upgradesBought"].get<int>()));
    // At least one sample for each whole second played: a level of 42.7 s needs 42 or more.
    EXPECT_GE(played["timeline"].size(), static_cast<std::size_t>(humanSeconds));

    options.policy = AutoplayPolicy::Idle;
    // The limit lies ten seconds beyond the mark the idle run is held to, which leaves room for
    // loading: a player's 40 s give a limit of 130 s against a mark of 120 s.
    options.seconds = 3.0 * humanSeconds + 10.0;
    // A fresh folder, so the idle run does not inherit the player's progress or upgrades.
    test::TempFolder idleFolder;
    const RunResult idle = RunWith(options, idleFolder, "idle.json");
    ASSERT_EQ(idle.status, 0) << idle.text;
    ASSERT_TRUE(idle.report.is_object()) << idle.text;
    const nlohmann::json& left = idle.report["levels"][0];
    EXPECT_EQ(left["policy"], "idle");
    EXPECT_EQ(left["taps"], 0);
    EXPECT_EQ(left["upgradesBought"], 0);
    EXPECT_EQ(left["moneyFromTaps"], 0.0);
    EXPECT_EQ(left["achievementsCollected"], 0) << "an idle player opens no panel";
    // The idle run may finish the level, or run out of time without finishing; only finishing
    // before three times the player's time is a failure.
    const bool idleFinishedSoon =
        left["finished"].get<bool>() && left["gameSeconds"].get<double>() < 3.0 * humanSeconds;
    EXPECT_FALSE(idleFinishedSoon) << "an idle tornado took the level in " << left["gameSeconds"] << " s, a player in "
                                   << humanSeconds << " s";
    EXPECT_EQ(left["voxelsTaken"].get<int>() + left["voxelsLeft"].get<int>() + left["voxelsOnTheWay"].get<int>(),
              left["levelStartTotal"].get<int>());
}

// A world or level out of range ends with status 2, unlike the 1 of a report that cannot be
// written. The single frame keeps the run short should the choice be accepted after all.
TEST(Autoplay, AWorldOrLevelThatDoesNotExistIsAClearError) {
    test::LogCapture log;
    test::TempFolder folder;
    RunOptions options;
    options.frames = 1;
    options.world = 40;
    EXPECT_EQ(RunWith(options, folder, "none.json").status, 2);
    // Back to a world that exists, so that the second error can only come from the level.
    options.world = 0;
    options.levelIndex = 40;
    EXPECT_EQ(RunWith(options, folder, "none.json").status, 2);
}

// The options are set by hand because RunWith would put the report straight into the existing
// folder. Here its parent folder is missing, and the runner must neither create it nor end with 0.
TEST(Autoplay, AReportThatCannotBeWrittenFailsTheRunAndLeavesNoFile) {
    test::TempFolder folder;
    test::LogCapture log;
    RunOptions options;
    options.headless = true;
    options.autoplay = true;
    options.frames = 10;
    options.dataDir = folder.path().string();
    options.reportPath = (folder.path() / "missing-folder" / "report.json").string();
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(GameRunner(options, "", out).Run(), 1);
    std::fclose(out);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing-folder"));
}

// Neighbouring fields hold different values, so that a value written under the wrong key is
// noticed.
TEST(Autoplay, TheReportListsEveryFieldOfALevel) {
    LevelRecord record;
    record.worldIndex = 1;
    record.worldName = "Suburb";
    record.level = 2;
    record.levelIndex = 3;
    // The report rounds to three decimals, so 12.346 is expected below.
    record.gameSeconds = 12.3456;
    record.voxelsTaken = 10;
    record.levelTotalVoxels = 20;
    record.voxelsLeft = 30;
    record.voxelsOnTheWay = 4;
    record.levelStartTotal = 44;
    record.money = 56.5f;
    record.finished = true;
    record.policy = "tapper";
    record.objectsCaught = 7;
    record.moneyFromTaps = 12.0f;
    record.moneyFromVoxels = 44.5f;
    record.achievementsCollected = 2;
    record.moneyFromRewards = 1500.0f;
    // The values go by position; in the report they are t, money, moneyFromTaps, moneyFromVoxels,
    // voxelsTaken, radiusStep, speedStep and incomeStep.
    record.timeline = {TimelineSample{1, 56.5f, 12.0f, 44.5f, 10, 2, 1, 3}};
    record.purchases = {PurchaseRecord{0.5, "speed", 1, 910.0f}};
    // Out of order on purpose of the check: sorted they are 0.25, 0.5 and 3.0, with the median
    // 0.5. The 99th percentile has rank 0.99 * 2 = 1.98, so it is 0.5 + 0.98 * 2.5 = 2.95.
    record.frameMs = {0.5, 0.25, 3.0};
    const nlohmann::json report = nlohmann::json::parse(AutoplayReportJson({record}));
    const nlohmann::json& level = report["levels"][0];
    EXPECT_EQ(level["world"], 1);
    EXPECT_EQ(level["worldName"], "Suburb");
    EXPECT_EQ(level["level"], 2);
    EXPECT_EQ(level["levelIndex"], 3);
    EXPECT_DOUBLE_EQ(level["gameSeconds"].get<double>(), 12.346);
    EXPECT_EQ(level["voxelsTaken"], 10);
    EXPECT_EQ(level["levelTotalVoxels"], 20);
    EXPECT_EQ(level["voxelsLeft"], 30);
    EXPECT_EQ(level["voxelsOnTheWay"], 4);
    EXPECT_EQ(level["levelStartTotal"], 44);
    EXPECT_DOUBLE_EQ(level["money"].get<double>(), 56.5);
    EXPECT_TRUE(level["finished"].get<bool>());
    EXPECT_EQ(level["policy"], "tapper");
    EXPECT_EQ(level["objectsCaught"], 7);
    EXPECT_DOUBLE_EQ(level["moneyFromTaps"].get<double>(), 12.0);
    EXPECT_DOUBLE_EQ(level["moneyFromVoxels"].get<double>(), 44.5);
    EXPECT_EQ(level["achievementsCollected"], 2);
    EXPECT_DOUBLE_EQ(level["moneyFromRewards"].get<double>(), 1500.0);
    EXPECT_EQ(level["timeline"], nlohmann::json::parse(R"([{"t": 1, "money": 56.5, "moneyFromTaps": 12.0,
        "moneyFromVoxels": 44.5, "voxelsTaken": 10, "radiusStep": 2, "speedStep": 1, "incomeStep": 3}])"));
    EXPECT_EQ(level["purchases"], nlohmann::json::parse(R"([{"t": 0.5, "type": "speed", "step": 1, "price": 910.0}])"));
    EXPECT_DOUBLE_EQ(level["frameMs"]["median"].get<double>(), 0.5);
    EXPECT_NEAR(level["frameMs"]["p99"].get<double>(), 2.95, 1e-9);
    EXPECT_DOUBLE_EQ(level["frameMs"]["worst"].get<double>(), 3.0);
}

}  // namespace
}  // namespace vc::app
