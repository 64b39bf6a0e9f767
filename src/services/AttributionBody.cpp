/*
 * Reads an attribution request body into an AttributionEvent. The four members common to all kinds
 * are checked first, then `kind` decides which others are required. Checks stop at the first
 * failure, so `error` describes one field only. Members a kind does not use are ignored, and
 * receivedAt is left at 0.
 */
#include "services/AttributionBody.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "services/JsonBody.h"

namespace vc::services {
namespace {

bool Revenue(const nlohmann::json& object, std::optional<double>& into, std::string& error) {
    const auto found = object.find("revenue");
    // The order of the tests matters: get<double>() throws on a value that is not a number. Whole
    // numbers and 0 are accepted.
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
    const std::optional<nlohmann::json> parsed = ReadJsonObjectBody(body, error);
    if (!parsed) return std::nullopt;
    const nlohmann::json& document = *parsed;
    AttributionEvent event;
    if (!ReadTextMember(document, "app_token", "", event.appToken, error) ||
        !ReadTextMember(document, "device_id", "", event.deviceId, error) ||
        !ReadTextMember(document, "kind", "", event.kind, error) ||
        !ReadTextMember(document, "ts", "", event.ts, error)) {
        return std::nullopt;
    }
    if (event.kind == "event") {
        if (!ReadTextMember(document, "token", "", event.token, error)) return std::nullopt;
        // Revenue is optional for this kind, but contains() is also true for a null, so "revenue":
        // null is refused rather than taken as absent. A currency without revenue is ignored.
        if (document.contains("revenue") && (!Revenue(document, event.revenue, error) ||
                                             !ReadTextMember(document, "currency", "", event.currency, error))) {
            return std::nullopt;
        }
        return event;
    }
    if (event.kind == "ad_revenue") {
        if (!Revenue(document, event.revenue, error) ||
            !ReadTextMember(document, "currency", "", event.currency, error) ||
            !ReadTextMember(document, "source", "", event.source, error) ||
            !ReadTextMember(document, "network", "", event.network, error) ||
            !ReadTextMember(document, "ad_unit", "", event.adUnit, error) ||
            !ReadTextMember(document, "placement", "", event.placement, error)) {
            return std::nullopt;
        }
        return event;
    }
    if (event.kind == "third_party_sharing") {
        // Only a JSON boolean will do; 1 or the text "true" is refused.
        const auto enabled = document.find("enabled");
        if (enabled == document.end() || !enabled->is_boolean()) {
            error = "/enabled: must be true or false";
            return std::nullopt;
        }
        event.sharingEnabled = enabled->get<bool>();
        return event;
    }
    // Reached only by an unknown kind, as each branch above returns. The comparison is exact, so
    // "Event" ends here.
    error = "/kind: must be \"event\", \"ad_revenue\" or \"third_party_sharing\"";
    return std::nullopt;
}

}  // namespace vc::services
