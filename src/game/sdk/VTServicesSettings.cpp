/*
 * Reads the services' address and secret from a JSON file, lets the environment replace either,
 * and returns them only as a complete pair. Read goes through the file, the overrides, the check
 * for completeness, the trimming of slashes and the check of the address, in that order. A failing
 * stage fills `problem` and returns empty settings. Having no settings at all gives the same empty
 * result with `problem` left empty, which is how a caller tells the two apart.
 */
#include "game/sdk/VTServicesSettings.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/net/UrlParts.h"

namespace vc::game {
namespace {

// Bigger than any settings file should be: a stray log or database under the name is not read.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} * 1024;

std::optional<std::string> FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty text counts as not set, so it cannot blank out the file's field.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// The file's two fields; false with the reason when it exists and cannot be used.
bool ReadFile(const std::filesystem::path& file, VTServicesSettings& settings, std::string& problem) {
    std::error_code error;
    // A missing file is no failure, since the environment may supply both settings.
    if (!std::filesystem::exists(file, error)) return true;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kMaxFileBytes) {
        problem = file.string() + " cannot be read or is too large";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        problem = file.string() + " cannot be read";
        return false;
    }
    const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        problem = file.string() + " is not a JSON object";
        return false;
    }
    for (const char* field : {"url", "secret"}) {
        const auto it = root.find(field);
        // An absent field stays empty here and may still be filled from the environment.
        if (it == root.end()) continue;
        if (!it->is_string()) {
            problem = file.string() + ": \"" + field + "\" is not a text";
            return false;
        }
        (std::string(field) == "url" ? settings.baseUrl : settings.secret) = it->get<std::string>();
    }
    return true;
}

}  // namespace

VTServicesSettings VTServicesSettings::Read(const std::filesystem::path& dataFolder, std::string& problem,
                                            const Variables& variable) {
    problem.clear();
    const Variables lookUp = variable ? variable : Variables(FromEnvironment);
    VTServicesSettings settings;
    // A file that exists but cannot be used ends the read here, even when both variables are set.
    if (!ReadFile(dataFolder / kFileName, settings, problem)) return {};
    if (auto url = lookUp(kUrlVariable)) settings.baseUrl = *url;
    if (auto secret = lookUp(kSecretVariable)) settings.secret = *secret;
    if (settings.baseUrl.empty() && settings.secret.empty()) return {};
    if (settings.baseUrl.empty() || settings.secret.empty()) {
        problem = settings.baseUrl.empty() ? "a secret is set but no address" : "an address is set but no secret";
        return {};
    }
    while (!settings.baseUrl.empty() && settings.baseUrl.back() == '/') settings.baseUrl.pop_back();
    std::string urlError;
    // Runs after the overrides and the trimming, so the address checked is exactly the one
    // returned.
    if (!net::ReadHttpUrl(settings.baseUrl, urlError)) {
        problem = "the services' address is not an http or https address: " + urlError;
        return {};
    }
    return settings;
}

}  // namespace vc::game
