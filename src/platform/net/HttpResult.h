#pragma once
#include <string>

namespace vc::net {

// Why a request gave no usable answer.
enum class HttpErrorKind {
    None,
    MalformedUrl,     // not an http or https address curl can read
    InvalidHeader,    // a header name or value that cannot be sent as one header line
    Refused,          // nobody listens there (connection refused, unknown host)
    Timeout,          // the connect or the whole exchange took longer than allowed
    TooLarge,         // the answer grew past the client's cap and was cut off
    Closed,           // the server closed the connection before the answer was complete
    Redirect,         // too many redirects, or one to an address that is not http or https
    Tls,              // the TLS handshake failed or the certificate was not trusted
    HttpStatus,       // an answer came, with a status outside 200 to 299
    MalformedAnswer,  // an answer came but its body is not what was expected (JSON)
    Network,          // any other failure of the transfer
};

// "timeout", "too large", ...: for log lines and messages.
const char* ErrorKindName(HttpErrorKind kind);

// What came of one request. On an HttpStatus error the status and body of the answer are
// kept, since a server often explains itself there.
struct HttpResult {
    HttpErrorKind error = HttpErrorKind::None;
    std::string errorText;  // empty on success
    int status = 0;         // of the final answer; 0 when none arrived
    std::string body;
    std::string contentType;
    double seconds = 0.0;  // from the start of the transfer to its end

    bool Ok() const { return error == HttpErrorKind::None; }
};

}  // namespace vc::net
