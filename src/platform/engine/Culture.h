#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vc::engine {

// A culture's number and date conventions, as the device would apply them to "N2"-style
// numbers and to its general ("G") date-and-time text. Separators and designators are UTF-8
// text: French and Russian group digits with no-break spaces.
//
// Date patterns use the usual letters: d/dd day, M/MM month, y/yy two-digit year, yyyy year,
// H/HH 24-hour, h/hh 12-hour, m/mm minute, s/ss second, t/tt the AM/PM designator; text in
// single quotes and every other character is literal.
struct Culture {
    // "en-US" style; the invariant culture's name is empty.
    std::string name;
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    // Digits per group of the integer part; 0 or less turns grouping off.
    int groupSize = 3;
    std::string shortDatePattern = "MM/dd/yyyy";
    std::string longTimePattern = "HH:mm:ss";
    std::string amDesignator = "AM";
    std::string pmDesignator = "PM";

    // The general date-and-time pattern: short date, a space, long time.
    std::string GeneralPattern() const;

    // Point decimal, comma groups, "MM/dd/yyyy HH:mm:ss".
    static const Culture& Invariant();
    // What an unknown locale gets: the en-US conventions.
    static const Culture& Default();
    // The cultures this build knows, invariant first.
    static std::span<const Culture> Known();

    // Accepts "de-DE", POSIX names ("de_DE.UTF-8", "de_DE@euro", "fr", "C", "POSIX").
    // "C"/"POSIX" (any charset) give the invariant culture; a known language with an unlisted
    // region gets that language's listed culture; anything else gets Default().
    static Culture FromLocaleName(std::string_view localeName);

    // Returns the value of an environment variable or nullptr when it is not set.
    using EnvironmentLookup = std::function<const char*(const char*)>;
    // LC_ALL decides everything when set; otherwise numbers follow LC_NUMERIC and dates
    // LC_TIME, each falling back to LANG, then to the C locale. Empty values count as unset,
    // as POSIX says. The name is that of the number culture.
    static Culture FromEnvironment();
    static Culture FromEnvironment(const EnvironmentLookup& lookup);

    // The process-wide culture, read from the environment on first use. The game runs on one
    // thread; a reference from Current() stays valid, but its contents change at SetCurrent.
    static const Culture& Current();
    static void SetCurrent(const Culture& culture);

    bool operator==(const Culture&) const = default;
};

// "N<decimals>" text of a value: the integer part grouped, exactly `decimals` decimals
// (clamped to 0..99), rounded half away from zero on the value's exact binary value, "-" for
// negatives and never "-0". Infinities give "∞"/"-∞", NaN gives "NaN".
std::string FormatNumber(double value, int decimals, const Culture& culture);
// Appends the same text to `out`, for callers that build a longer string.
void AppendNumber(std::string& out, double value, int decimals, const Culture& culture);

}  // namespace vc::engine
