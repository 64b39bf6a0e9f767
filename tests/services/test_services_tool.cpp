/*
 * Checks the services program at three levels: its option parser alone, the whole tool run inside
 * the test process, and the built binary in a child process. RunTool gives the tool temporary
 * files for its two output streams and ReadBack turns them into text for the tests to search. The
 * last test reads the port from the program's first line, talks to it over HTTP and ends it with a
 * signal.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "services/LocalServices.h"
#include "services/ServicesOptions.h"
#include "services/ServicesTool.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace vc::services {
namespace {

TEST(ServicesOptions, ReadsEveryOption) {
    const ServicesParse parse =
        ParseServicesOptions({"--port", "8089", "--data", "/tmp/d", "--config", "ab.json", "--country", "US",
                              "--region", "CA", "--misbehave", "oversized", "--slow-delay", "2.5"});
    ASSERT_TRUE(parse.error.empty()) << parse.error;
    const ServicesOptions& o = parse.options;
    EXPECT_EQ(o.port, 8089);
    EXPECT_EQ(o.settings.dataFolder, "/tmp/d");
    EXPECT_EQ(o.settings.configFile, "ab.json");
    EXPECT_EQ(o.settings.country, "US");
    EXPECT_EQ(o.settings.region, "CA");
    EXPECT_EQ(o.settings.misbehaviour, Misbehaviour::Oversized);
    // Given in seconds with a fraction and kept in milliseconds, so 2.5 becomes 2500.
    EXPECT_EQ(o.settings.slowDelay, std::chrono::milliseconds(2500));
}

TEST(ServicesOptions, RefusesWhatItCannotUse) {
    // Apart from the case marked as lacking --data, each line gives it, so the refusal is due to
    // what follows. The port 70000 is above 65535, the highest there is.
    const std::vector<std::vector<std::string>> cases{
        {"--data", "d", "--frobnicate"},
        {"--port", "0"},  // no --data
        {"--data", "d", "--port", "70000"},
        {"--data", "d", "--misbehave", "sometimes"},
        {"--data", "d", "--country", "fr"},
        {"--data", "d", "--country", "FRA"},
        {"--data", "d", "--region", "CA"},  // without a country
        {"--data", "d", "--country", "US", "--region", "C A"},
        {"--data", "d", "stray"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        EXPECT_FALSE(ParseServicesOptions(arguments).error.empty()) << arguments.back();
    }
}

// Runs the tool in this process with its output in memory.
struct ToolRun {
    int status = 0;
    std::string out;
    std::string err;
};

// Rewinds first, because the stream stands at the end of what was written. Closing a tmpfile
// deletes it, so a file can be read back once.
std::string ReadBack(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

ToolRun RunTool(const std::vector<std::string>& arguments, const char* secret) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ToolRun run;
    // The last argument is a callable that does nothing; with it, a run with good arguments
    // starts, prints its port and returns instead of serving on.
    run.status = RunServices("vortex-services", arguments, out, err, secret, [] {});
    run.out = ReadBack(out);
    run.err = ReadBack(err);
    return run;
}

TEST(ServicesTool, BadArgumentsGiveStatusTwoAndAMissingSecretStatusOne) {
    const vc::test::TempFolder folder;
    const std::string data = (folder.path() / "data").string();
    const ToolRun unknown = RunTool({"--data", data, "--bogus"}, vc::test::kTestSecret);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("--bogus"), std::string::npos) << unknown.err;

    // The cast gives both list elements the type const char*, which the loop needs to deduce one.
    // An unset and an empty secret must be refused alike.
    for (const char* secret : {static_cast<const char*>(nullptr), ""}) {
        const ToolRun run = RunTool({"--data", data}, secret);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("VORTEX_SERVICES_SECRET is not set"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    const ToolRun help = RunTool({"--help"}, nullptr);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--misbehave"), std::string::npos);
}

TEST(ServicesTool, ThePortComesFirstOnStandardOutputAndTheSecretNowhere) {
    const vc::test::TempFolder folder;
    const ToolRun run = RunTool({"--data", (folder.path() / "data").string()}, vc::test::kTestSecret);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with("listening on 127.0.0.1:")) << run.out;
    EXPECT_EQ(run.out.find(vc::test::kTestSecret), std::string::npos);
    EXPECT_EQ(run.err.find(vc::test::kTestSecret), std::string::npos);
}

// The built program, as a developer or the game's tests run it, stopped by a signal.
TEST(ServicesTool, TheProgramServesUntilItIsStopped) {
    const vc::test::TempFolder folder;
    vc::test::GameProcessOptions options;
    options.program = VC_SERVICES_BINARY;
    options.arguments = {"--port", "0", "--data", (folder.path() / "data").string(), "--country", "DE"};
    options.environment = {std::string(kSecretVariable) + "=" + vc::test::kTestSecret};
    vc::test::GameProcess process(options);
    ASSERT_TRUE(process.Started());
    // Port 0 asks the system for a free port, so the real number has to be read from the first
    // line.
    const std::optional<std::string> first = process.NextLine();
    ASSERT_TRUE(first.has_value());
    const std::string prefix = "listening on 127.0.0.1:";
    ASSERT_TRUE(first->starts_with(prefix)) << *first;
    const std::string base = "http://127.0.0.1:" + first->substr(prefix.size());
    {
        net::HttpClient client;
        const net::HttpResult result =
            vc::test::Exchange(client, {net::HttpMethod::Get, base + "/v1/geolocation", {}, {}});
        EXPECT_TRUE(result.Ok()) << result.errorText;
        EXPECT_NE(result.body.find("\"DE\""), std::string::npos);
    }
    process.Signal(SIGTERM);
    // Reading to the end before waiting keeps the program from blocking on a full pipe and lets
    // Text cover all its output. Wait would give 143, 128 plus 15, if SIGTERM had killed it, so 0
    // shows that it caught the signal and ended by itself.
    process.Drain();
    EXPECT_EQ(process.Wait(), 0) << process.Text();
    EXPECT_EQ(process.Text().find(vc::test::kTestSecret), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "data" / kTrackingDatabaseFile));
}

}  // namespace
}  // namespace vc::services
