/*
 * Turns an HTTP result into parsed JSON, folding a failed request and an unreadable body into one
 * error field, so a caller has a single thing to check.
 */
#include "platform/net/JsonAnswer.h"

namespace vc::net {

JsonAnswer ReadJsonAnswer(const HttpResult& result) {
    JsonAnswer answer;
    if (!result.Ok()) {
        answer.error = result.error;
        answer.errorText = result.errorText;
        return answer;
    }
    try {
        answer.value = nlohmann::ordered_json::parse(result.body);
    } catch (const nlohmann::json::exception& error) {
        answer.value = nullptr;
        answer.error = HttpErrorKind::MalformedAnswer;
        answer.errorText = std::string("the answer is not JSON: ") + error.what();
    }
    return answer;
}

}  // namespace vc::net
