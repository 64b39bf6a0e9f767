/*
 * Turns analytics calls into signed JSON posts and sends them one after another. The event
 * overrides check MayDeliver, build a name and a value, and pass them to NewEvent, which signs the
 * body and queues the request. SendNext sends the front of the queue, and its completion starts
 * the next one. The queue is held by shared pointer, so a completion can still use it after the
 * module is destroyed.
 */
#include "game/sdk/VTAPIManager.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <random>

#include "game/sdk/VTAPIHelpers.h"
#include "game/sdk/VTServiceLink.h"
#include "game/sdk/VTTrackingAutorization.h"
#include "platform/engine/Clock.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/net/HttpClient.h"

namespace vc::game {
namespace {

std::string UnixSecondsNow() {
    const auto since = engine::Clock::Current().WallNow().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

const std::string& DeviceModel() {
    static const std::string model = engine::DeviceInfo::Model();
    return model;
}

}  // namespace

// The default format gives the shortest text that reads back as the same float: 0.1f becomes
// "0.1", where std::to_string would give "0.100000".
std::string FloatText(float value) { return fmt::format("{}", value); }

VTAPIManager::~VTAPIManager() {
    *alive_ = false;
    // Completions still outstanding hold the queue, and this stops them logging through a
    // destroyed module. Events already queued continue to go out.
    queue_->owner = nullptr;
}

const std::string& VTAPIManager::SessionId() {
    static const std::string id = [] {
        std::random_device device;
        // Widened to 64 bits before the shift, as shifting a 32-bit value by 32 is undefined. The
        // mask clears the top bit, so the number also fits a signed 64-bit integer.
        const std::uint64_t high = device();
        const std::uint64_t number = ((high << 32u) | device()) & 0x7FFFFFFFFFFFFFFFull;
        return std::to_string(number);
    }();
    return id;
}

std::string VTAPIManager::AnalyticsUrl() {
    const VTServicesSettings& settings = VTServiceLink::Settings();
    return settings.Configured() ? settings.baseUrl + "/v1/tracking" : std::string();
}

void VTAPIManager::Initialize() {
    // Permission is checked before isInit is set, so without it MayDeliver keeps refusing events.
    if (!VTTrackingAutorization::MaySendAnalytics()) {
        Log("Analytics tracking is not allowed: the tracking service is not used");
        return;
    }
    if (isInit) {
        LogWarning("Module already initialized !");
        return;
    }
    isInit = true;
    const std::string now = UnixSecondsNow();
    // A desktop knows its advertising identifier at once; a phone would answer later.
    _idfa = engine::DeviceInfo::AdvertisingIdentifier();
    NewEvent("ga_user", now, nullptr);
    // The answer may come after the module is gone, so the copied flag is tested before this is
    // used. With no service configured, the callback runs with false before NewEvent returns.
    NewEvent("Initialization", "", [this, alive = alive_](bool ok) {
        if (*alive) InitializationCompleted(ok);
    });
}

// Takes the map by value and returns the filled copy; entries already under these six keys are
// overwritten.
std::map<std::string, std::string> VTAPIManager::GetUserInfo(std::map<std::string, std::string> parameters) {
    // The device's fields are files and system calls away; they do not change during a run.
    struct Device {
        std::string bundleId = engine::DeviceInfo::ApplicationIdentifier();
        std::string userId = engine::DeviceInfo::UniqueIdentifier();
        std::string os = engine::DeviceInfo::OperatingSystem();
        std::string build = engine::DeviceInfo::ApplicationVersion();
    };
    // Read once, on the first call. The advertising identifier stays outside because Initialize
    // sets it separately.
    static const Device device;
    parameters["bundle_id"] = device.bundleId;
    parameters["user_id"] = device.userId;
    parameters["session_id"] = SessionId();
    parameters["idfa"] = _idfa;
    parameters["os"] = device.os;
    parameters["build"] = device.build;
    return parameters;
}

std::string VTAPIManager::TrackingBody(const std::string& eventName, const std::string& value, const std::string& ts) {
    std::map<std::string, std::string> info = GetUserInfo();
    // An ordered object keeps insertion order, so the order of these assignments is the order in
    // the text sent.
    nlohmann::ordered_json body;
    body["idfa"] = info["idfa"];
    body["bundle_id"] = info["bundle_id"];
    body["session_id"] = info["session_id"];
    body["os"] = info["os"];
    body["build"] = info["build"];
    body["metrics"] = nlohmann::ordered_json::array({{{"evt", eventName}, {"value", value}, {"ts", ts}}});
    // Writes compact text. Invalid UTF-8 is replaced, where the default handler would throw on it.
    return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void VTAPIManager::NewEvent(const std::string& eventName, const std::string& value,
                            std::function<void(bool)> callback) {
    net::HttpClient* client = VTServiceLink::Client();
    if (client == nullptr || AnalyticsUrl().empty()) {
        LogError("The event " + eventName + " was not sent: no tracking service is configured");
        if (callback) callback(false);
        return;
    }
    const std::string& secret = VTServiceLink::Settings().secret;
    // The time is taken when the event is raised, so waiting in the queue does not change it. The
    // signature below covers this exact body, which must not be altered afterwards.
    net::HttpRequest request{
        net::HttpMethod::Post, AnalyticsUrl(), {}, TrackingBody(eventName, value, UnixSecondsNow())};
    // Per request rather than as the client's defaults: the client is shared with the remote
    // configuration, which signs its own requests.
    request.headers = {{"Content-Type", "application/json"},
                       {"Authorization", "hmac " + VTAPIHelpers::GetBitString(secret) + " " +
                                             VTAPIHelpers::CreateToken(secret, request.body)},
                       {"User-Agent", DeviceModel()}};
    queue_->owner = this;
    queue_->waiting.push_back({eventName, std::move(request), std::move(callback)});
    SendNext(queue_);
}

void VTAPIManager::SendNext(const std::shared_ptr<SendQueue>& queue) {
    net::HttpClient* client = VTServiceLink::Client();
    // Allows one request in flight. It is called after each push and each completion, so an event
    // queued during a send is picked up when that send ends.
    if (queue->sending || queue->waiting.empty() || client == nullptr) return;
    queue->sending = true;
    // The event stays at the front until answered, so PendingRequests still counts it. Pushing to
    // the back of a deque leaves references to its elements valid.
    client->Send(queue->waiting.front().request, [queue](const net::HttpResult& result) {
        Outgoing sent = std::move(queue->waiting.front());
        queue->waiting.pop_front();
        // Cleared before the callback runs, so a callback that raises another event can start the
        // next send itself; the SendNext below then finds a send under way and returns.
        queue->sending = false;
        const bool ok = result.Ok();
        // A failed event is logged and dropped, not retried, and the queue moves on.
        if (!ok && queue->owner != nullptr) {
            queue->owner->LogError("The event " + sent.eventName +
                                   " was not taken: " + net::ErrorKindName(result.error) +
                                   (result.status != 0 ? " (status " + std::to_string(result.status) + ")" : ""));
        }
        if (sent.callback) sent.callback(ok);
        SendNext(queue);
    });
}

// Guards the event overrides below; NewEvent itself does not check isInit.
bool VTAPIManager::MayDeliver() const {
    if (isInit) return true;
    LogWarning("Module not initialized !");
    return false;
}

void VTAPIManager::ProgressionEvent(LevelStatus status, const std::string& level, const std::string& subLevel,
                                    int score) {
    if (!MayDeliver()) return;
    NewEvent(std::string(LevelStatusName(status)), level + subLevel + std::to_string(score), nullptr);
}

void VTAPIManager::DesignEventSimple(const std::string& eventId, float eventValue) {
    if (!MayDeliver()) return;
    NewEvent(eventId, FloatText(eventValue), nullptr);
}

void VTAPIManager::DesignEventDictio(const std::string& eventId, const DesignEventFields& customFields,
                                     float eventValue) {
    if (!MayDeliver()) return;
    // The number comes first, then a hyphen and the fields: 1.5 gives "1.5-" followed by their
    // text.
    NewEvent(eventId, FloatText(eventValue) + "-" + DesignFieldsText(customFields), nullptr);
}

void VTAPIManager::AdEvent(AdAction adAction, AdType adType, const std::string& adSdkName,
                           const std::string& adPlacement) {
    if (!MayDeliver()) return;
    // The action and kind form the event's name, while the SDK and placement form its value.
    NewEvent(std::string(AdActionName(adAction)) + "-" + std::string(AdTypeName(adType)), adSdkName + "-" + adPlacement,
             nullptr);
}

}  // namespace vc::game
