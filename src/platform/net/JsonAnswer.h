#pragma once
#include <nlohmann/json.hpp>

#include <string>

#include "platform/net/HttpResult.h"

namespace vc::net {

// An answer's body read as JSON, members in the order the server wrote them (the services'
// answers are walked in order).
struct JsonAnswer {
    nlohmann::ordered_json value;
    HttpErrorKind error = HttpErrorKind::None;
    std::string errorText;

    bool Ok() const { return error == HttpErrorKind::None; }
};

// A failed request keeps its own error; a body that is not JSON becomes MalformedAnswer with
// the parser's reason. Never throws.
JsonAnswer ReadJsonAnswer(const HttpResult& result);

}  // namespace vc::net
