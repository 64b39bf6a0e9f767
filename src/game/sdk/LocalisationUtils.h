#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/sdk/Location.h"

namespace vc::game {

// Where the privacy law asks for the consent dialog, and the player's place by IP address.
class LocalisationUtils {
public:
    // Looks the place up at the geolocation service; `callback` runs on the main thread with
    // the place, or with an empty one and the reason when the look-up failed or its answer is
    // unusable. With no service configured it runs at once with an empty place and no error:
    // an offline run is no failure.
    static void GetLocalisationCode(std::function<void(Location, std::string error)> callback);
    // The country is one of GetCountryCodesGDPR(), or "US" with the region "CA". A place that
    // could not be found counts as one where the law applies: consent is never assumed.
    static bool isGDPRApplied(const Location& location);
    static const std::vector<std::string>& GetCountryCodesGDPR();
    // The place in a geolocation answer: "countryCode" two capital letters, "region" a short
    // code of letters and digits; an empty place for anything else.
    static Location ReadAnswer(const std::string& body, std::string& error);
};

}  // namespace vc::game
