#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RequestSigning.h"
#include "services/ServicesServer.h"
#include "support/TempFolder.h"

namespace vc::test {

inline constexpr const char* kTestSecret = "0123456789abcdef";

// The services started in the test's process on a free loopback port, with a data folder of
// their own.
struct LocalServices {
    explicit LocalServices(services::ServicesSettings settings = {}) {
        if (settings.secret.empty()) settings.secret = kTestSecret;
        if (settings.dataFolder.empty()) settings.dataFolder = folder.path() / "data";
        std::string error;
        server = services::ServicesServer::Start(settings, 0, error);
        EXPECT_TRUE(server) << error;
    }
    std::string Url(const std::string& path) const { return server->BaseUrl() + path; }

    TempFolder folder;
    std::unique_ptr<services::ServicesServer> server;
};

// Settings answering the geolocation look-up with this place.
inline services::ServicesSettings AtPlace(std::string country, std::string region = {}) {
    services::ServicesSettings settings;
    settings.country = std::move(country);
    settings.region = std::move(region);
    return settings;
}

// Settings misbehaving from the first request; a slow answer takes an hour (the client gives
// up long before), an oversized one 4 MiB.
inline services::ServicesSettings Misbehaving(services::Misbehaviour misbehaviour) {
    services::ServicesSettings settings = AtPlace("FR");
    settings.misbehaviour = misbehaviour;
    settings.slowDelay = std::chrono::hours(1);
    settings.oversizedBytes = std::size_t{4} << 20;
    return settings;
}

// Polls the client as a frame would, until `done` or the limit (a hang shows as a failure
// rather than a stuck test).
inline void PollUntil(net::HttpClient& client, const std::function<bool()>& done,
                      std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < until) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Sends one request and waits for its result.
inline net::HttpResult Exchange(net::HttpClient& client, net::HttpRequest request) {
    std::optional<net::HttpResult> result;
    client.Send(std::move(request), [&](const net::HttpResult& r) { result = r; });
    PollUntil(client, [&] { return result.has_value(); });
    EXPECT_TRUE(result.has_value()) << "no completion";
    return result.value_or(net::HttpResult{});
}

// A GET signed the way the game signs it: over the whole address.
inline net::HttpRequest SignedGet(const std::string& url, const std::string& secret = kTestSecret) {
    return {net::HttpMethod::Get, url, {{"Authorization", net::AuthorizationValue("HMAC", secret, url)}}, {}};
}

// A POST signed over its body.
inline net::HttpRequest SignedPost(const std::string& url, std::string body, const std::string& secret = kTestSecret) {
    net::HttpRequest request{net::HttpMethod::Post, url, {}, std::move(body)};
    request.headers = {{"Content-Type", "application/json"},
                       {"Authorization", net::AuthorizationValue("hmac", secret, request.body)}};
    return request;
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Log lines from every thread (the services log from theirs), kept under a lock.
class ThreadSafeLogCapture {
public:
    ThreadSafeLogCapture() {
        engine::Log::SetEchoToStderr(false);
        id_ = engine::Log::AddListener([this](const engine::LogLine& line) {
            const std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~ThreadSafeLogCapture() {
        engine::Log::RemoveListener(id_);
        engine::Log::SetEchoToStderr(true);
    }
    ThreadSafeLogCapture(const ThreadSafeLogCapture&) = delete;
    ThreadSafeLogCapture& operator=(const ThreadSafeLogCapture&) = delete;

    std::vector<engine::LogLine> Lines() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }
    bool Mentions(const std::string& part) const {
        const std::lock_guard lock(mutex_);
        for (const engine::LogLine& line : lines_) {
            if (line.message.find(part) != std::string::npos) return true;
        }
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::vector<engine::LogLine> lines_;
    int id_ = 0;
};

}  // namespace vc::test
