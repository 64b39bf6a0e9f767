#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vc::vendors {

// The address a link of a consent text may open: its identifier as an https address ("host/path"
// gains "https://"). Anything that names another scheme (http, javascript, file, intent...),
// carries blanks, control characters or quotes, or has no host gives nothing: a consent text
// must never send the player to an unencrypted or local address.
std::optional<std::string> SafeLinkAddress(std::string_view identifier);

// Opens an address in the system's browser without a shell; false when it could not start it.
using LinkOpener = std::function<bool(const std::string& address)>;
bool OpenInSystemBrowser(const std::string& address);

// Logs "Open link " + identifier, then opens it with `opener` when it is a safe address, or logs
// a warning and opens nothing. True when it was opened.
bool OpenConsentLink(std::string_view identifier, const LinkOpener& opener);

}  // namespace vc::vendors
