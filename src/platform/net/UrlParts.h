#pragma once
#include <optional>
#include <string>

namespace vc::net {

// The pieces of an address the client checks and logs.
struct UrlParts {
    std::string scheme;  // "http" or "https", lower case
    std::string host;    // with ":port" when the address names one
    std::string path;    // without the query, which may carry secrets
};

// The address read by curl's own parser; nothing, with the reason in `error`, when it is not a
// well-formed http or https address.
std::optional<UrlParts> ReadHttpUrl(const std::string& url, std::string& error);

// "host/path" of an address for log lines: never its query or anything after it. A broken
// address gives a placeholder rather than its text.
std::string LogTarget(const std::string& url);

}  // namespace vc::net
