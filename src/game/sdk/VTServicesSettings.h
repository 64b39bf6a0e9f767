#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vc::game {

// Where the publisher's services are and the secret that signs requests to them: from
// "services.json" in the data folder ({"url": "https://...", "secret": "..."}), each field
// replaced by the environment's VORTEX_SERVICES_URL and VORTEX_SERVICES_SECRET when those are
// set. Never in the source and never logged.
struct VTServicesSettings {
    static constexpr const char* kFileName = "services.json";
    static constexpr const char* kUrlVariable = "VORTEX_SERVICES_URL";
    static constexpr const char* kSecretVariable = "VORTEX_SERVICES_SECRET";

    // The base address, without a trailing slash ("http://127.0.0.1:8080").
    std::string baseUrl;
    std::string secret;

    bool Configured() const { return !baseUrl.empty() && !secret.empty(); }

    // Reads the environment through `variable` (getenv when not given). A broken file, an
    // address that is not http or https, or only one of the two settings leaves the settings
    // unconfigured, with the reason in `problem` (which never holds the secret).
    using Variables = std::function<std::optional<std::string>(const char* name)>;
    static VTServicesSettings Read(const std::filesystem::path& dataFolder, std::string& problem,
                                   const Variables& variable = {});
};

}  // namespace vc::game
