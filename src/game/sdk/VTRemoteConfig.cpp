/*
 * Holds the current remote values in one optional map and converts a stored value to the type a
 * caller asks for. Three states matter: no map yet, a map without the key, and a map with it. The
 * int, double and boolean getters look the key up through Find, log a failure and return a
 * fallback. GetStringValue goes through GetValueByKey instead, so a missing key throws there.
 */
#include "game/sdk/VTRemoteConfig.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "game/sdk/VTModuleLog.h"
#include "platform/engine/Log.h"

namespace vc::game {
namespace {

// An empty optional means the values have not been made yet, which is a different state from a map
// with no entries.
std::optional<VTRemoteValues>& Values() {
    static std::optional<VTRemoteValues> values;
    return values;
}

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view Trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// A whole number with an optional sign, as an integer text is written.
std::optional<int> ParseInt(std::string_view text) {
    // from_chars skips no leading blanks and accepts no plus sign, so both are removed first: "
    // +12 " is read as 12.
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12a" stops at the letter and "2.5" at the dot, so both are
    // refused, as is a number outside the range of int.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Follows the same steps as ParseInt. from_chars ignores the locale, so the decimal separator is a
// dot on every system, and exponents such as "1e3" are accepted.
std::optional<double> ParseDouble(std::string_view text) {
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Folds only the letters A to Z, independent of the locale; other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

void LogReadError(const std::string& key, const std::string& why) {
    engine::Log::Error(
        FormatModuleLog("Remote Config", fmt::format("The value of \"{}\" cannot be read: {}", key, why)));
}

// The value under the key, or the reason there is none.
const VTRemoteValue* Find(const std::string& key, std::string& why) {
    if (!Values()) {
        why = "no values yet";
        return nullptr;
    }
    const auto it = Values()->find(key);
    if (it == Values()->end()) {
        why = "the key has no default and no remote value";
        return nullptr;
    }
    // Points into the map itself, so it lasts only until the entry is erased or the map is
    // cleared.
    return &it->second;
}

}  // namespace

VTRemoteValues& VTRemoteConfig::GetValuesDictionary() {
    if (!Values()) Values().emplace();
    return *Values();
}

bool VTRemoteConfig::HasValuesDictionary() { return Values().has_value(); }

// Leaves an empty map rather than no map, so HasValuesDictionary is true afterwards even if the
// values had never been made.
void VTRemoteConfig::ClearValuesDictionary() { Values().emplace(); }

std::optional<VTRemoteValue> VTRemoteConfig::GetValueByKey(const std::string& key) {
    if (!Values()) return std::nullopt;
    const auto it = Values()->find(key);
    if (it == Values()->end()) throw VTRemoteConfigKeyError("The remote config has no key \"" + key + "\"");
    return it->second;
}

int VTRemoteConfig::GetIntValue(const std::string& key) {
    std::string why;
    const VTRemoteValue* value = Find(key, why);
    if (value == nullptr) {
        LogReadError(key, why);
        // A key may really hold -1, so the logged error is the only sign that the read failed.
        return -1;
    }
    if (std::holds_alternative<std::monostate>(*value)) return 0;
    if (const bool* flag = std::get_if<bool>(value)) return *flag ? 1 : 0;
    if (const double* number = std::get_if<double>(value)) {
        // Under the default rounding mode this is to the nearest, halves to even.
        const double rounded = std::nearbyint(*number);
        // Checked before the cast, because converting an out-of-range double to int is undefined.
        // 2147483647.4 rounds to 2147483647 and fits, while 2147483647.5 rounds to the even
        // 2147483648 and is refused.
        if (!std::isfinite(rounded) || rounded < static_cast<double>(std::numeric_limits<int>::min()) ||
            rounded > static_cast<double>(std::numeric_limits<int>::max())) {
            LogReadError(key, fmt::format("{} does not fit a 32-bit integer", *number));
            return -1;
        }
        return static_cast<int>(rounded);
    }
    // A text is parsed and not rounded: the text "2.5" fails and gives -1, whereas the number 2.5
    // gives 2.
    const std::string& text = std::get<std::string>(*value);
    if (const std::optional<int> parsed = ParseInt(text)) return *parsed;
    LogReadError(key, "\"" + text + "\" is not an integer");
    return -1;
}

double VTRemoteConfig::GetDoubleValue(const std::string& key) {
    std::string why;
    const VTRemoteValue* value = Find(key, why);
    if (value == nullptr) {
        LogReadError(key, why);
        return -1.0;
    }
    if (std::holds_alternative<std::monostate>(*value)) return 0.0;
    if (const bool* flag = std::get_if<bool>(value)) return *flag ? 1.0 : 0.0;
    if (const double* number = std::get_if<double>(value)) return *number;
    const std::string& text = std::get<std::string>(*value);
    if (const std::optional<double> parsed = ParseDouble(text)) return *parsed;
    LogReadError(key, "\"" + text + "\" is not a number");
    return -1.0;
}

bool VTRemoteConfig::GetBooleanValue(const std::string& key) {
    std::string why;
    const VTRemoteValue* value = Find(key, why);
    if (value == nullptr) {
        LogReadError(key, why);
        return false;
    }
    if (std::holds_alternative<std::monostate>(*value)) return false;
    if (const bool* flag = std::get_if<bool>(value)) return *flag;
    if (const double* number = std::get_if<double>(value)) return *number != 0.0;
    const std::string_view text = Trimmed(std::get<std::string>(*value));
    // Only these two words are understood in a text, so the text "1" is logged and gives false,
    // although the number 1 gives true.
    if (EqualsIgnoringCase(text, "true")) return true;
    if (EqualsIgnoringCase(text, "false")) return false;
    LogReadError(key, "\"" + std::string(text) + "\" is not True or False");
    return false;
}

// No values yet and a stored none both come out as an empty text, so callers that must tell them
// apart need HasValuesDictionary.
std::string VTRemoteConfig::GetStringValue(const std::string& key) {
    const std::optional<VTRemoteValue> value = GetValueByKey(key);
    return value ? RemoteValueText(*value) : std::string();
}

std::string RemoteValueText(const VTRemoteValue& value) {
    if (const std::string* text = std::get_if<std::string>(&value)) return *text;
    if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "True" : "False";
    if (const double* number = std::get_if<double>(&value)) return fmt::format("{}", *number);
    return {};
}

}  // namespace vc::game
