// The game's saves, tried on the real binary: killed at random moments of the save, and on a
// disk or folder that refuses the write. After each, the next start must see the counters and
// the city of one and the same save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Files.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace vc::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::GameProcess;
using test::GameProcessOptions;

// A larger frame time than the game's keeps each start short in sanitizer builds; the level
// starts at about 2.3 s of game time.
// Late enough in game time that the first voxels have been taken, whatever the frame rate the
// tornado measured (the sanitizer build runs slower and adapts its limits to it).
constexpr double kPauseAfterFirstVoxels = 14.0;

std::vector<std::string> PlayArguments(const fs::path& dataDir, unsigned seed, double pauseAt) {
    return {"--headless",         "--autoplay", "--fixed-dt",     "0.05",       "--seed",
            std::to_string(seed), "--data-dir", dataDir.string(), "--pause-at", std::to_string(pauseAt)};
}

// What the start line of a level says about its voxels.
struct LevelCounts {
    long taken = 0;
    long standing = 0;
    long onTheWay = 0;
    bool savedWorld = false;
    long Total() const { return taken + standing + onTheWay; }
};

std::optional<LevelCounts> ParseLevelLine(const std::string& line) {
    static const std::regex pattern(R"(^level: .*: \d+ voxels, (\d+) taken, (\d+) standing, (\d+) on their way)");
    std::smatch match;
    if (!std::regex_search(line, match, pattern)) return std::nullopt;
    return LevelCounts{std::stol(match[1]), std::stol(match[2]), std::stol(match[3]),
                       line.find("(saved world)") != std::string::npos};
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

std::vector<fs::path> TemporaryFiles(const fs::path& dataDir) {
    std::vector<fs::path> found;
    for (const fs::path& folder : {dataDir, dataDir / "worlds"}) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (engine::IsTemporaryFileName(it->path().filename().string())) found.push_back(it->path());
        }
    }
    return found;
}

GameProcessOptions Playing(std::vector<std::string> arguments, bool withoutFileAccessOverride = false,
                           std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    GameProcessOptions options;
    options.arguments = std::move(arguments);
    options.withoutFileAccessOverride = withoutFileAccessOverride;
    options.fileSizeLimit = fileSizeLimit;
    return options;
}

// One run to its end: the counts at the level's start, its output and its exit status.
struct PlayedRun {
    std::optional<LevelCounts> counts;
    std::string text;
    int status = -1;
    bool saved = false;
    double saveSeconds = 0.0;
};

PlayedRun PlayToTheEnd(const GameProcessOptions& options) {
    GameProcess game(options);
    PlayedRun run;
    Clock::time_point pausedAt{};
    while (const auto line = game.NextLine()) {
        if (!run.counts) run.counts = ParseLevelLine(*line);
        if (StartsWith(*line, "pause: the game is sent")) pausedAt = Clock::now();
        if (StartsWith(*line, "pause: the level is saved")) {
            run.saved = true;
            run.saveSeconds = std::chrono::duration<double>(Clock::now() - pausedAt).count();
        }
    }
    run.status = game.Wait();
    run.text = game.Text();
    return run;
}

// What the kill trials saw, for the log of the run.
struct KillTally {
    std::atomic<int> kills{0};
    std::atomic<int> killedBeforeTheSaveEnded{0};
    std::atomic<int> previousSaveKept{0};
    std::atomic<int> newSaveSeen{0};
    std::atomic<int> finishedAtStart{0};
    std::atomic<int> leftoversRemoved{0};
};

