#include "services/AttributionBody.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vc::services {
namespace {

bool Text(const nlohmann::json& object, const char* name, std::string& into, std::string& error) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) {
        error = std::string("/") + name + ": must be text";
        return false;
    }
    into = found->get<std::string>();
    return true;
}

bool Revenue(const nlohmann::json& object, std::optional<double>& into, std::string& error) {
    const auto found = object.find("revenue");
    if (found == object.end() || !found->is_number() || !std::isfinite(found->get<double>()) ||
        found->get<double>() < 0.0) {
        error = "/revenue: must be a number of at least 0";
        return false;
    }
    into = found->get<double>();
    return true;
}

}  // namespace

std::optional<AttributionEvent> ReadAttributionBody(std::string_view body, std::string& error) {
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
    AttributionEvent event;
    if (!Text(document, "app_token", event.appToken, error) || !Text(document, "device_id", event.deviceId, error) ||
        !Text(document, "kind", event.kind, error) || !Text(document, "ts", event.ts, error)) {
        return std::nullopt;
    }
    if (event.kind == "event") {
        if (!Text(document, "token", event.token, error)) return std::nullopt;
        if (document.contains("revenue") &&
            (!Revenue(document, event.revenue, error) || !Text(document, "currency", event.currency, error))) {
            return std::nullopt;
        }
        return event;
    }
    if (event.kind == "ad_revenue") {
        if (!Revenue(document, event.revenue, error) || !Text(document, "currency", event.currency, error) ||
            !Text(document, "source", event.source, error) || !Text(document, "network", event.network, error) ||
            !Text(document, "ad_unit", event.adUnit, error) || !Text(document, "placement", event.placement, error)) {
            return std::nullopt;
        }
        return event;
    }
    if (event.kind == "third_party_sharing") {
        const auto enabled = document.find("enabled");
        if (enabled == document.end() || !enabled->is_boolean()) {
            error = "/enabled: must be true or false";
            return std::nullopt;
        }
        event.sharingEnabled = enabled->get<bool>();
        return event;
    }
    error = "/kind: must be \"event\", \"ad_revenue\" or \"third_party_sharing\"";
    return std::nullopt;
}

}  // namespace vc::services
