/*
 * Runs one table of cases through VTServicesSettings::Read, which takes an address and a secret
 * from services.json, from environment variables or from a mix of both. Each case gets its own
 * temporary folder and a lookup over its own map, so neither earlier cases nor the machine's
 * variables play a part. The result is either complete or empty, and a half-filled or malformed
 * source also gives a reason.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "game/sdk/VTServicesSettings.h"
#include "support/TempFolder.h"

namespace vc::game {
namespace {

struct Case {
    const char* file;  // nullptr: no services.json
    std::map<std::string, std::string> environment;
    // Written as Read returns it: the first file case ends its address with a slash, and the
    // expected text has none.
    std::string url;  // expected; empty: not configured
    std::string secret;
    const char* problem;  // part of the reason, or nullptr for none
};

TEST(ServicesSettings, FromTheFileOrTheEnvironmentOrNeither) {
    const std::string secret = "0123456789abcdef";
    // In the fourth case both sources hold a secret: the environment's replaces the file's "x",
    // while the address still comes from the file.
    const std::vector<Case> cases = {
        {nullptr, {}, "", "", nullptr},
        {R"({"url": "http://127.0.0.1:9000/", "secret": "0123456789abcdef"})",
         {},
         "http://127.0.0.1:9000",
         secret,
         nullptr},
        {nullptr,
         {{"VORTEX_SERVICES_URL", "https://services.example"}, {"VORTEX_SERVICES_SECRET", secret}},
         "https://services.example",
         secret,
         nullptr},
        {R"({"url": "http://127.0.0.1:9000", "secret": "x"})",
         {{"VORTEX_SERVICES_SECRET", secret}},
         "http://127.0.0.1:9000",
         secret,
         nullptr},
        {R"({"url": "http://127.0.0.1:9000"})", {}, "", "", "no secret"},
        {nullptr, {{"VORTEX_SERVICES_SECRET", secret}}, "", "", "no address"},
        {R"({"url": "ftp://127.0.0.1", "secret": "s"})", {}, "", "", "not an http or https address"},
        {R"({"url": 5, "secret": "s"})", {}, "", "", "\"url\" is not a text"},
        {R"([1, 2])", {}, "", "", "not a JSON object"},
        {"{ broken", {}, "", "", "not a JSON object"},
    };
    for (const Case& c : cases) {
        test::TempFolder data;
        if (c.file != nullptr) std::ofstream(data.path() / "services.json") << c.file;
        std::string problem;
        const VTServicesSettings settings =
            VTServicesSettings::Read(data.path(), problem, [&](const char* name) -> std::optional<std::string> {
                // A name absent from the map counts as an unset variable, which differs from one
                // set to an empty text.
                const auto it = c.environment.find(name);
                return it != c.environment.end() ? std::optional(it->second) : std::nullopt;
            });
        const std::string label = c.file != nullptr ? c.file : "(no file)";
        EXPECT_EQ(settings.Configured(), !c.url.empty()) << label;
        EXPECT_EQ(settings.baseUrl, c.url) << label;
        // A lone address or a lone secret leaves both fields empty, so callers do not meet half a
        // configuration.
        EXPECT_EQ(settings.secret, c.secret) << label;
        if (c.problem == nullptr) {
            EXPECT_EQ(problem, "") << label;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << label << ": " << problem;
        }
        EXPECT_EQ(problem.find(secret), std::string::npos) << "the reason never holds the secret";
    }
}

}  // namespace
}  // namespace vc::game
