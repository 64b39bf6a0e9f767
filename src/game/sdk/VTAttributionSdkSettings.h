#pragma once
#include <array>
#include <string>

#include "platform/content/ContentReader.h"

namespace vc::game {

// The attribution platform's settings of the build: the application's token, how the platform
// runs, and the event tokens of the revenue, retention and rewarded-advert milestone events.
struct VTAttributionSdkSettings {
    static constexpr const char* kResourcePath = "Vantor/VTAttributionSdkSettings";
    static constexpr bool kMissingGivesDefaults = false;

    std::string version = "1";
    std::string appToken;
    std::string logLevel = "info";
    bool productionEnvironment = false;
    bool sendInBackground = false;
    std::string interRevenueToken;
    std::string rewardedRevenueToken;
    // Days 1, 3, 5 and 7.
    std::string retentionDay1Token;
    std::string retentionDay3Token;
    std::string retentionDay5Token;
    std::string retentionDay7Token;
    // nbRV1 ... nbRV5 with their tokens; a count of 0 never matches.
    std::array<int, 5> nbRV{};
    std::array<std::string, 5> nbRVToken{};

    // {"version", "appToken", "logLevel", "environment": "sandbox" | "production",
    // "sendInBackground", "interRevenueToken", "rewardedRevenueToken", "retentionTokens":
    // [day 1, 3, 5, 7], "milestones": [{"nbRV": 1, "token": "..."}, ... at most 5]}.
    static VTAttributionSdkSettings Read(const content::ContentNode& root);

    // The settings of this run; set at start-up from the resource (tests set their own).
    static VTAttributionSdkSettings& Current() {
        static VTAttributionSdkSettings settings;
        return settings;
    }
};

}  // namespace vc::game
