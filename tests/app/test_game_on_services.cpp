/*
 * Runs the real game binary as a child process against two service set-ups, one that answers and
 * one whose settings cannot be parsed, and judges each run by its log and exit status. FetchingRun
 * does the whole run in its constructor, so a test only reads the status and text left behind. In
 * the first test the local server must exist before the run, because the game is given its address
 * through the environment.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <string>

#include "platform/net/RequestSigning.h"
#include "services/LocalServices.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace vc::app {
namespace {

// The game binary in real time, until a line holds `until` (the remote configuration's fetch
// has ended by then too); then stopped as a phone stops it.
struct FetchingRun {
    FetchingRun(const std::filesystem::path& dataDir, std::vector<std::string> environment, const std::string& until) {
        test::GameProcessOptions options;
        options.arguments = {"--headless", "--data-dir", dataDir.string()};
        environment.emplace_back("VORTEX_LOG_LEVEL=debug");
        options.environment = std::move(environment);
        test::GameProcess process(options);
        EXPECT_TRUE(process.Started());
        bool fetched = false;
        bool seen = false;
        // The two awaited lines may come in either order, so each flag stays set once its text was
        // seen. "Fetch" without its ending matches both "Fetch OK" and "Fetch KO", and when until
        // is "Fetch KO" one line sets both flags. The loop also ends with the output, so a game
        // that quits early goes on to the same status and text.
        while (const std::optional<std::string> line = process.NextLine()) {
            fetched |= line->find("[Remote Config] Fetch") != std::string::npos;
            seen |= line->find(until) != std::string::npos;
            if (fetched && seen) break;
        }
        process.Signal(SIGTERM);
        process.Drain();
        status = process.Wait();
        text = process.Text();
    }
    int status = -1;
    std::string text;
};

TEST(GameOnServices, TheGameFetchesItsRemoteConfigurationAndLogsNoSecret) {
    test::TempFolder data;
    const std::filesystem::path answer = data.path() / "answer.json";
    test::WriteFile(answer, R"([{"type":"CONFIG","name":"game","params":{"rv_level_order":1}}])");
    services::ServicesSettings settings;
    settings.configFile = answer;
    test::LocalServices services(settings);
    const std::filesystem::path dataDir = data.path() / "game";
    const FetchingRun run(dataDir,
                          {"VORTEX_SERVICES_URL=" + services.server->BaseUrl(),
                           std::string("VORTEX_SERVICES_SECRET=") + test::kTestSecret},
                          "Index: ");
    EXPECT_EQ(run.status, 0) << run.text;
    EXPECT_NE(run.text.find("[Remote Config] Fetch OK"), std::string::npos) << run.text;
    // The start-up scene waits half a second before the level is chosen; an answer that came
    // later would count from the next level load.
    const std::size_t fetchedAt = run.text.find("[Remote Config] Fetch OK");
    const std::size_t chosenAt = run.text.find("Index: ");
    // A missing line has to end the test here, since substr from npos would throw.
    ASSERT_NE(chosenAt, std::string::npos) << run.text;
    if (fetchedAt < chosenAt) {
        // The nine characters include the space after the number, so an index such as 10 does not
        // pass for 1.
        EXPECT_EQ(run.text.substr(chosenAt, 9), "Index: 1 ") << "the remote level order reached the levels";
    }
    const std::string address = services.server->BaseUrl() + "/v1/abtests/city.vortex.game";
    // The signature is computed over the address, so the address above has to be the one the game
    // asks for, or the search looks for a text that could not appear.
    for (const std::string& secretPart :
         {std::string(test::kTestSecret), std::string("Authorization"),
          net::RequestSignature(test::kTestSecret, address), net::KeyIdentifier(test::kTestSecret)}) {
        EXPECT_EQ(run.text.find(secretPart), std::string::npos) << secretPart;
    }
    std::ifstream cache(dataDir / "remoteConfig.json");
    const std::string cached((std::istreambuf_iterator<char>(cache)), std::istreambuf_iterator<char>());
    // The served answer has no space after the colon and this text has one, so the cache is
    // matched as the game writes it, not as a byte copy of the answer.
    EXPECT_NE(cached.find("\"rv_level_order\": 1"), std::string::npos) << cached;
}

TEST(GameOnServices, BrokenServicesSettingsAreAnErrorAndTheGamePlaysOnTheDefaults) {
    test::TempFolder data;
    std::filesystem::create_directories(data.path());
    // The JSON breaks off where the value of "secret" should stand, so it cannot be parsed.
    test::WriteFile(data.path() / "services.json", R"({"url": "http://127.0.0.1:1", "secret": )");
    const FetchingRun run(data.path(), {"VORTEX_SERVICES_URL=", "VORTEX_SERVICES_SECRET="}, "Fetch KO");
    EXPECT_EQ(run.status, 0) << run.text;
    EXPECT_NE(run.text.find("services.json is not a JSON object"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("every module runs with its null provider"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("[Remote Config] Fetch KO"), std::string::npos) << run.text;
}

}  // namespace
}  // namespace vc::app
