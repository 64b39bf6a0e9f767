/*
 * Parses the command line of the services and prints its usage from one and the same table, so the
 * two cannot drift apart. OptionTable ties every option to a variable, either straight in
 * ServicesOptions or in the temporary Targets. ParseServicesOptions runs the table, checks what
 * spans two options, and then converts the Targets into settings.
 */
#include "services/ServicesOptions.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/CommandLine.h"

namespace vc::services {
namespace {

// Country codes are two capital letters ("FR"); regions a few letters or digits ("CA", "IDF").
bool IsCode(const std::string& text, std::size_t longest, bool capitalsOnly) {
    // Refusing empty text lets an empty country or region stand for "not given" later on.
    if (text.empty() || text.size() > longest) return false;
    return std::all_of(text.begin(), text.end(), [capitalsOnly](char c) {
        // Plain ASCII ranges, so the locale has no influence and accented letters fail. As a
        // region "idf" passes; as a country "fr" does not.
        return (c >= 'A' && c <= 'Z') || (!capitalsOnly && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')));
    });
}

engine::OptionValue Code(std::string& target, std::size_t length, bool capitalsOnly, std::string expects) {
    // The lambda keeps a reference to `target`, which must therefore outlive the table, and writes
    // to it only after the text has passed.
    return {std::move(expects), "", [&target, length, capitalsOnly](const std::string& text) {
                if (!IsCode(text, length, capitalsOnly)) return false;
                target = text;
                return true;
            }};
}

// Holds values that need converting before they fit the settings. The 30 seconds here are what
// counts when --slow-delay is absent, because slowDelay is overwritten in any case after a
// successful parse.
struct Targets {
    std::string data;
    std::string config;
    double slowSeconds = 30.0;
};

// The returned table still points into `o` and `t`; both must be alive when Parse runs.
engine::CommandLine OptionTable(ServicesOptions& o, Targets& t) {
    engine::CommandLine table(
        "Serves local stand-ins of the publisher's A/B-test service (GET /v1/abtests/PACKAGE), tracking service "
        "(POST /v1/tracking) and geolocation service (GET /v1/geolocation), and an attribution service (POST "
        "/v1/attribution) on 127.0.0.1, for tests and development runs; events are stored in DIR/tracking.sqlite. The "
        "shared secret that signs the requests is read from "
        "VORTEX_SERVICES_SECRET; without it the services do not start. Runs until interrupted.",
        "With --port 0 the first line on standard output is \"listening on 127.0.0.1:PORT\". Exit status: 0 "
        "stopped by a signal, 1 the services could not start, 2 bad arguments.");
    table
        .Option("--port", "N", "port to listen on; 0 picks a free one (default 0)",
                engine::WholeNumber(o.port, 0, 65535))
        .Required("--data", "DIR", "folder of the tracking database (made when missing)",
                  engine::Text(t.data, "a folder"))
        .Option("--config", "FILE",
                "A/B-test answer: a JSON array of CONFIG and ABTEST entries, read again when it changes (default: "
                "an empty array)",
                engine::Text(t.config, "a file name"))
        .Option("--country", "XX", "country the geolocation service answers (default: none, the look-up fails)",
                Code(o.settings.country, 2, true, "two capital letters"))
        .Option("--region", "YY", "region the geolocation service answers with --country",
                Code(o.settings.region, 8, false, "up to 8 letters or digits"))
        .Option("--misbehave", "MODE",
                "answer every request slowly, with malformed JSON, oversized, or by closing the connection "
                "(default none)",
                engine::OneOf<Misbehaviour>(o.settings.misbehaviour, {{"slow", Misbehaviour::Slow},
                                                                      {"malformed", Misbehaviour::Malformed},
                                                                      {"oversized", Misbehaviour::Oversized},
                                                                      {"close", Misbehaviour::Close},
                                                                      {"none", Misbehaviour::None}}))
        .Option("--slow-delay", "SECONDS", "how long --misbehave slow holds each answer (default 30)",
                engine::RealNumber(t.slowSeconds, 0.0, 3600.0, "seconds"));
    return table;
}

}  // namespace

ServicesParse ParseServicesOptions(const std::vector<std::string>& arguments) {
    ServicesParse parse;
    ServicesOptions& o = parse.options;
    Targets targets;
    const engine::CommandLineParse line = OptionTable(o, targets).Parse(arguments);
    parse.error = line.error;
    o.showHelp = line.showHelp;
    o.showVersion = line.showVersion;
    // On an error, or when help or the version is asked for, the Targets are not copied, so the
    // settings are not ready for starting a server.
    if (!parse.error.empty() || o.showHelp || o.showVersion) return parse;
    // Checked after the whole line is parsed, so --region may come before --country.
    if (!o.settings.region.empty() && o.settings.country.empty()) {
        parse.error = "--region needs --country";
        return parse;
    }
    o.settings.dataFolder = targets.data;
    o.settings.configFile = targets.config;
    // Rounds to the nearest millisecond instead of cutting off: 0.5 gives 500 and 1.0006 gives
    // 1001.
    o.settings.slowDelay = std::chrono::milliseconds(std::llround(targets.slowSeconds * 1000.0));
    return parse;
}

std::string ServicesUsage(const std::string& program) {
    // Usage only needs the option texts; these objects exist because the table must have something
    // to refer to.
    ServicesOptions unused;
    Targets targets;
    return OptionTable(unused, targets).Usage(program);
}

}  // namespace vc::services
