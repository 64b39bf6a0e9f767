#include "platform/net/HttpWorker.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>

#include "platform/net/CurlTransfer.h"

namespace vc::net {
namespace {

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

// The longest the thread sleeps between looks at its queue when nothing wakes it; curl wakes it
// sooner for its own timeouts.
constexpr int kIdleWaitMs = 1000;
// Requests to one host beyond this wait their turn for a kept-alive connection instead of
// opening ever more of them (a burst of events would otherwise open one each).
constexpr long kConnectionsPerHost = 4;

}  // namespace

HttpWorker::HttpWorker(const HttpClientSettings& settings) : settings_(settings), multi_(curl_multi_init()) {
    if (multi_ != nullptr) curl_multi_setopt(Multi(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerHost);
    thread_ = std::thread([this] { Run(); });
}

HttpWorker::~HttpWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (multi_ != nullptr) curl_multi_wakeup(Multi(multi_));
    thread_.join();
    if (multi_ != nullptr) curl_multi_cleanup(Multi(multi_));
}

void HttpWorker::Submit(RequestId id, HttpRequest request) {
    bool first = false;
    {
        const std::lock_guard lock(mutex_);
        first = submitted_.empty();
        submitted_.push_back({id, std::move(request)});
    }
    // A queue that was not empty has its wake-up on the way already: a burst of requests costs
    // the frame one system call, not one each.
    if (first && multi_ != nullptr) curl_multi_wakeup(Multi(multi_));
}

void HttpWorker::Abort(RequestId id) {
    {
        const std::lock_guard lock(mutex_);
        aborted_.push_back(id);
    }
    if (multi_ != nullptr) curl_multi_wakeup(Multi(multi_));
}

void HttpWorker::TakeFinished(std::vector<Finished>& into) {
    const std::lock_guard lock(mutex_);
    if (finished_.empty()) return;
    if (into.empty()) {
        into.swap(finished_);
        return;
    }
    std::move(finished_.begin(), finished_.end(), std::back_inserter(into));
    finished_.clear();
}

std::size_t HttpWorker::FinishedCount() {
    const std::lock_guard lock(mutex_);
    return finished_.size();
}

bool HttpWorker::TakeWork() {
    std::vector<Submitted> submitted;
    std::vector<RequestId> aborted;
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) return false;
        submitted.swap(submitted_);
        aborted.swap(aborted_);
    }
    for (Submitted& work : submitted) {
        auto transfer = std::make_unique<CurlTransfer>(work.id, std::move(work.request), settings_);
        if (multi_ == nullptr || transfer->Handle() == nullptr ||
            curl_multi_add_handle(Multi(multi_), transfer->Handle()) != CURLM_OK) {
            HttpResult result = transfer->Finish(CURLE_FAILED_INIT);
            if (result.Ok() || result.errorText.empty()) {
                result.error = HttpErrorKind::Network;
                result.errorText = "curl could not start the transfer";
            }
            const std::lock_guard lock(mutex_);
            finished_.push_back({work.id, std::move(result)});
            continue;
        }
        running_.push_back(std::move(transfer));
    }
    for (const RequestId id : aborted) {
        const auto found = std::find_if(running_.begin(), running_.end(),
                                        [id](const std::unique_ptr<CurlTransfer>& t) { return t->Id() == id; });
        if (found == running_.end()) continue;
        curl_multi_remove_handle(Multi(multi_), (*found)->Handle());
        running_.erase(found);
    }
    return true;
}

void HttpWorker::CollectDone() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        const auto found = std::find_if(running_.begin(), running_.end(),
                                        [easy](const std::unique_ptr<CurlTransfer>& t) { return t->Handle() == easy; });
        curl_multi_remove_handle(Multi(multi_), easy);
        if (found == running_.end()) continue;
        HttpResult result = (*found)->Finish(code);
        const RequestId id = (*found)->Id();
        running_.erase(found);
        const std::lock_guard lock(mutex_);
        finished_.push_back({id, std::move(result)});
    }
}

void HttpWorker::Run() {
    while (TakeWork()) {
        if (multi_ == nullptr) {
            // Without a multi handle every request fails in TakeWork; look again now and then.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        int stillRunning = 0;
        curl_multi_perform(Multi(multi_), &stillRunning);
        CollectDone();
        curl_multi_poll(Multi(multi_), nullptr, 0, kIdleWaitMs, nullptr);
    }
    // Stopping: every transfer in flight is dropped where it stands, its server not waited for.
    for (const std::unique_ptr<CurlTransfer>& transfer : running_) {
        if (multi_ != nullptr && transfer->Handle() != nullptr) {
            curl_multi_remove_handle(Multi(multi_), transfer->Handle());
        }
    }
    running_.clear();
}

}  // namespace vc::net
