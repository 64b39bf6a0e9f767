/*
 * Fills the attribution settings from a content node, checking the environment name and the sizes
 * of both lists before their elements are used; fields read with an "Or" call have a default.
 */
#include "game/sdk/VTAttributionSdkSettings.h"

namespace vc::game {

VTAttributionSdkSettings VTAttributionSdkSettings::Read(const content::ContentNode& root) {
    VTAttributionSdkSettings settings;
    settings.version = root.StringOr("version", settings.version);
    settings.appToken = root.String("appToken");
    settings.logLevel = root.StringOr("logLevel", settings.logLevel);
    // A build that names no environment runs in the sandbox; production has to be asked for.
    const std::string environment = root.StringOr("environment", "sandbox");
    if (environment != "sandbox" && environment != "production") {
        root.Field("environment").Fail("the environment is \"sandbox\" or \"production\"");
    }
    settings.productionEnvironment = environment == "production";
    settings.sendInBackground = root.BoolOr("sendInBackground", false);
    settings.interRevenueToken = root.String("interRevenueToken");
    settings.rewardedRevenueToken = root.String("rewardedRevenueToken");
    const std::vector<content::ContentNode> retention = root.Elements("retentionTokens");
    // The fixed indices below need exactly four elements, so Fail must not return here.
    if (retention.size() != 4) root.Field("retentionTokens").Fail("four tokens: days 1, 3, 5 and 7");
    settings.retentionDay1Token = retention[0].String();
    settings.retentionDay3Token = retention[1].String();
    settings.retentionDay5Token = retention[2].String();
    settings.retentionDay7Token = retention[3].String();
    if (const auto milestones = root.OptionalField("milestones")) {
        const std::vector<content::ContentNode> pairs = milestones->Elements();
        if (pairs.size() > settings.nbRV.size()) milestones->Fail("at most five milestones");
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            // At least 1, because 0 marks an unused slot. Two milestones fill slots 0 and 1, and
            // slots 2 to 4 keep their 0.
            settings.nbRV[i] = pairs[i].IntAtLeast("nbRV", 1);
            settings.nbRVToken[i] = pairs[i].String("token");
        }
    }
    return settings;
}

}  // namespace vc::game
