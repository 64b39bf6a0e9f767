#pragma once
#include <curl/curl.h>

#include <cstddef>
#include <string>

#include "platform/net/HttpClient.h"

namespace vc::net {

// One request as a curl easy handle with the client's safety settings: TLS verified, timeouts,
// redirects limited to http and https, the answer's size capped.
class CurlTransfer {
public:
    CurlTransfer(RequestId id, HttpRequest request, const HttpClientSettings& settings);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Null when curl could not make a handle; Finish then reports it.
    CURL* Handle() const { return easy_; }
    RequestId Id() const { return id_; }

    // The result once curl reports the transfer done with `code`.
    HttpResult Finish(CURLcode code);

private:
    static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* self);

    RequestId id_;
    HttpRequest request_;
    std::size_t maxAnswerBytes_;
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    std::string answer_;
    bool cutOff_ = false;
    char errorText_[CURL_ERROR_SIZE] = {};
};

}  // namespace vc::net
