#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/sdk/VTAnalyticsAbstract.h"
#include "platform/net/HttpRequest.h"

namespace vc::game {

// The publisher's own tracking service as an analytics module: each event is one signed JSON
// POST to "/v1/tracking". It is used only when the player allowed analytics and, where the
// law asks for it, gave consent; otherwise it never initialises and its events stay pooled on
// the machine.
class VTAPIManager final : public VTAnalyticsAbstract<VTAPIManager> {
public:
    // Set once Initialize() has passed its checks: events are delivered from then on.
    static inline bool isInit = false;
    // The advertising identifier; empty before it is known.
    static inline std::string _idfa;

    ~VTAPIManager() override;

    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "APIManager"; }
    void Initialize() override;

    // The tracking service's address, from the run's settings.
    static std::string AnalyticsUrl();
    // Sends one event; `callback` (may be empty) hears whether the service took it.
    void NewEvent(const std::string& eventName, const std::string& value, std::function<void(bool)> callback);
    // Fills `parameters` with "bundle_id", "user_id", "session_id", "idfa", "os" and "build".
    static std::map<std::string, std::string> GetUserInfo(std::map<std::string, std::string> parameters = {});
    // The request body of one event at Unix time `ts`, members in the service's order.
    static std::string TrackingBody(const std::string& eventName, const std::string& value, const std::string& ts);
    // This run's analytics session number, as decimal text.
    static const std::string& SessionId();

    void ProgressionEvent(LevelStatus status, const std::string& level, const std::string& subLevel,
                          int score) override;
    void DesignEventSimple(const std::string& eventId, float eventValue) override;
    void DesignEventDictio(const std::string& eventId, const DesignEventFields& customFields,
                           float eventValue) override;
    void AdEvent(AdAction adAction, AdType adType, const std::string& adSdkName,
                 const std::string& adPlacement) override;

    // Events waiting to be sent or sent and not yet answered.
    std::size_t PendingRequests() const { return queue_->waiting.size(); }

protected:
    VTLogArea LogArea() const override { return VTLogArea::API; }

private:
    // False, with a warning, while the module may not deliver.
    bool MayDeliver() const;

    // Events go out one at a time, so the service stores them in the order they were raised.
    // Shared with the completion, which may outlive the module.
    struct Outgoing {
        std::string eventName;
        net::HttpRequest request;
        std::function<void(bool)> callback;
    };
    struct SendQueue {
        std::deque<Outgoing> waiting;
        bool sending = false;
        VTAPIManager* owner = nullptr;
    };
    static void SendNext(const std::shared_ptr<SendQueue>& queue);
    std::shared_ptr<SendQueue> queue_ = std::make_shared<SendQueue>();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A float as the tracking values write it: "0", "1.5", "120".
std::string FloatText(float value);

}  // namespace vc::game
