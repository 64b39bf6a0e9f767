#pragma once
#include <map>
#include <string>

namespace vc::vendors {

// An advert impression's revenue as the mediation reported it, for the analytics platform.
struct AnalyticsAdRevenue {
    std::string format;
    std::string network;
    std::string adUnit;
    std::string placement;
    double revenue = 0.0;
};

// The analytics platform the game's analytics module drives: keys, a switch for sending,
// initialisation, then the four kinds of events and the advert revenue. Events reported before
// initialisation or while sending is off are dropped, as such platforms do.
class AnalyticsPlatform {
public:
    virtual ~AnalyticsPlatform() = default;

    // The platform's name, the module's name in the log.
    virtual std::string Name() const = 0;
    virtual void ConfigureKeys(const std::string& gameKey, const std::string& secretKey) = 0;
    virtual void SetEnabledEventSubmission(bool enabled) = 0;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    // The progression status keeps its number: 1 start, 2 complete, 3 fail.
    virtual void AddProgressionEvent(int status, const std::string& level, const std::string& subLevel, int score) = 0;
    virtual void AddDesignEvent(const std::string& eventId, float value,
                                const std::map<std::string, std::string>& fields) = 0;
    virtual void AddAdEvent(int action, int type, const std::string& network, const std::string& placement) = 0;
    virtual void AddAdRevenue(const AnalyticsAdRevenue& revenue) = 0;
};

}  // namespace vc::vendors