// One data folder, played and killed again and again, each start from what the last left.
void KillChain(unsigned chain, int trials, KillTally& tally) {
    test::TempFolder folder;
    std::mt19937 random(0x5eed0000u + chain);
    const PlayedRun first = PlayToTheEnd(Playing(PlayArguments(folder.path(), chain * 100u + 1u, 3.0)));
    ASSERT_EQ(first.status, 0) << first.text;
    ASSERT_TRUE(first.counts && first.saved) << first.text;
    const long startTotal = first.counts->Total();
    // Kills are spread over the save and a little beyond it.
    const double window = std::max(first.saveSeconds, 0.002) * 1.5;

    long lastTaken = -1;
    for (int trial = 0; trial <= trials; ++trial) {
        const bool last = trial == trials;
        std::uniform_real_distribution<double> pauseAt(2.5, 3.6);
        GameProcess game(
            Playing(PlayArguments(folder.path(), chain * 100u + 2u + static_cast<unsigned>(trial), pauseAt(random))));
        ASSERT_TRUE(game.Started());
        bool sawCounts = false;
        bool killed = false;
        bool saveEnded = false;
        while (const auto line = game.NextLine()) {
            if (line->find("finished the save that was interrupted") != std::string::npos) ++tally.finishedAtStart;
            if (line->find("left by a write that was interrupted") != std::string::npos) ++tally.leftoversRemoved;
            if (const auto counts = ParseLevelLine(*line); counts && !sawCounts) {
                sawCounts = true;
                // The check of the kill before: counters and city of one save.
                EXPECT_EQ(counts->Total(), startTotal)
                    << "chain " << chain << ", start " << trial << ": " << counts->taken << " taken, "
                    << counts->standing << " standing, " << counts->onTheWay << " on their way\n"
                    << game.Text();
                EXPECT_TRUE(counts->savedWorld) << game.Text();
                EXPECT_GE(counts->taken, lastTaken) << "a save was lost";
                if (lastTaken >= 0) ++(counts->taken == lastTaken ? tally.previousSaveKept : tally.newSaveSeen);
                lastTaken = counts->taken;
                EXPECT_TRUE(TemporaryFiles(folder.path()).empty()) << "leftovers survived the start";
            }
            if (StartsWith(*line, "pause: the level is saved")) saveEnded = true;
            if (!last && !killed && StartsWith(*line, "pause: the game is sent")) {
                std::uniform_real_distribution<double> delay(0.0, window);
                std::this_thread::sleep_for(std::chrono::duration<double>(delay(random)));
                game.Kill();
                killed = true;
            }
        }
        const int status = game.Wait();
        ASSERT_TRUE(sawCounts) << game.Text();
        if (last) {
            EXPECT_EQ(status, 0) << game.Text();
        } else {
            ++tally.kills;
            if (!saveEnded) ++tally.killedBeforeTheSaveEnded;
        }
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// The child is killed with SIGKILL at random moments of its save, many times over, and every
// next start checks that the saved counters match the saved city.
TEST(GameRunnerSaves, AKillAtAnyMomentOfTheSaveKeepsCountersAndCityOfOneSave) {
    constexpr unsigned kChains = 4;
    constexpr int kTrialsPerChain = 15;
    KillTally tally;
    std::vector<std::thread> chains;
    for (unsigned chain = 0; chain < kChains; ++chain) {
        chains.emplace_back([chain, &tally] { KillChain(chain, kTrialsPerChain, tally); });
    }
    for (std::thread& thread : chains) thread.join();
    const std::string summary =
        std::to_string(tally.kills.load()) + " kills, " + std::to_string(tally.killedBeforeTheSaveEnded.load()) +
        " before the save ended; next start: " + std::to_string(tally.previousSaveKept.load()) +
        " with the previous save, " + std::to_string(tally.newSaveSeen.load()) + " with the new one; " +
        std::to_string(tally.finishedAtStart.load()) + " saves finished at start, " +
        std::to_string(tally.leftoversRemoved.load()) + " leftovers removed";
    RecordProperty("kills", summary);
    std::printf("kill trials: %s\n", summary.c_str());
}

// Starts once to make a save, then breaks the data folder and plays again: the save must fail
// with a non-zero status, and the start after that must see the first save whole.
struct RefusedSaveCase {
    const char* name;
    void (*breakFolder)(const fs::path& dataDir);
    bool withoutFileAccessOverride;
    std::optional<rlim_t> fileSizeLimit;
    const char* expectedText;
};

void PrintTo(const RefusedSaveCase& refused, std::ostream* out) { *out << refused.name; }

class GameRunnerRefusedSave : public ::testing::TestWithParam<RefusedSaveCase> {};

TEST_P(GameRunnerRefusedSave, IsReportedAndLosesNothingSavedBefore) {
    const RefusedSaveCase& refused = GetParam();
    test::TempFolder folder;
    const PlayedRun first = PlayToTheEnd(Playing(PlayArguments(folder.path(), 5, kPauseAfterFirstVoxels)));
    ASSERT_EQ(first.status, 0) << first.text;
    ASSERT_TRUE(first.counts && first.saved) << first.text;
    const long startTotal = first.counts->Total();

    refused.breakFolder(folder.path());
    const GameProcessOptions options =
        Playing(PlayArguments(folder.path(), 7, 4.0), refused.withoutFileAccessOverride, refused.fileSizeLimit);
    const PlayedRun broken = PlayToTheEnd(options);
    EXPECT_NE(broken.status, 0) << broken.text;
    EXPECT_FALSE(broken.saved) << broken.text;
    EXPECT_NE(broken.text.find("vortex: the level could not be saved"), std::string::npos) << broken.text;
    EXPECT_NE(broken.text.find(refused.expectedText), std::string::npos) << broken.text;
    ASSERT_TRUE(broken.counts) << broken.text;
    EXPECT_TRUE(broken.counts->savedWorld) << "the saved progress is still loaded";
    EXPECT_GT(broken.counts->taken, 0);
    EXPECT_EQ(broken.counts->Total(), startTotal);

    // Mended again: the next start has the save from before, whole.
    fs::permissions(folder.path(), fs::perms::owner_all);
    fs::permissions(folder.path() / "worlds", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                                                  fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder.path() / "prefs.db", fs::perms::owner_read | fs::perms::owner_write);
    const PlayedRun after = PlayToTheEnd(Playing(PlayArguments(folder.path(), 8, 3.0)));
    EXPECT_EQ(after.status, 0) << after.text;
    ASSERT_TRUE(after.counts) << after.text;
    EXPECT_TRUE(after.counts->savedWorld);
    EXPECT_EQ(after.counts->taken, broken.counts->taken) << after.text;
    EXPECT_EQ(after.counts->Total(), startTotal) << after.text;
    EXPECT_TRUE(TemporaryFiles(folder.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Refused, GameRunnerRefusedSave,
    ::testing::Values(RefusedSaveCase{"FullDisk", [](const fs::path&) {}, false, rlim_t{512 * 1024}, "File too large"},
                      RefusedSaveCase{"WorldsFolderNotWritable",
                                      [](const fs::path& dataDir) {
                                          fs::permissions(dataDir / "worlds",
                                                          fs::perms::owner_read | fs::perms::owner_exec);
                                      },
                                      true, std::nullopt, "Permission denied"},
                      RefusedSaveCase{
                          "StoreReadOnly",
                          [](const fs::path& dataDir) { fs::permissions(dataDir / "prefs.db", fs::perms::owner_read); },
                          true, std::nullopt, "nothing will be saved"},
                      RefusedSaveCase{"DataFolderReadOnly",
                                      [](const fs::path& dataDir) {
                                          fs::permissions(dataDir, fs::perms::owner_read | fs::perms::owner_exec);
                                      },
                                      true, std::nullopt, "nothing will be saved"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A key file the game may not read stops it with a clear message, and changes nothing: once
// it can be read again, the progress is all there.
TEST(GameRunnerSaves, AnUnreadableKeyFileStopsTheGameAndLosesNothing) {
    test::TempFolder folder;
    const PlayedRun first = PlayToTheEnd(Playing(PlayArguments(folder.path(), 3, kPauseAfterFirstVoxels)));
    ASSERT_EQ(first.status, 0) << first.text;
    ASSERT_TRUE(first.counts && first.saved) << first.text;

    fs::permissions(folder.path() / "prefs.key", fs::perms::none);
    const PlayedRun refused = PlayToTheEnd(Playing(PlayArguments(folder.path(), 4, 3.2), true));
    EXPECT_EQ(refused.status, 1) << refused.text;
    EXPECT_NE(refused.text.find("cannot read the install key"), std::string::npos) << refused.text;
    EXPECT_NE(refused.text.find("Permission denied"), std::string::npos) << refused.text;
    EXPECT_FALSE(refused.counts) << "the game did not start";
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) aside.push_back(entry.path());
    }
    EXPECT_TRUE(aside.empty()) << "nothing was set aside";

    fs::permissions(folder.path() / "prefs.key", fs::perms::owner_read | fs::perms::owner_write);
    const PlayedRun after = PlayToTheEnd(Playing(PlayArguments(folder.path(), 5, 3.0)));
    EXPECT_EQ(after.status, 0) << after.text;
    ASSERT_TRUE(after.counts) << after.text;
    EXPECT_TRUE(after.counts->savedWorld);
    EXPECT_GT(after.counts->taken, 0) << "the progress was kept";
    EXPECT_EQ(after.counts->Total(), first.counts->Total());
}

}  // namespace
}  // namespace vc::app
