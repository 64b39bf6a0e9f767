/*
 * Checks an Authorization header in steps: split it at spaces, match the scheme word, compare the
 * key identifier with the one derived from the secret, then compare the signature with one
 * computed for each candidate text. The first failing step gives the returned reason, and an empty
 * string means success.
 */
#include "services/SignatureCheck.h"

#include <algorithm>

#include "platform/net/RequestSigning.h"

namespace vc::services {
namespace {

// The views point into `text`, which must outlive them. Runs of spaces count as one separator, and
// only the space character separates.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        // For the last word find() returns npos, which min() clips to the end of the text.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

bool IsHmacScheme(std::string_view word) {
    constexpr std::string_view kScheme = "hmac";
    return word.size() == kScheme.size() && std::equal(word.begin(), word.end(), kScheme.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

}  // namespace

std::string AuthorizationProblem(std::string_view header, std::string_view secret,
                                 const std::vector<std::string>& signedTexts) {
    if (header.empty()) return "no Authorization header";
    const std::vector<std::string_view> words = Words(header);
    if (words.size() != 3 || !IsHmacScheme(words[0])) return "the Authorization header is not \"hmac KEY SIGNATURE\"";
    if (!net::SameSignature(words[1], net::KeyIdentifier(secret))) return "the key identifier names another secret";
    // Every candidate is checked, so the time taken does not tell which one was close.
    bool matched = false;
    for (const std::string& text : signedTexts) {
        matched = net::SameSignature(words[2], net::RequestSignature(secret, text)) || matched;
    }
    return matched ? std::string() : "the signature does not match the request";
}

}  // namespace vc::services
