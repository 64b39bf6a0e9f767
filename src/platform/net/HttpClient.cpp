/*
 * Checks requests, hands them to a worker thread and runs their completions on the caller's
 * thread. Send records each completion in waiting_, then either submits the request or queues a
 * refusal in refused_. Poll gathers both kinds of result and passes them to Deliver, which looks
 * the id up in waiting_; an id no longer there is dropped, and that is how Cancel silences a
 * result that is already finished. These members have no lock here, so the calls must stay on one
 * thread.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/net/HttpWorker.h"
#include "platform/net/UrlParts.h"

namespace vc::net {
namespace {

// curl_global_init is not safe to run beside other threads' curl calls: once, before the first
// worker starts.
void StartCurl() {
    // The flag is shared by the whole process, so a second client skips the initialisation, and
    // one built at the same moment on another thread waits for it to end.
    static std::once_flag started;
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Header names are compared without regard to letter case, as HTTP does.
bool SameName(const std::string& a, const std::string& b) {
    // The size check must come first: std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// A header curl would send as two lines, or with a name it cannot carry, is refused: it could
// smuggle a second header or a second request into the stream.
std::optional<std::string> HeaderProblem(const HttpHeader& header) {
    const auto& [name, value] = header;
    if (name.empty() || name.find_first_of(":; \t") != std::string::npos || HasLineBreak(name)) {
        // A name with a line break is replaced in the message, which keeps the error text on one
        // line.
        return fmt::format("the header name \"{}\" cannot be sent", HasLineBreak(name) ? "(with a line break)" : name);
    }
    if (HasLineBreak(value)) return fmt::format("the value of the header {} holds a line break", name);
    return std::nullopt;
}

}  // namespace

HttpClient::HttpClient(HttpClientSettings settings) : settings_(settings) {
    StartCurl();
    worker_ = std::make_unique<HttpWorker>(settings_);
}

// Clearing the flag tells a Poll further up the stack, whose completion destroyed this client, to
// stop before it touches members again.
HttpClient::~HttpClient() {
    *alive_ = false;
    // The worker stops first, so nothing finishes while the queues go away.
    worker_.reset();
}

void HttpClient::SetDefaultHeader(const std::string& name, std::string value) {
    for (HttpHeader& header : defaultHeaders_) {
        // A match keeps its place in the list and its first spelling; only the value changes.
        if (SameName(header.first, name)) {
            header.second = std::move(value);
            return;
        }
    }
    defaultHeaders_.emplace_back(name, std::move(value));
}

RequestId HttpClient::Send(HttpRequest request, HttpCompletion completion) {
    const RequestId id = nextId_++;
    std::string problem;
    const std::optional<UrlParts> parts = ReadHttpUrl(request.url, problem);
    Waiting waiting{std::move(completion),
                    std::string(MethodName(request.method)) + " " +
                        (parts ? parts->host + parts->path : std::string("(unreadable address)"))};
    HttpResult refusal;
    if (!parts) {
        refusal.error = HttpErrorKind::MalformedUrl;
        refusal.errorText = problem;
    }

    std::vector<HttpHeader> headers;
    headers.reserve(defaultHeaders_.size() + request.headers.size());
    for (const HttpHeader& header : defaultHeaders_) {
        // The request's own header wins over a default of the same name. Two headers of one name
        // within the request itself are both kept.
        const bool replaced = std::any_of(request.headers.begin(), request.headers.end(),
                                          [&](const HttpHeader& own) { return SameName(own.first, header.first); });
        if (!replaced) headers.push_back(header);
    }
    headers.insert(headers.end(), std::make_move_iterator(request.headers.begin()),
                   std::make_move_iterator(request.headers.end()));
    for (const HttpHeader& header : headers) {
        // The first problem found is the one reported, so a malformed address is not overwritten
        // by a bad header.
        if (!refusal.Ok()) break;
        if (std::optional<std::string> headerProblem = HeaderProblem(header)) {
            refusal.error = HttpErrorKind::InvalidHeader;
            refusal.errorText = std::move(*headerProblem);
        }
    }
    request.headers = std::move(headers);

    engine::Log::Debug(fmt::format("HTTP {}", waiting.logTarget));
    waiting_.emplace(id, std::move(waiting));
    if (!refusal.Ok()) {
        // A refusal waits in the queue like any other result, so the completion never runs inside
        // Send, before the caller has its id.
        refused_.push_back({id, std::move(refusal)});
    } else {
        worker_->Submit(id, std::move(request));
    }
    return id;
}

void HttpClient::Cancel(RequestId id) {
    // An id already delivered, cancelled or never issued stops here and does not wake the worker.
    if (waiting_.erase(id) == 0) return;
    worker_->Abort(id);
}

std::size_t HttpClient::Ready() const { return refused_.size() + worker_->FinishedCount(); }

std::size_t HttpClient::Poll() {
    std::vector<Refused> refused;
    // Swapping empties the member before any completion runs. A completion that sends another bad
    // request adds to refused_ for the next Poll and leaves the vector being walked untouched.
    refused.swap(refused_);
    std::vector<HttpWorker::Finished> finished;
    worker_->TakeFinished(finished);
    if (refused.empty() && finished.empty()) return 0;

    // A completion may destroy this client; what is left then is dropped.
    const std::shared_ptr<bool> alive = alive_;
    std::size_t ran = 0;
    for (const Refused& entry : refused) {
        if (!*alive) return ran;
        if (Deliver(entry.id, entry.result)) ++ran;
    }
    for (const HttpWorker::Finished& entry : finished) {
        if (!*alive) return ran;
        if (Deliver(entry.id, entry.result)) ++ran;
    }
    return ran;
}

bool HttpClient::Deliver(RequestId id, const HttpResult& result) {
    const auto found = waiting_.find(id);
    if (found == waiting_.end()) return false;  // cancelled
    // The entry is moved out and erased before the call, since the completion may send, cancel or
    // destroy the client. From there on only this local and the caller's result are used.
    Waiting waiting = std::move(found->second);
    waiting_.erase(found);
    if (result.Ok()) {
        engine::Log::Debug(
            fmt::format("HTTP {}: {} in {:.0f} ms", waiting.logTarget, result.status, result.seconds * 1000.0));
    } else {
        engine::Log::Debug(
            fmt::format("HTTP {} failed ({}): {}", waiting.logTarget, ErrorKindName(result.error), result.errorText));
    }
    // Calling an empty std::function would throw; a request sent without a completion still counts
    // as delivered.
    if (!waiting.completion) return true;
    try {
        waiting.completion(result);
    } catch (const std::exception& error) {
        engine::Log::Error(fmt::format("HTTP {}: the completion failed: {}", waiting.logTarget, error.what()));
    } catch (...) {
        engine::Log::Error(fmt::format("HTTP {}: the completion failed", waiting.logTarget));
    }
    return true;
}

}  // namespace vc::net
