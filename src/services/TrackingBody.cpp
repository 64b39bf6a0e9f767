/*
 * Turns a tracking body into one event per metric. The device fields are read once into a template
 * event, which is copied for each metric and completed with that metric's own fields. The first
 * bad field ends the reading with nothing returned, so a caller never gets part of a request.
 */
#include "services/TrackingBody.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "services/JsonBody.h"

namespace vc::services {

std::optional<std::vector<TrackedEvent>> ReadTrackingBody(std::string_view body, std::string& error) {
    const std::optional<nlohmann::json> parsed = ReadJsonObjectBody(body, error);
    if (!parsed) return std::nullopt;
    const nlohmann::json& document = *parsed;
    TrackedEvent device;
    if (!ReadTextMember(document, "idfa", "", device.idfa, error) ||
        !ReadTextMember(document, "bundle_id", "", device.bundleId, error) ||
        !ReadTextMember(document, "session_id", "", device.sessionId, error) ||
        !ReadTextMember(document, "os", "", device.os, error) ||
        !ReadTextMember(document, "build", "", device.build, error)) {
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
        // Indexes count from 0, so a second metric that is not an object is reported as
        // "/metrics/1: must be an object".
        const std::string pointer = fmt::format("/metrics/{}", i);
        if (!metric.is_object()) {
            error = pointer + ": must be an object";
            return std::nullopt;
        }
        // The copy carries the five device fields; `userAgent` stays empty and `receivedAt` 0, as
        // neither is in the body.
        TrackedEvent event = device;
        if (!ReadTextMember(metric, "evt", pointer, event.evt, error) ||
            !ReadTextMember(metric, "value", pointer, event.value, error) ||
            !ReadTextMember(metric, "ts", pointer, event.ts, error)) {
            return std::nullopt;
        }
        events.push_back(std::move(event));
    }
    return events;
}

}  // namespace vc::services
