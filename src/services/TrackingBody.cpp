#include "services/TrackingBody.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace vc::services {
namespace {

// A member that must be text; false with its pointer in `error` otherwise.
bool TextMember(const nlohmann::json& object, const char* name, const std::string& pointer, std::string& into,
                std::string& error) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) {
        error = fmt::format("{}/{}: must be text", pointer, name);
        return false;
    }
    into = found->get<std::string>();
    return true;
}

}  // namespace

std::optional<std::vector<TrackedEvent>> ReadTrackingBody(std::string_view body, std::string& error) {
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
    TrackedEvent device;
    if (!TextMember(document, "idfa", "", device.idfa, error) ||
        !TextMember(document, "bundle_id", "", device.bundleId, error) ||
        !TextMember(document, "session_id", "", device.sessionId, error) ||
        !TextMember(document, "os", "", device.os, error) || !TextMember(document, "build", "", device.build, error)) {
        return std::nullopt;
    }
    const auto metrics = document.find("metrics");
    if (metrics == document.end() || !metrics->is_array() || metrics->empty()) {
        error = "/metrics: must be an array of at least one metric";
        return std::nullopt;
    }
    std::vector<TrackedEvent> events;
    for (std::size_t i = 0; i < metrics->size(); ++i) {
        const nlohmann::json& metric = (*metrics)[i];
        const std::string pointer = fmt::format("/metrics/{}", i);
        if (!metric.is_object()) {
            error = pointer + ": must be an object";
            return std::nullopt;
        }
        TrackedEvent event = device;
        if (!TextMember(metric, "evt", pointer, event.evt, error) ||
            !TextMember(metric, "value", pointer, event.value, error) ||
            !TextMember(metric, "ts", pointer, event.ts, error)) {
            return std::nullopt;
        }
        events.push_back(std::move(event));
    }
    return events;
}

}  // namespace vc::services
