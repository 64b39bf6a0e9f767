#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vc::services {

// A request body that must be one JSON object, with the text of a member that must be text.
// Nothing (false), with what is wrong in `error`, otherwise.
std::optional<nlohmann::json> ReadJsonObjectBody(std::string_view body, std::string& error);
bool ReadTextMember(const nlohmann::json& object, const char* name, const std::string& pointer, std::string& into,
                    std::string& error);

}  // namespace vc::services
