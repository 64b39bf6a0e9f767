#pragma once
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"

namespace vc::net {

class CurlTransfer;

// The client's thread: runs every transfer on one curl multi handle and keeps the results for
// the client to take. Submit, Abort and TakeFinished may be called from any thread.
class HttpWorker {
public:
    explicit HttpWorker(const HttpClientSettings& settings);
    // Stops the thread at once, dropping transfers in flight.
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    struct Finished {
        RequestId id = 0;
        HttpResult result;
    };

    void Submit(RequestId id, HttpRequest request);
    void Abort(RequestId id);
    // Moves the results that are ready into `into` (appended); cheap when there are none.
    void TakeFinished(std::vector<Finished>& into);
    std::size_t FinishedCount();

private:
    void Run();
    // Takes what the other threads handed over: new transfers and aborts. False once stopping.
    bool TakeWork();
    void CollectDone();

    HttpClientSettings settings_;
    void* multi_ = nullptr;  // CURLM*, kept out of this header

    std::mutex mutex_;
    struct Submitted {
        RequestId id;
        HttpRequest request;
    };
    std::vector<Submitted> submitted_;
    std::vector<RequestId> aborted_;
    std::vector<Finished> finished_;
    bool stopping_ = false;

    // Only the worker thread touches these.
    std::vector<std::unique_ptr<CurlTransfer>> running_;

    std::thread thread_;
};

}  // namespace vc::net
