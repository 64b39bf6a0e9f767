/*
 * Checks that the desktop analytics write events as JSON lines into a file in a given folder, and
 * when they write nothing. Each test sets the keys, initialises, adds events and reads the file
 * back while the analytics object is still alive, so an event has to reach the disk without
 * waiting for the destructor. The size limit, a folder that can't be written and the null version
 * have tests of their own.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "platform/vendors/analytics/DesktopAnalytics.h"
#include "platform/vendors/analytics/NullAnalytics.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::vendors {
namespace {

std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    // parse throws on a broken or empty line, so a record cut in half fails the test that reads
    // it.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(DesktopAnalytics, WritesEachAcceptedEventAsOneJsonLine) {
    test::TempFolder folder;
    DesktopAnalytics analytics(folder.path());
    analytics.ConfigureKeys("game-key", "secret-key");
    analytics.Initialize();
    ASSERT_TRUE(analytics.IsInitialized());
    analytics.AddProgressionEvent(2, "level_3", "", 120);
    analytics.AddDesignEvent("Rewarded:speed:succeeded", 0.0f, {});
    analytics.AddDesignEvent("MultipleCohortWarning", 1.0f, {{"RequestInfo", "a"}, {"ResponseInfo", "b"}});
    analytics.AddAdEvent(6, 2, "network", "placement");
    analytics.AddAdRevenue({"INTER", "desktop", "unit-1", "inter", 0.0125});

    const auto lines = ReadLines(folder.path() / DesktopAnalytics::kFileName);
    // Five events were added; Initialize wrote the session_start line ahead of them.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["kind"], "session_start");
    EXPECT_EQ(lines[1]["kind"], "progression");
    EXPECT_EQ(lines[1]["status"], 2);
    EXPECT_EQ(lines[1]["level"], "level_3");
    EXPECT_EQ(lines[1]["score"], 120);
    EXPECT_EQ(lines[2]["id"], "Rewarded:speed:succeeded");
    // An empty field map leaves the key out altogether, where the next event has an object.
    EXPECT_FALSE(lines[2].contains("fields"));
    EXPECT_EQ(lines[3]["fields"]["ResponseInfo"], "b");
    EXPECT_EQ(lines[4]["action"], 6);
    EXPECT_EQ(lines[4]["placement"], "placement");
    EXPECT_DOUBLE_EQ(lines[5]["revenue"].get<double>(), 0.0125);
    for (const auto& line : lines) {
        // These hold for every line, session_start included: one game key and one session id for
        // the whole run.
        EXPECT_EQ(line["game_key"], "game-key");
        EXPECT_FALSE(line.dump().find("secret-key") != std::string::npos) << "the secret key is never written";
        EXPECT_EQ(line["session"], lines[0]["session"]);
    }
}

TEST(DesktopAnalytics, RecordsNothingWithoutAGameKeyOrWhileSubmissionIsOff) {
    test::TempFolder folder;
    test::LogCapture log;
    DesktopAnalytics noKey(folder.path() / "a");
    noKey.Initialize();
    noKey.AddDesignEvent("x", 0.0f, {});
    EXPECT_FALSE(noKey.IsInitialized());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "a" / DesktopAnalytics::kFileName));

    DesktopAnalytics off(folder.path() / "b");
    off.ConfigureKeys("game-key", "secret");
    // Switched off before Initialize, so that even session_start isn't written. The object still
    // counts as initialised, unlike the one without a key.
    off.SetEnabledEventSubmission(false);
    off.Initialize();
    off.AddDesignEvent("x", 0.0f, {});
    EXPECT_TRUE(off.IsInitialized());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "b" / DesktopAnalytics::kFileName));
}

TEST(DesktopAnalytics, RotatesTheFileBySizeAndKeepsEveryLineWhole) {
    test::TempFolder folder;
    // A limit of 2048 bytes is small enough for 200 events to fill the file many times over.
    DesktopAnalytics analytics(folder.path(), 2048);
    analytics.ConfigureKeys("game-key", "secret");
    analytics.Initialize();
    for (int i = 0; i < 200; ++i) analytics.AddDesignEvent("event_" + std::to_string(i), 0.0f, {});

    const std::filesystem::path file = folder.path() / DesktopAnalytics::kFileName;
    ASSERT_TRUE(std::filesystem::exists(file.string() + ".1"));
    EXPECT_LE(std::filesystem::file_size(file), 2048u);
    // The live file has no suffix and older ones count up from .1, so a file numbered with the
    // kept count itself would be one too many.
    EXPECT_FALSE(std::filesystem::exists(file.string() + "." + std::to_string(EventLogFile::kDefaultKeptFiles)))
        << "only the newest files are kept";
    // The newest line is the last event; every kept line parses.
    const auto lines = ReadLines(file);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["id"], "event_199");
    EXPECT_NO_THROW(ReadLines(file.string() + ".1"));
}

TEST(DesktopAnalytics, AFolderThatCannotBeWrittenCostsOneWarning) {
    test::TempFolder folder;
    const std::filesystem::path blocker = folder.path() / "not-a-folder";
    // The temporary stream closes at the end of this statement, leaving a plain file where the
    // analytics expect a folder.
    std::ofstream(blocker) << "x";
    test::LogCapture log;
    DesktopAnalytics analytics(blocker);
    analytics.ConfigureKeys("game-key", "secret");
    analytics.Initialize();
    for (int i = 0; i < 5; ++i) analytics.AddDesignEvent("x", 0.0f, {});
    // Initialize and five events all meet the same blocked folder, but the warning comes once and
    // nothing is thrown.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
}

TEST(NullAnalytics, NeverInitialisesAndSaysSoOnce) {
    test::LogCapture log;
    NullAnalytics analytics;
    analytics.Initialize();
    analytics.Initialize();
    EXPECT_FALSE(analytics.IsInitialized());
    // Initialised twice, logged once.
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace vc::vendors
