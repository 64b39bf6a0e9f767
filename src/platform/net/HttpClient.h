#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResult.h"

namespace vc::net {

struct HttpClientSettings {
    std::chrono::milliseconds connectTimeout{5000};
    // The whole exchange, from the connect to the answer's last byte.
    std::chrono::milliseconds totalTimeout{15000};
    // An answer's body past this is cut off and reported as TooLarge.
    std::size_t maxAnswerBytes = std::size_t{1} << 20;
    // Each redirect only to http or https.
    int maxRedirects = 3;
};

using RequestId = std::uint64_t;
using HttpCompletion = std::function<void(const HttpResult&)>;

class HttpWorker;

// Requests run on a worker thread of the client; their completions wait in a queue until the
// frame calls Poll() and then run on the calling (main) thread, so game code never sees
// another thread and a slow server never holds up a frame. Send, Cancel and Poll belong to one
// thread.
class HttpClient {
public:
    explicit HttpClient(HttpClientSettings settings = {});
    // Drops every request in flight without waiting for its server; no completion runs after.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request and returns at once; the completion runs in a later Poll(), also when
    // the address is refused before anything is sent.
    RequestId Send(HttpRequest request, HttpCompletion completion);
    // The request is dropped and its completion never runs; an id that is done or unknown is
    // ignored.
    void Cancel(RequestId id);
    // Runs the completions that are waiting, in the order their requests ended; returns how
    // many ran. A completion that throws is logged, and the others still run.
    std::size_t Poll();
    // Requests sent whose completion has not run yet.
    std::size_t Pending() const { return waiting_.size(); }
    // Requests that have ended and wait for the next Poll() (cancelled ones included).
    std::size_t Ready() const;

    // Sent with every later request, as a browser keeps its default headers; setting a name
    // again (any letter case) replaces its value.
    void SetDefaultHeader(const std::string& name, std::string value);
    void ClearDefaultHeaders() { defaultHeaders_.clear(); }
    const std::vector<HttpHeader>& DefaultHeaders() const { return defaultHeaders_; }

    const HttpClientSettings& Settings() const { return settings_; }

private:
    struct Waiting {
        HttpCompletion completion;
        std::string logTarget;  // "GET host/path"
    };
    struct Refused {
        RequestId id;
        HttpResult result;
    };
    // Runs the completion of `id` unless it was cancelled; true when it ran.
    bool Deliver(RequestId id, const HttpResult& result);

    HttpClientSettings settings_;
    std::vector<HttpHeader> defaultHeaders_;
    std::unordered_map<RequestId, Waiting> waiting_;
    // Requests refused before they reached the worker, delivered by the next Poll().
    std::vector<Refused> refused_;
    RequestId nextId_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<HttpWorker> worker_;
};

}  // namespace vc::net
