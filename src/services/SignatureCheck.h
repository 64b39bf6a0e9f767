#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vc::services {

// Whether an Authorization header "<scheme> <key identifier> <signature>" was made with the
// secret over one of `signedTexts`. The scheme word is "hmac" in any letter case, as HTTP
// schemes are (the game sends "HMAC" on a GET and "hmac" on a POST). Empty when it was; else
// why not, for the log (never the expected values).
std::string AuthorizationProblem(std::string_view header, std::string_view secret,
                                 const std::vector<std::string>& signedTexts);

}  // namespace vc::services
