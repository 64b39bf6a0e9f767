#pragma once
#include <deque>
#include <filesystem>
#include <memory>

#include "platform/vendors/attribution/AttributionPlatform.h"
#include "platform/vendors/eventlog/EventLogFile.h"

namespace vc::net {
class HttpClient;
}

namespace vc::vendors {

// Where the desktop attribution also sends its records: the attribution service, signed with
// the shared secret. No client or an empty address: the records stay in the file.
struct AttributionUpload {
    net::HttpClient* client = nullptr;
    std::string url;
    std::string secret;
};

// The desktop stand-in of the attribution platform: every record becomes one JSON line of
// "attribution.jsonl" in the data folder, in the form the attribution service takes, and is
// posted to that service when one is configured. The attribution is "Organic": nobody
// advertised a desktop install.
class DesktopAttribution final : public AttributionPlatform {
public:
    static constexpr const char* kFileName = "attribution.jsonl";

    explicit DesktopAttribution(const std::filesystem::path& dataFolder, AttributionUpload upload = {});

    std::string Name() const override { return "DesktopAttribution"; }
    void Start(const AttributionConfig& config) override;
    bool IsStarted() const override { return started_; }
    void TrackThirdPartySharing(bool enabled) override;
    void TrackEvent(const std::string& token, std::optional<double> revenue, const std::string& currency) override;
    void TrackAdRevenue(const AdRevenueRecord& record) override;

    const std::filesystem::path& File() const { return file_.Path(); }
    // Records waiting to be posted or posted and not yet answered.
    std::size_t PendingUploads() const { return queue_->bodies.size(); }

private:
    // The members every record starts with.
    nlohmann::ordered_json Head(const char* kind) const;
    void Record(const nlohmann::ordered_json& body);

    EventLogFile file_;
    AttributionConfig config_;
    bool started_ = false;
    std::string deviceId_;
    // Records go to the service one at a time, in the order tracked, as the platform's own
    // queue sends them. Shared with the completion, which may outlive this object.
    struct UploadQueue {
        AttributionUpload upload;
        std::deque<std::string> bodies;
        bool sending = false;
    };
    static void SendNext(const std::shared_ptr<UploadQueue>& queue);
    std::shared_ptr<UploadQueue> queue_ = std::make_shared<UploadQueue>();
};

}  // namespace vc::vendors
