/*
 * Reads typed members out of one JSON object and turns every problem it finds into a RecipeError
 * naming the file and the JSON pointer of the spot. The getters fetch members through Take, which
 * notes the key in used_; Finish then rejects members nobody asked for, so it must come after all
 * reads. Required getters fail on a missing member, while the Or variants return their fallback. A
 * reader keeps only pointers to the JSON value and the file name, so both must outlive it.
 */
#include "worldgen/JsonFieldReader.h"

#include <fmt/format.h>

#include <cmath>

#include "worldgen/RecipeError.h"

namespace vc::worldgen {
namespace {
using nlohmann::json;

// Returns -1 for anything but a hex digit, which ParseColour takes as a failure.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Bounds(int min, int max) { return "from " + std::to_string(min) + " to " + std::to_string(max); }

// Whole numbers only: 3.0 reads as 3, 3.5 or "3" do not.
std::optional<long long> WholeNumber(const json& value) {
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Below 1e15 a double holds whole numbers exactly and the cast cannot overflow.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15) return static_cast<long long>(d);
    }
    return std::nullopt;
}
}  // namespace

// Accepts exactly '#' and six hex digits in either case, and sets alpha to 255: "#a1b2c3" becomes
// 161, 178, 195.
std::optional<Rgba> ParseColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    int digits[6];
    for (std::size_t i = 0; i < 6; ++i) {
        digits[i] = HexDigit(text[i + 1]);
        if (digits[i] < 0) return std::nullopt;
    }
    return Rgba{static_cast<std::uint8_t>(digits[0] * 16 + digits[1]),
                static_cast<std::uint8_t>(digits[2] * 16 + digits[3]),
                static_cast<std::uint8_t>(digits[4] * 16 + digits[5]), 255};
}

// Keeps a key with a slash from reading as two levels of the pointer: "a/b~c" becomes "a~1b~0c". A
// single pass means the added '~' is not escaped again.
std::string EscapePointerToken(const std::string& token) {
    std::string out;
    for (const char c : token) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

JsonFieldReader::JsonFieldReader(const json& value, std::string pointer, const std::string& file)
    : value_(&value), pointer_(std::move(pointer)), file_(&file) {
    if (!value.is_object()) FailAt(pointer_, "must be an object");
}

std::string JsonFieldReader::PointerOf(const std::string& key) const {
    return pointer_ + "/" + EscapePointerToken(key);
}

// Does not mark the key as used, so a member that is only asked about still fails in Finish.
bool JsonFieldReader::Has(const std::string& key) const { return value_->contains(key); }

// Returns null only for an absent member. A JSON null is present, so it goes on to the caller's
// type check instead of yielding the fallback.
const json* JsonFieldReader::Take(const std::string& key) {
    used_.insert(key);
    const auto found = value_->find(key);
    return found == value_->end() ? nullptr : &*found;
}

void JsonFieldReader::Fail(const std::string& key, const std::string& problem) const {
    FailAt(PointerOf(key), problem);
}

// Always throws, which is why the getters use the member after a failed check without returning
// first.
void JsonFieldReader::FailAt(const std::string& pointer, const std::string& problem) const {
    throw RecipeError(*file_, pointer, problem);
}

int JsonFieldReader::Int(const std::string& key, int min, int max) {
    if (!Has(key)) Fail(key, "is missing (a whole number " + Bounds(min, max) + ")");
    // The member exists by now, so min is a mere placeholder and is not returned as a fallback.
    return IntOr(key, min, min, max);
}

int JsonFieldReader::IntOr(const std::string& key, int fallback, int min, int max) {
    const json* member = Take(key);
    if (member == nullptr) return fallback;
    const auto number = WholeNumber(*member);
    // Compared as long long before narrowing; cast first, 4294967297 could pass as 1. The fallback
    // above is returned without a range check.
    if (!number || *number < min || *number > max) Fail(key, "must be a whole number " + Bounds(min, max));
    return static_cast<int>(*number);
}

double JsonFieldReader::NumberOr(const std::string& key, double fallback, double min, double max) {
    const json* member = Take(key);
    if (member == nullptr) return fallback;
    // Both ends are allowed, and integers count as numbers too.
    if (!member->is_number() || member->get<double>() < min || member->get<double>() > max) {
        Fail(key, fmt::format("must be a number from {} to {}", min, max));
    }
    return member->get<double>();
}

bool JsonFieldReader::BoolOr(const std::string& key, bool fallback) {
    const json* member = Take(key);
    if (member == nullptr) return fallback;
    if (!member->is_boolean()) Fail(key, "must be true or false");
    return member->get<bool>();
}

std::string JsonFieldReader::String(const std::string& key) {
    const json* member = Take(key);
    if (member == nullptr) Fail(key, "is missing (a text)");
    if (!member->is_string() || member->get<std::string>().empty()) Fail(key, "must be a non-empty text");
    return member->get<std::string>();
}

Rgba JsonFieldReader::Colour(const std::string& key) {
    const json* member = Take(key);
    if (member == nullptr) Fail(key, "is missing (a colour like \"#a1b2c3\")");
    const auto colour = member->is_string() ? ParseColour(member->get<std::string>()) : std::nullopt;
    if (!colour) Fail(key, "must be a colour like \"#a1b2c3\"");
    return *colour;
}

std::vector<Rgba> JsonFieldReader::Colours(const std::string& key) {
    const json* member = Take(key);
    if (member == nullptr) Fail(key, "is missing (a list of colours like \"#a1b2c3\")");
    if (!member->is_array() || member->empty()) Fail(key, "must be a non-empty list of colours like \"#a1b2c3\"");
    std::vector<Rgba> colours;
    for (std::size_t i = 0; i < member->size(); ++i) {
        const json& item = (*member)[i];
        const auto colour = item.is_string() ? ParseColour(item.get<std::string>()) : std::nullopt;
        // Points at the entry, not the list: a bad third colour is reported under the key followed
        // by /2.
        if (!colour) FailAt(PointerOf(key) + "/" + std::to_string(i), "must be a colour like \"#a1b2c3\"");
        colours.push_back(*colour);
    }
    return colours;
}

IntRange JsonFieldReader::Range(const std::string& key, int min, int max) {
    if (!Has(key)) Fail(key, "is missing (a pair [least, most] of whole numbers " + Bounds(min, max) + ")");
    return RangeOr(key, {min, min}, min, max);
}

IntRange JsonFieldReader::RangeOr(const std::string& key, IntRange fallback, int min, int max) {
    const json* member = Take(key);
    if (member == nullptr) return fallback;
    if (!member->is_array() || member->size() != 2) Fail(key, "must be a pair [least, most]");
    int ends[2] = {0, 0};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto number = WholeNumber((*member)[i]);
        if (!number || *number < min || *number > max) {
            FailAt(PointerOf(key) + "/" + std::to_string(i), "must be a whole number " + Bounds(min, max));
        }
        ends[i] = static_cast<int>(*number);
    }
    // Equal ends pass, so [3, 3] is a fixed value. The blame goes to the second entry.
    if (ends[0] > ends[1]) FailAt(PointerOf(key) + "/1", "must not be less than the first value");
    return {ends[0], ends[1]};
}

