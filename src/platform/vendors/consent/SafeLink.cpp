/*
 * Checks a link, rewrites it as an https address and passes it to an opener. OpenConsentLink ties
 * the steps together: the opener sees the result of SafeLinkAddress, not the raw identifier.
 * OpenInSystemBrowser is the opener that starts a separate process.
 */
#include "platform/vendors/consent/SafeLink.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <thread>

#include "platform/engine/Log.h"

namespace vc::vendors {
namespace {

constexpr std::string_view kHttps = "https://";

bool AllowedCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Drops controls, the space, DEL and all non-ASCII bytes, so such characters must come
    // percent-encoded. The cast matters where char is signed: 0xC3 would otherwise be negative.
    if (u <= 0x20 || u >= 0x7f) return false;
    return c != '"' && c != '\'' && c != '<' && c != '>' && c != '\\' && c != '`' && c != '{' && c != '}' && c != '|' &&
           c != '^';
}

// Only text is lowered, so prefix must already be lower case.
bool StartsWithCaseless(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> SafeLinkAddress(std::string_view identifier) {
    if (identifier.empty() || identifier.size() > 2000) return std::nullopt;
    for (const char c : identifier) {
        if (!AllowedCharacter(c)) return std::nullopt;
    }
    std::string_view rest = identifier;
    if (StartsWithCaseless(rest, kHttps)) {
        rest.remove_prefix(kHttps.size());
    } else if (rest.find("://") != std::string_view::npos || rest.starts_with("//")) {
        return std::nullopt;
    }
    // The host runs to the first '/', '?' or '#'; a ':' before it that is not a port names a
    // scheme ("javascript:...", "mailto:...").
    const std::size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view host = rest.substr(0, hostEnd);
    if (host.empty() || host.find('@') != std::string_view::npos) return std::nullopt;
    // "host:8443/a" passes with port 8443; "javascript:alert(1)" fails because "alert(1)" is
    // longer than 5 characters, and "tel:abc" because its letters are not digits.
    if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        const std::string_view port = host.substr(colon + 1);
        if (colon == 0 || port.empty() || port.size() > 5) return std::nullopt;
        for (const char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        }
    }
    // Letters, digits, dots and hyphens are allowed, so a bracketed IPv6 host is refused.
    for (const char c : host.substr(0, host.find(':'))) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return std::nullopt;
    }
    return std::string(kHttps) + std::string(rest);
}

bool OpenInSystemBrowser(const std::string& address) {
    std::string program = "xdg-open";
    // The argument list needs writable char pointers, hence the local copies. The address is one
    // argument of its own, with no shell to split or expand it.
    std::string argument = address;
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // Success means the process was started, not that a page opened; its exit status is not looked
    // at.
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) return false;
    // xdg-open hands the address to the browser and returns; its exit is reaped off the frame.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

bool OpenConsentLink(std::string_view identifier, const LinkOpener& opener) {
    engine::Log::Info("Open link " + std::string(identifier));
    const std::optional<std::string> address = SafeLinkAddress(identifier);
    if (!address) {
        engine::Log::Warning("A consent link that is not an https address was not opened");
        return false;
    }
    // An empty opener counts as not opened.
    return opener && opener(*address);
}

}  // namespace vc::vendors
