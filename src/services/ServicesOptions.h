#pragma once
#include <string>
#include <vector>

#include "services/ServicesSettings.h"

namespace vc::services {

// The command line of vortex-services. The secret is not among them: it comes from the
// environment, so it never shows in a process list.
struct ServicesOptions {
    ServicesSettings settings;
    int port = 0;
    bool showHelp = false;
    bool showVersion = false;
};

struct ServicesParse {
    ServicesOptions options;
    std::string error;  // empty when the arguments are good
};

ServicesParse ParseServicesOptions(const std::vector<std::string>& arguments);
std::string ServicesUsage(const std::string& program);

// The variable the shared secret is read from.
inline constexpr const char* kSecretVariable = "VORTEX_SERVICES_SECRET";

}  // namespace vc::services
