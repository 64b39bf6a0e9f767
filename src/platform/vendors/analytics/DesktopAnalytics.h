#pragma once
#include <filesystem>

#include "platform/vendors/analytics/AnalyticsPlatform.h"
#include "platform/vendors/eventlog/EventLogFile.h"

namespace vc::vendors {

// The desktop stand-in of the analytics platform: every event it accepts becomes one JSON line
// of "analytics.jsonl" in the data folder. It initialises only with a game key, as the real
// platform does, and records nothing while sending is off.
class DesktopAnalytics final : public AnalyticsPlatform {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit DesktopAnalytics(const std::filesystem::path& dataFolder,
                              std::uintmax_t maxBytes = EventLogFile::kDefaultMaxBytes);

    std::string Name() const override { return "DesktopAnalytics"; }
    void ConfigureKeys(const std::string& gameKey, const std::string& secretKey) override;
    void SetEnabledEventSubmission(bool enabled) override { submissionEnabled_ = enabled; }
    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }

    void AddProgressionEvent(int status, const std::string& level, const std::string& subLevel, int score) override;
    void AddDesignEvent(const std::string& eventId, float value,
                        const std::map<std::string, std::string>& fields) override;
    void AddAdEvent(int action, int type, const std::string& network, const std::string& placement) override;
    void AddAdRevenue(const AnalyticsAdRevenue& revenue) override;

    const std::filesystem::path& File() const { return file_.Path(); }

private:
    // Adds the common members and writes the line when the platform may record.
    void Record(nlohmann::ordered_json event);

    EventLogFile file_;
    std::string gameKey_;
    bool submissionEnabled_ = true;
    bool initialized_ = false;
    std::string sessionId_;
    std::string userId_;
};

}  // namespace vc::vendors
