/*
 * Parses request bodies and fetches required text members, reporting failures through `error`
 * instead of exceptions.
 */
#include "services/JsonBody.h"

#include <fmt/format.h>

namespace vc::services {

std::optional<nlohmann::json> ReadJsonObjectBody(std::string_view body, std::string& error) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(body);
    } catch (const nlohmann::json::exception& failure) {
        error = std::string("not JSON: ") + failure.what();
        return std::nullopt;
    }
    if (!document.is_object()) {
        error = "the body must be a JSON object";
        return std::nullopt;
    }
    return document;
}

bool ReadTextMember(const nlohmann::json& object, const char* name, const std::string& pointer, std::string& into,
                    std::string& error) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) {
        // `pointer` is the path of the enclosing object, empty at the top level: "" and "ts" give
        // "/ts: must be text". An empty string still counts as text.
        error = fmt::format("{}/{}: must be text", pointer, name);
        return false;
    }
    into = found->get<std::string>();
    return true;
}

}  // namespace vc::services
