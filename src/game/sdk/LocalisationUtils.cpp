/*
 * Finds the player's country and region through the geolocation service and decides whether the
 * consent law applies there. GetLocalisationCode sends the request, ReadAnswer turns the body into
 * a checked Location, and the callback receives the result. Each failure yields an empty Location,
 * which isGDPRApplied treats as a place under the law.
 */
#include "game/sdk/LocalisationUtils.h"

#include <algorithm>
#include <cctype>

#include "game/sdk/VTServiceLink.h"
#include "platform/net/HttpClient.h"
#include "platform/net/JsonAnswer.h"

namespace vc::game {
namespace {

constexpr const char* kGeolocationPath = "/v1/geolocation";

// Compares against A to Z directly, so lower case fails and the locale plays no part.
bool IsCountryCode(const std::string& text) {
    return text.size() == 2 && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool IsRegionCode(const std::string& text) {
    // An empty region passes. The cast is needed because isalnum is undefined for negative char
    // values.
    return text.size() <= 8 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
           });
}

}  // namespace

const std::vector<std::string>& LocalisationUtils::GetCountryCodesGDPR() {
    static const std::vector<std::string> codes{"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR",
                                                "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL",
                                                "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB"};
    return codes;
}

// Matching is exact and the region matters only for the US: "US" with "CA" gives true, "US" with
// "NY" false, and the country "CA" false.
bool LocalisationUtils::isGDPRApplied(const Location& location) {
    if (location.countryCode.empty()) return true;
    const auto& codes = GetCountryCodesGDPR();
    if (std::find(codes.begin(), codes.end(), location.countryCode) != codes.end()) return true;
    return location.countryCode == "US" && location.regionCode == "CA";
}

Location LocalisationUtils::ReadAnswer(const std::string& body, std::string& error) {
    net::HttpResult result;
    result.body = body;
    const net::JsonAnswer answer = net::ReadJsonAnswer(result);
    if (!answer.Ok()) {
        error = answer.errorText;
        return {};
    }
    const auto& json = answer.value;
    const auto country = json.is_object() ? json.find("countryCode") : json.end();
    // The object test comes first, so the iterator is not dereferenced for an array, a number or
    // plain text.
    if (!json.is_object() || country == json.end() || !country->is_string()) {
        error = "the answer has no text \"countryCode\"";
        return {};
    }
    Location location;
    location.countryCode = country->get<std::string>();
    // The region is optional: if missing or not text it stays empty, which is no error.
    if (const auto region = json.find("region"); region != json.end() && region->is_string()) {
        location.regionCode = region->get<std::string>();
    }
    // A malformed region discards a valid country too, so the place then counts as unknown.
    if (!IsCountryCode(location.countryCode) || !IsRegionCode(location.regionCode)) {
        error = "the answer's place is not a country and region code";
        return {};
    }
    return location;
}

void LocalisationUtils::GetLocalisationCode(std::function<void(Location, std::string)> callback) {
    net::HttpClient* client = VTServiceLink::Client();
    if (client == nullptr) {
        callback({}, {});
        return;
    }
    net::HttpRequest request{net::HttpMethod::Get, VTServiceLink::Settings().baseUrl + kGeolocationPath, {}, {}};
    // The completion owns the callback, since the answer may come after this function has
    // returned.
    client->Send(std::move(request), [callback = std::move(callback)](const net::HttpResult& result) {
        std::string error;
        Location location;
        if (!result.Ok()) {
            // The status is added only when there is one, for example " (status 503)"; 0 adds
            // nothing.
            error = std::string(net::ErrorKindName(result.error)) +
                    (result.status != 0 ? " (status " + std::to_string(result.status) + ")" : "");
        } else {
            location = ReadAnswer(result.body, error);
        }
        callback(location, error);
    });
}

}  // namespace vc::game
