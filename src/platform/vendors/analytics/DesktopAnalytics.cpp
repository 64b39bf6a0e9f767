/*
 * Turns analytics calls into JSON lines appended to a log file. Each event method builds only its
 * own members and passes them to Record, which drops them or adds the common ones and writes.
 * ConfigureKeys has to come before Initialize, which needs the game key and sets the session and
 * user that later lines carry.
 */
#include "platform/vendors/analytics/DesktopAnalytics.h"

#include "platform/engine/DeviceInfo.h"
#include "platform/engine/Log.h"

namespace vc::vendors {

DesktopAnalytics::DesktopAnalytics(const std::filesystem::path& dataFolder, std::uintmax_t maxBytes)
    : file_(dataFolder / kFileName, maxBytes) {}

void DesktopAnalytics::ConfigureKeys(const std::string& gameKey, const std::string& secretKey) {
    // The desktop records stay on this machine, so the secret key signs nothing here.
    gameKey_ = gameKey;
    static_cast<void>(secretKey);
}

void DesktopAnalytics::Initialize() {
    if (initialized_) return;
    // Leaves the platform uninitialised, so a later call with a key configured can still start it.
    if (gameKey_.empty()) {
        engine::Log::Warning("DesktopAnalytics: no game key, the platform does not start");
        return;
    }
    // Set before the session_start record below, which Record would otherwise drop.
    initialized_ = true;
    sessionId_ = UnixSecondsText();
    // Read once: the device's identifier lives in a file of the data folder.
    userId_ = engine::DeviceInfo::UniqueIdentifier();
    Record({{"kind", "session_start"}});
}

void DesktopAnalytics::Record(nlohmann::ordered_json event) {
    if (!initialized_ || !submissionEnabled_) return;
    // The ordered type keeps insertion order, so the common members lead the line and the event's
    // own follow. An event member with the same name as a common one replaces its value.
    nlohmann::ordered_json line;
    line["ts"] = UnixSecondsText();
    line["session"] = sessionId_;
    line["user"] = userId_;
    line["game_key"] = gameKey_;
    for (auto& [name, value] : event.items()) line[name] = std::move(value);
    file_.Append(line);
}

void DesktopAnalytics::AddProgressionEvent(int status, const std::string& level, const std::string& subLevel,
                                           int score) {
    Record({{"kind", "progression"}, {"status", status}, {"level", level}, {"sub_level", subLevel}, {"score", score}});
}

void DesktopAnalytics::AddDesignEvent(const std::string& eventId, float value,
                                      const std::map<std::string, std::string>& fields) {
    nlohmann::ordered_json event{{"kind", "design"}, {"id", eventId}, {"value", value}};
    // The member is left out when there are no fields, so readers must not expect it on each
    // design line.
    if (!fields.empty()) event["fields"] = fields;
    Record(std::move(event));
}

void DesktopAnalytics::AddAdEvent(int action, int type, const std::string& network, const std::string& placement) {
    Record({{"kind", "ad"}, {"action", action}, {"type", type}, {"network", network}, {"placement", placement}});
}

void DesktopAnalytics::AddAdRevenue(const AnalyticsAdRevenue& revenue) {
    // The revenue struct carries no currency, so each line states USD itself.
    Record({{"kind", "ad_revenue"},
            {"format", revenue.format},
            {"network", revenue.network},
            {"ad_unit", revenue.adUnit},
            {"placement", revenue.placement},
            {"revenue", revenue.revenue},
            {"currency", "USD"}});
}

}  // namespace vc::vendors
