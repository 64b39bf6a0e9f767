#pragma once
#include <string>
#include <utility>
#include <vector>

namespace vc::net {

enum class HttpMethod { Get, Post };

const char* MethodName(HttpMethod method);

// One header as sent: a name and its value.
using HttpHeader = std::pair<std::string, std::string>;

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    // An http or https address; anything else is refused before it is sent.
    std::string url;
    // Sent after the client's default headers; one of the same name (any letter case) replaces
    // the default.
    std::vector<HttpHeader> headers;
    std::string body;  // POST only
};

}  // namespace vc::net
