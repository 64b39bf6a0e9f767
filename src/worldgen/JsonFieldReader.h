#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "worldgen/CityVoxel.h"
#include "worldgen/Recipe.h"

namespace vc::worldgen {

// Reads the members of one JSON object and remembers which ones it used, so that a misspelt
// member is reported instead of silently ignored. Every failure names the member by its JSON
// pointer and throws RecipeError.
class JsonFieldReader {
public:
    JsonFieldReader(const nlohmann::json& value, std::string pointer, const std::string& file);

    const std::string& Pointer() const { return pointer_; }
    std::string PointerOf(const std::string& key) const;

    bool Has(const std::string& key) const;
    // The raw member (null when absent), for shapes the typed reads do not cover.
    const nlohmann::json* Member(const std::string& key) { return Take(key); }
    int Int(const std::string& key, int min, int max);
    int IntOr(const std::string& key, int fallback, int min, int max);
    double NumberOr(const std::string& key, double fallback, double min, double max);
    bool BoolOr(const std::string& key, bool fallback);
    std::string String(const std::string& key);
    Rgba Colour(const std::string& key);
    std::vector<Rgba> Colours(const std::string& key);
    IntRange Range(const std::string& key, int min, int max);
    IntRange RangeOr(const std::string& key, IntRange fallback, int min, int max);
    // One of the listed words, given as (word, value) pairs.
    template <typename E>
    E Choice(const std::string& key, const std::vector<std::pair<std::string, E>>& words, E fallback);

    JsonFieldReader Object(const std::string& key);
    std::optional<JsonFieldReader> OptionalObject(const std::string& key);
    // The elements of an array member with their pointers.
    std::vector<std::pair<const nlohmann::json*, std::string>> Array(const std::string& key, std::size_t minCount);

    // Reports the first member that no read asked for.
    void Finish() const;

    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const;
    [[noreturn]] void FailAt(const std::string& pointer, const std::string& problem) const;

private:
    const nlohmann::json* Take(const std::string& key);
    std::string ChoiceWords(const std::vector<std::string>& words) const;

    const nlohmann::json* value_;
    std::string pointer_;
    const std::string* file_;
    std::set<std::string> used_;
};

// Reads "#rrggbb"; nothing for any other text.
std::optional<Rgba> ParseColour(const std::string& text);
std::string EscapePointerToken(const std::string& token);

template <typename E>
E JsonFieldReader::Choice(const std::string& key, const std::vector<std::pair<std::string, E>>& words, E fallback) {
    const nlohmann::json* member = Take(key);
    if (member == nullptr) return fallback;
    std::vector<std::string> names;
    for (const auto& [word, value] : words) {
        if (member->is_string() && member->get<std::string>() == word) return value;
        names.push_back(word);
    }
    Fail(key, "must be one of " + ChoiceWords(names));
}

}  // namespace vc::worldgen
