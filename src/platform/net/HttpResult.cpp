/*
 * Maps request methods and error kinds to fixed text. The strings are literals, so callers may
 * keep the pointers and must not free them.
 */
#include "platform/net/HttpResult.h"

#include "platform/net/HttpRequest.h"

namespace vc::net {

const char* MethodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get: return "GET";
        case HttpMethod::Post: return "POST";
    }
    // Reached only by a value outside the enumerators. With no default case, compilers that warn
    // about unhandled enumerators can point out a new one.
    return "GET";
}

const char* ErrorKindName(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::None: return "none";
        case HttpErrorKind::MalformedUrl: return "malformed address";
        case HttpErrorKind::InvalidHeader: return "invalid header";
        case HttpErrorKind::Refused: return "refused";
        case HttpErrorKind::Timeout: return "timeout";
        case HttpErrorKind::TooLarge: return "too large";
        case HttpErrorKind::Closed: return "closed";
        case HttpErrorKind::Redirect: return "redirect";
        case HttpErrorKind::Tls: return "tls";
        case HttpErrorKind::HttpStatus: return "http status";
        case HttpErrorKind::MalformedAnswer: return "malformed answer";
        case HttpErrorKind::Network: return "network";
    }
    return "network";
}

}  // namespace vc::net
