/*
 * Turns each tracking call into a JSON record, appends it to a local file and, when a client and
 * an address are set, posts it to a service. Each Track method builds its body on Head and passes
 * it to Record, which writes the file and queues the text; SendNext then posts the queue one body
 * at a time. Start must come first, because Record drops whatever arrives before it. The queue is
 * shared with the HTTP completion, so a late answer still finds it after this object is gone.
 */
#include "platform/vendors/attribution/DesktopAttribution.h"

#include "platform/engine/DeviceInfo.h"
#include "platform/engine/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RequestSigning.h"

namespace vc::vendors {

DesktopAttribution::DesktopAttribution(const std::filesystem::path& dataFolder, AttributionUpload upload)
    : file_(dataFolder / kFileName) {
    queue_->upload = std::move(upload);
}

void DesktopAttribution::Start(const AttributionConfig& config) {
    if (started_) {
        engine::Log::Warning("DesktopAttribution: already started");
        return;
    }
    // A refused start leaves started_ false, so a later Start with a token still works.
    if (config.appToken.empty()) {
        engine::Log::Warning("DesktopAttribution: no application token, the platform does not start");
        return;
    }
    config_ = config;
    started_ = true;
    deviceId_ = engine::DeviceInfo::AdvertisingIdentifier();
    // Called last, inside Start: started_ and deviceId_ are already set, so a handler that tracks
    // an event at once gets it recorded.
    if (config_.attributionChanged) config_.attributionChanged(AttributionRecord{"Organic", {}});
}

nlohmann::ordered_json DesktopAttribution::Head(const char* kind) const {
    return {{"app_token", config_.appToken}, {"device_id", deviceId_}, {"kind", kind}, {"ts", UnixSecondsText()}};
}

void DesktopAttribution::TrackThirdPartySharing(bool enabled) {
    nlohmann::ordered_json body = Head("third_party_sharing");
    body["enabled"] = enabled;
    Record(body);
}

void DesktopAttribution::TrackEvent(const std::string& token, std::optional<double> revenue,
                                    const std::string& currency) {
    nlohmann::ordered_json body = Head("event");
    body["token"] = token;
    // Tests presence, not amount: a revenue of 0.0 is still written, while an absent one leaves
    // out the currency too.
    if (revenue) {
        body["revenue"] = *revenue;
        body["currency"] = currency;
    }
    Record(body);
}

void DesktopAttribution::TrackAdRevenue(const AdRevenueRecord& record) {
    nlohmann::ordered_json body = Head("ad_revenue");
    body["revenue"] = record.amount;
    body["currency"] = record.currency;
    body["source"] = record.source;
    body["network"] = record.network;
    body["ad_unit"] = record.adUnit;
    body["placement"] = record.placement;
    Record(body);
}

void DesktopAttribution::Record(const nlohmann::ordered_json& body) {
    if (!started_) {
        engine::Log::Warning("DesktopAttribution: not started, the record is dropped");
        return;
    }
    // The result is ignored on purpose of order: the file comes first, and a failed write does not
    // keep the record from being posted.
    file_.Append(body);
    if (queue_->upload.client == nullptr || queue_->upload.url.empty()) return;
    queue_->bodies.push_back(body.dump());
    SendNext(queue_);
}

void DesktopAttribution::SendNext(const std::shared_ptr<UploadQueue>& queue) {
    // At most one request is in flight; a record added meanwhile waits until the completion calls
    // back here.
    if (queue->sending || queue->bodies.empty()) return;
    queue->sending = true;
    const AttributionUpload& upload = queue->upload;
    net::HttpRequest request{net::HttpMethod::Post, upload.url, {}, queue->bodies.front()};
    // The signature covers request.body, so the body has to be in place before the headers are
    // built and must not change afterwards.
    request.headers = {{"Content-Type", "application/json"},
                       {"Authorization", net::AuthorizationValue("hmac", upload.secret, request.body)}};
    upload.client->Send(std::move(request), [queue](const net::HttpResult& result) {
        // A record the service does not take stays in the file; the next one still goes.
        if (!result.Ok()) {
            engine::Log::Warning(std::string("DesktopAttribution: the service did not take a record: ") +
                                 net::ErrorKindName(result.error) +
                                 (result.status != 0 ? " " + std::to_string(result.status) : ""));
        }
        // The front body stays queued until its answer, which keeps it in PendingUploads. It is
        // removed after a failure too, so there is no retry; removing it after SendNext would post
        // it twice.
        queue->bodies.pop_front();
        queue->sending = false;
        SendNext(queue);
    });
}

}  // namespace vc::vendors