JsonFieldReader JsonFieldReader::Object(const std::string& key) {
    const json* member = Take(key);
    if (member == nullptr) Fail(key, "is missing (an object)");
    // The child starts with its own empty set of used keys, so it needs its own Finish; the
    // parent's checks only this level.
    return JsonFieldReader(*member, PointerOf(key), *file_);
}

// Only absence gives an empty result; a member that is present but not an object still throws in
// the constructor.
std::optional<JsonFieldReader> JsonFieldReader::OptionalObject(const std::string& key) {
    const json* member = Take(key);
    if (member == nullptr) return std::nullopt;
    return JsonFieldReader(*member, PointerOf(key), *file_);
}

// Checks the list and its length but not the type of its entries. Each entry comes with its own
// pointer text, ready for building a reader on it, and points into the JSON value, so it must not
// outlive that.
std::vector<std::pair<const json*, std::string>> JsonFieldReader::Array(const std::string& key, std::size_t minCount) {
    const json* member = Take(key);
    if (member == nullptr) Fail(key, "is missing (a list)");
    if (!member->is_array()) Fail(key, "must be a list");
    if (member->size() < minCount) Fail(key, "must have at least " + std::to_string(minCount) + " entries");
    std::vector<std::pair<const json*, std::string>> items;
    for (std::size_t i = 0; i < member->size(); ++i) {
        items.emplace_back(&(*member)[i], PointerOf(key) + "/" + std::to_string(i));
    }
    return items;
}

// Throws at the first unknown member, so a misspelt optional field is reported instead of silently
// taking its fallback.
void JsonFieldReader::Finish() const {
    for (const auto& item : value_->items()) {
        if (!used_.contains(item.key())) Fail(item.key(), "is not a known field");
    }
}

std::string JsonFieldReader::ChoiceWords(const std::vector<std::string>& words) const {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The last gap gets "or", earlier ones a comma: three words read "a", "b" or "c". One word
        // stands alone, and an empty list gives an empty text.
        if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
        text += "\"" + words[i] + "\"";
    }
    return text;
}

}  // namespace vc::worldgen
