/*
 * Splits an address into parts with curl's URL parser and accepts it only with an http or https
 * scheme and a host. LogTarget goes through the same reader, so an address that would be refused
 * is not echoed in a log line.
 */
#include "platform/net/UrlParts.h"

#include <curl/curl.h>

#include <memory>

namespace vc::net {
namespace {

struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

// One part of a parsed address, or empty when it has none.
std::string Part(CURLU* handle, CURLUPart part) {
    char* text = nullptr;
    // A part the address lacks makes curl return an error code, which becomes an empty string
    // here; the text of a part it has belongs to the caller and must go back through curl_free.
    if (curl_url_get(handle, part, &text, 0) != CURLUE_OK || text == nullptr) return {};
    std::string copy(text);
    curl_free(text);
    return copy;
}

}  // namespace

std::optional<UrlParts> ReadHttpUrl(const std::string& url, std::string& error) {
    const UrlHandle handle(curl_url());
    if (!handle) {
        error = "out of memory reading the address";
        return std::nullopt;
    }
    // No scheme guessed: "example.com/x" is refused instead of being sent over plain http.
    const CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0);
    if (code != CURLUE_OK) {
        error = std::string("not a well-formed address: ") + curl_url_strerror(code);
        return std::nullopt;
    }
    UrlParts parts;
    parts.scheme = Part(handle.get(), CURLUPART_SCHEME);
    // curl parses other schemes too, such as ftp, so being well formed is not enough.
    if (parts.scheme != "http" && parts.scheme != "https") {
        error = "only http and https addresses are fetched, not " + parts.scheme;
        return std::nullopt;
    }
    parts.host = Part(handle.get(), CURLUPART_HOST);
    if (parts.host.empty()) {
        error = "the address names no host";
        return std::nullopt;
    }
    // No default port is filled in: example.com stays as it is, while an explicit 8443 gives
    // example.com:8443.
    if (const std::string port = Part(handle.get(), CURLUPART_PORT); !port.empty()) parts.host += ":" + port;
    parts.path = Part(handle.get(), CURLUPART_PATH);
    return parts;
}

std::string LogTarget(const std::string& url) {
    std::string error;
    const std::optional<UrlParts> parts = ReadHttpUrl(url, error);
    if (!parts) return "(unreadable address)";
    return parts->host + parts->path;
}

}  // namespace vc::net
