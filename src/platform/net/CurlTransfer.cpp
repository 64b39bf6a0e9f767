#include "platform/net/CurlTransfer.h"

#include <fmt/format.h>

#include <utility>

namespace vc::net {
namespace {

// Only these ever leave the machine, for the first request and for every redirect.
constexpr const char* kWebProtocols = "http,https";

HttpErrorKind KindOf(CURLcode code, bool cutOff, long redirects) {
    switch (code) {
        case CURLE_WRITE_ERROR: return cutOff ? HttpErrorKind::TooLarge : HttpErrorKind::Network;
        case CURLE_FILESIZE_EXCEEDED: return HttpErrorKind::TooLarge;
        case CURLE_OPERATION_TIMEDOUT: return HttpErrorKind::Timeout;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return HttpErrorKind::Refused;
        case CURLE_URL_MALFORMAT: return HttpErrorKind::MalformedUrl;
        // The first address was checked before it was sent, so a refused protocol came with a
        // redirect.
        case CURLE_UNSUPPORTED_PROTOCOL: return redirects > 0 ? HttpErrorKind::Redirect : HttpErrorKind::MalformedUrl;
        case CURLE_TOO_MANY_REDIRECTS: return HttpErrorKind::Redirect;
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR: return HttpErrorKind::Closed;
        case CURLE_WEIRD_SERVER_REPLY: return HttpErrorKind::MalformedAnswer;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS: return HttpErrorKind::Tls;
        default: return HttpErrorKind::Network;
    }
}

}  // namespace

CurlTransfer::CurlTransfer(RequestId id, HttpRequest request, const HttpClientSettings& settings)
    : id_(id), request_(std::move(request)), maxAnswerBytes_(settings.maxAnswerBytes), easy_(curl_easy_init()) {
    if (easy_ == nullptr) return;
    curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str());
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
    // The worker is not the main thread: curl must not use signals for its timeouts.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    // Dropping a transfer must not wait for its name look-up to end (curl would join the
    // resolver's thread otherwise).
    curl_easy_setopt(easy_, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, kWebProtocols);
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols);
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, static_cast<long>(settings.maxRedirects));
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count()));
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.totalTimeout.count()));
    // Curl's defaults, said out loud: a server is believed only with a certificate for its name.
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    // An answer that announces its size is refused before its body comes; one that does not
    // is cut off in Receive.
    curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxAnswerBytes_));
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::Receive);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);

    for (const auto& [name, value] : request_.headers) {
        // "Name;" is curl's way of sending a header with an empty value.
        std::string line = name;
        if (value.empty()) {
            line += ';';
        } else {
            line += ": ";
            line += value;
        }
        headerList_ = curl_slist_append(headerList_, line.c_str());
    }
    // No "Expect: 100-continue" round trip before a body.
    headerList_ = curl_slist_append(headerList_, "Expect:");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);

    if (request_.method == HttpMethod::Post) {
        curl_easy_setopt(easy_, CURLOPT_POST, 1L);
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body.data());
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
    }
}

CurlTransfer::~CurlTransfer() {
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    curl_slist_free_all(headerList_);
}

std::size_t CurlTransfer::Receive(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    const std::size_t bytes = size * count;
    if (transfer->answer_.size() + bytes > transfer->maxAnswerBytes_) {
        transfer->cutOff_ = true;
        return 0;  // anything short of `bytes` makes curl stop the transfer
    }
    transfer->answer_.append(data, bytes);
    return bytes;
}

HttpResult CurlTransfer::Finish(CURLcode code) {
    HttpResult result;
    if (easy_ == nullptr) {
        result.error = HttpErrorKind::Network;
        result.errorText = "curl could not make a transfer";
        return result;
    }
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    long redirects = 0;
    curl_easy_getinfo(easy_, CURLINFO_REDIRECT_COUNT, &redirects);
    double seconds = 0.0;
    curl_easy_getinfo(easy_, CURLINFO_TOTAL_TIME, &seconds);
    char* contentType = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_CONTENT_TYPE, &contentType);

    result.status = static_cast<int>(status);
    result.seconds = seconds;
    if (contentType != nullptr) result.contentType = contentType;
    if (code != CURLE_OK) {
        result.error = KindOf(code, cutOff_, redirects);
        if (result.error == HttpErrorKind::TooLarge) {
            result.errorText = fmt::format("the answer is larger than {} bytes", maxAnswerBytes_);
        } else {
            result.errorText = errorText_[0] != '\0' ? std::string(errorText_) : curl_easy_strerror(code);
        }
        return result;
    }
    result.body = std::move(answer_);
    if (status < 200 || status > 299) {
        result.error = HttpErrorKind::HttpStatus;
        result.errorText = fmt::format("the server answered with status {}", status);
    }
    return result;
}

}  // namespace vc::net
