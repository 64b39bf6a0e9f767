/*
 * Picks number and date conventions from a locale name or the environment, and formats numbers by
 * them. Lookups copy an entry from one built-in table, trying language with region, then language
 * alone, then US English. The current culture is a single process-wide slot, filled from the
 * environment on first use and overwritten by SetCurrent. AppendNumber gets plain digits from
 * std::to_chars and then puts in the culture's separators, so its output does not depend on the C
 * locale. Date patterns are only stored and joined here.
 */
#include "platform/engine/Culture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace vc::engine {
namespace {

constexpr const char* kNoBreakSpace = "\xC2\xA0";
constexpr const char* kNarrowNoBreakSpace = "\xE2\x80\xAF";

Culture Make(std::string name, std::string decimalSeparator, std::string groupSeparator, std::string shortDate,
             std::string longTime, std::string am = "AM", std::string pm = "PM") {
    Culture culture;
    culture.name = std::move(name);
    culture.decimalSeparator = std::move(decimalSeparator);
    culture.groupSeparator = std::move(groupSeparator);
    culture.groupSize = 3;
    culture.shortDatePattern = std::move(shortDate);
    culture.longTimePattern = std::move(longTime);
    culture.amDesignator = std::move(am);
    culture.pmDesignator = std::move(pm);
    return culture;
}

// The conventions phones ship for these cultures (CLDR data). Where CLDR varies between
// releases the long-standing form is kept: a plain space before AM/PM, no minimum grouping.
const std::vector<Culture>& Table() {
    // Order matters: Invariant returns the first entry and Default the second, and a language
    // without a matching region gets its first entry. That is why en-US must stand before en-GB.
    static const std::vector<Culture> table = {
        Make("", ".", ",", "MM/dd/yyyy", "HH:mm:ss"),
        Make("en-US", ".", ",", "M/d/yyyy", "h:mm:ss tt"),
        Make("en-GB", ".", ",", "dd/MM/yyyy", "HH:mm:ss", "am", "pm"),
        Make("de-DE", ",", ".", "dd.MM.yyyy", "HH:mm:ss"),
        Make("fr-FR", ",", kNarrowNoBreakSpace, "dd/MM/yyyy", "HH:mm:ss"),
        Make("es-ES", ",", ".", "d/M/yyyy", "H:mm:ss", "a.\xC2\xA0m.", "p.\xC2\xA0m."),
        Make("it-IT", ",", ".", "dd/MM/yyyy", "HH:mm:ss"),
        Make("pt-BR", ",", ".", "dd/MM/yyyy", "HH:mm:ss"),
        Make("ru-RU", ",", kNoBreakSpace, "dd.MM.yyyy", "HH:mm:ss"),
        Make("nl-NL", ",", ".", "dd-MM-yyyy", "HH:mm:ss", "a.m.", "p.m."),
        Make("pl-PL", ",", kNoBreakSpace, "dd.MM.yyyy", "HH:mm:ss"),
        Make("tr-TR", ",", ".", "dd.MM.yyyy", "HH:mm:ss", "\xC3\x96\xC3\x96", "\xC3\x96S"),
        Make("ja-JP", ".", ",", "yyyy/MM/dd", "H:mm:ss", "\xE5\x8D\x88\xE5\x89\x8D", "\xE5\x8D\x88\xE5\xBE\x8C"),
    };
    return table;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool IsAsciiAlpha(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

bool IsAsciiDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The part of the listed name before the region, "de" of "de-DE".
std::string_view LanguageOf(std::string_view cultureName) {
    // Without a dash find returns npos, and min turns that into the whole name.
    return cultureName.substr(0, std::min(cultureName.find('-'), cultureName.size()));
}

Culture& CurrentSlot() {
    // The slot is overwritten in place, so a reference obtained from Current shows the new culture
    // after SetCurrent.
    static Culture current = Culture::FromEnvironment();
    return current;
}

// True when |value| lies exactly halfway between two multiples of 10^-decimals. A double
// m * 2^e with m odd and e < 0 has exactly -e decimal places, and a halfway value has exactly
// decimals + 1 of them, so the test is on the binary exponent alone.
bool IsExactHalf(double value, int decimals) {
    // For 2.5 with 0 decimals, frexp gives 0.625 and exponent 2. The mantissa is 5 * 2^50 with 50
    // trailing zero bits, and 2 - 53 + 50 = -1 equals -(0 + 1), so it is a half.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    // A double has at most 53 significant bits, so scaling by 2^53 gives a whole number and the
    // cast loses nothing.
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    // Zero is a multiple at every precision, and it has no lowest set bit to measure.
    if (mantissa == 0) return false;
    const int trailing = std::countr_zero(mantissa);
    return exponent - 53 + trailing == -(decimals + 1);
}

void AppendGrouped(std::string& out, std::string_view digits, const Culture& culture) {
    const std::size_t size = culture.groupSize > 0 ? static_cast<std::size_t>(culture.groupSize) : 0;
    // A group size of zero or less turns grouping off.
    if (size == 0 || digits.size() <= size) {
        out.append(digits);
        return;
    }
    // The leading group takes the remainder: 1234567 has 7 % 3 = 1, giving "1", "234", "567". For
    // 123456 the remainder is 0, so a full group leads and no separator is written in front.
    std::size_t first = digits.size() % size;
    if (first == 0) first = size;
    out.append(digits.substr(0, first));
    for (std::size_t at = first; at < digits.size(); at += size) {
        out.append(culture.groupSeparator);
        out.append(digits.substr(at, size));
    }
}

}  // namespace

std::string Culture::GeneralPattern() const { return shortDatePattern + " " + longTimePattern; }

const Culture& Culture::Invariant() { return Table().front(); }

const Culture& Culture::Default() { return Table()[1]; }

std::span<const Culture> Culture::Known() { return Table(); }

Culture Culture::FromLocaleName(std::string_view localeName) {
    std::string_view text = Trim(localeName);
    // The charset (".UTF-8") and modifier ("@euro") say nothing about number or date rules.
    text = text.substr(0, std::min(text.find_first_of(".@"), text.size()));
    if (text.empty()) return Default();
    // Comes after the charset is cut off, so "C.UTF-8" also gets the invariant culture.
    if (text == "C" || text == "POSIX") return Invariant();

    std::vector<std::string_view> parts;
    while (!text.empty()) {
        const std::size_t cut = std::min(text.find_first_of("_-"), text.size());
        parts.push_back(text.substr(0, cut));
        // Drops the part and its separator; min covers the last part, which has no separator after
        // it.
        text.remove_prefix(std::min(cut + 1, text.size()));
    }
    const std::string_view language = parts.front();
    if (!IsAsciiAlpha(language) || language.size() < 2 || language.size() > 3) return Default();
    // A region is two letters or three digits; a four-letter script ("sr_Latn_RS") is skipped.
    std::string_view region;
    for (std::size_t i = 1; i < parts.size() && region.empty(); ++i) {
        if ((parts[i].size() == 2 && IsAsciiAlpha(parts[i])) || (parts[i].size() == 3 && IsAsciiDigits(parts[i]))) {
            region = parts[i];
        }
    }

    const auto& table = Table();
    if (!region.empty()) {
        for (const Culture& culture : table) {
            const std::string_view name = culture.name;
            if (EqualsIgnoreCase(LanguageOf(name), language) && name.size() > language.size() + 1 &&
                EqualsIgnoreCase(name.substr(language.size() + 1), region)) {
                return culture;
            }
        }
    }
    // An unlisted region still gets its language's conventions: "de_AT" becomes de-DE and "en_AU"
    // becomes en-US.
    for (const Culture& culture : table) {
        if (!culture.name.empty() && EqualsIgnoreCase(LanguageOf(culture.name), language)) return culture;
    }
    return Default();
}

Culture Culture::FromEnvironment() {
    return FromEnvironment([](const char* variable) -> const char* { return std::getenv(variable); });
}

Culture Culture::FromEnvironment(const EnvironmentLookup& lookup) {
    // The views point into the memory the lookup returned, which must stay valid until this
    // function ends. Unset and empty variables are treated alike.
    const auto read = [&lookup](const char* variable) -> std::string_view {
        const char* value = lookup ? lookup(variable) : nullptr;
        return value != nullptr ? std::string_view(value) : std::string_view();
    };
    // LC_ALL overrides the other variables; LANG only fills in for a category that is not set.
    if (const std::string_view all = read("LC_ALL"); !all.empty()) return FromLocaleName(all);
    const std::string_view lang = read("LANG");
    std::string_view numeric = read("LC_NUMERIC");
    std::string_view time = read("LC_TIME");
    // With nothing set the result is the invariant culture, while a name that is set but not
    // recognised gives US English.
    if (numeric.empty()) numeric = lang.empty() ? std::string_view("C") : lang;
    if (time.empty()) time = lang.empty() ? std::string_view("C") : lang;

    Culture culture = FromLocaleName(numeric);
    // Numbers and dates may differ: LC_NUMERIC=de_DE with LC_TIME=en_GB gives decimal commas and
    // British dates. The name stays that of the number culture.
    if (time != numeric) {
        Culture dates = FromLocaleName(time);
        culture.shortDatePattern = std::move(dates.shortDatePattern);
        culture.longTimePattern = std::move(dates.longTimePattern);
        culture.amDesignator = std::move(dates.amDesignator);
        culture.pmDesignator = std::move(dates.pmDesignator);
    }
    return culture;
}

const Culture& Culture::Current() { return CurrentSlot(); }

void Culture::SetCurrent(const Culture& culture) {
    Culture& slot = CurrentSlot();
    if (&slot != &culture) slot = culture;
}

void AppendNumber(std::string& out, double value, int decimals, const Culture& culture) {
    // NaN and infinity leave early because the code below expects digits; their text is the same
    // for every culture.
    if (std::isnan(value)) {
        out.append("NaN");
        return;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-\xE2\x88\x9E" : "\xE2\x88\x9E");
        return;
    }
    // The upper limit keeps the longest result within the buffer: a sign, 309 digits, a point and
    // 99 decimals make 410 of 420 characters.
    decimals = std::clamp(decimals, 0, 99);
    // to_chars rounds the exact binary value correctly but sends exact halves to the even
    // neighbour; stepping one unit away from zero first makes halves round away from zero.
    if (IsExactHalf(value, decimals)) {
        // With 0 decimals 2.5 would come out as "2"; moved just above 2.5 it gives "3", and -2.5
        // gives "-3".
        value = std::nextafter(
            value, value < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
    }
    // The widest double has 309 integer digits.
    std::array<char, 420> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    // to_chars writes no terminating zero, so the length comes from its end pointer.
    std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));

    bool negative = false;
    // The sign must go before grouping, which counts characters: "-123456" would otherwise become
    // "-,123,456".
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // With 0 decimals there is no point, so the integer part is the whole text and the fraction
    // stays empty.
    const std::size_t point = std::min(text.find('.'), text.size());
    const std::string_view integerDigits = text.substr(0, point);
    const std::string_view fractionDigits = point < text.size() ? text.substr(point + 1) : std::string_view();
    // Looks at the rounded text, not the value: -0.4 with 0 decimals becomes "-0", and the sign is
    // then dropped.
    const bool allZero = std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '.'; });

    if (negative && !allZero) out.push_back('-');
    // In de-DE, -1234.5 with 2 decimals ends as "-1.234,50".
    AppendGrouped(out, integerDigits, culture);
    if (!fractionDigits.empty()) {
        out.append(culture.decimalSeparator);
        out.append(fractionDigits);
    }
}

std::string FormatNumber(double value, int decimals, const Culture& culture) {
    std::string out;
    out.reserve(24);
    AppendNumber(out, value, decimals, culture);
    return out;
}

}  // namespace vc::engine
