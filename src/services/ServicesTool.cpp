/*
 * Runs the tool from its command line to its exit status: options are parsed, help and version
 * answered, the secret checked, then the server started and held until `waitForStop` returns.
 * Status 2 means a bad command line, 1 a missing secret or a server that did not start, and 0 the
 * rest.
 */
#include "services/ServicesTool.h"

#include <fmt/format.h>

#include "services/ServicesOptions.h"
#include "services/ServicesServer.h"

namespace vc::services {

int RunServices(const std::string& program, const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err,
                const char* secret, const std::function<void()>& waitForStop) {
    ServicesParse parse = ParseServicesOptions(arguments);
    if (!parse.error.empty()) {
        fmt::print(err, "vortex-services: {}\n", parse.error);
        return 2;
    }
    ServicesOptions& options = parse.options;
    if (options.showHelp) {
        fmt::print(out, "{}", ServicesUsage(program));
        return 0;
    }
    if (options.showVersion) {
        fmt::print(out, "vortex-services {}\n", VC_VERSION);
        return 0;
    }
    // Checked after help and version, so those work without a secret; an empty value counts as not
    // set.
    if (secret == nullptr || *secret == '\0') {
        fmt::print(err, "vortex-services: {} is not set; set it to the secret the game signs its requests with\n",
                   kSecretVariable);
        return 1;
    }
    options.settings.secret = secret;
    std::string error;
    const std::unique_ptr<ServicesServer> server = ServicesServer::Start(options.settings, options.port, error);
    if (!server) {
        fmt::print(err, "vortex-services: {}\n", error);
        return 1;
    }
    fmt::print(out, "listening on 127.0.0.1:{}\n", server->Port());
    // Flushed before the blocking wait, so a program reading this through a pipe learns the port,
    // which matters when port 0 was asked for.
    std::fflush(out);
    if (options.settings.misbehaviour != Misbehaviour::None) {
        fmt::print(err, "vortex-services: misbehaving on purpose: {}\n",
                   MisbehaviourName(options.settings.misbehaviour));
    }
    waitForStop();
    server->Stop();
    return 0;
}

}  // namespace vc::services
