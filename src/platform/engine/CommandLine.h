#pragma once
// One table of a program's options that both reads its command line and writes its usage text,
// so the two never disagree, and every value is checked against its range as it is read.
#include <charconv>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace vc::engine {

// What an option's value must be, and how it is stored once it is good.
struct OptionValue {
    // In words, for messages: "a whole number from 0 to 100", "a folder".
    std::string expects;
    // The range in the usage text after the help ("from 0 to 100"); empty when the help says it all.
    std::string range;
    // Checks the text of the value and stores it; false leaves the target as it was.
    std::function<bool(const std::string& text)> store;
};

// Reads the whole of `text` as a number, nothing before or after it.
template <class Number>
bool ReadNumber(const std::string& text, Number& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [at, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && at == end;
}

// A whole number from `min` to `max`, into a number or an optional one.
template <class Whole, class Target>
OptionValue WholeNumber(Target& target, Whole min, Whole max) {
    return {fmt::format("a whole number from {} to {}", min, max), fmt::format("from {} to {}", min, max),
            [&target, min, max](const std::string& text) {
                Whole value{};
                if (!ReadNumber(text, value) || value < min || value > max) return false;
                target = value;
                return true;
            }};
}

// A finite number from `min` to `max` in `unit` ("seconds"), into a number or an optional one.
template <class Target>
OptionValue RealNumber(Target& target, double min, double max, const std::string& unit) {
    return {fmt::format("a number of {} from {} to {}", unit, min, max), fmt::format("from {} to {}", min, max),
            [&target, min, max](const std::string& text) {
                double value = 0.0;
                // Out of range or not a number at all (nan fails both comparisons).
                if (!ReadNumber(text, value) || !(value >= min && value <= max)) return false;
                target = value;
                return true;
            }};
}

// Two whole numbers from `min` to `max` joined by `separator` ("88,34", "960x540"); `form`
// names them in messages ("TOP,BOTTOM in pixels").
template <class Target>
OptionValue WholeNumberPair(Target& target, char separator, int min, int max, const std::string& form) {
    return {fmt::format("{} from {} to {}", form, min, max), fmt::format("each from {} to {}", min, max),
            [&target, separator, min, max](const std::string& text) {
                const std::size_t at = text.find(separator);
                int first = 0;
                int second = 0;
                if (at == std::string::npos || !ReadNumber(text.substr(0, at), first) ||
                    !ReadNumber(text.substr(at + 1), second)) {
                    return false;
                }
                if (first < min || first > max || second < min || second > max) return false;
                target = std::pair{first, second};
                return true;
            }};
}

// Any text that is not empty (a file, a folder, a title), into a string or an optional one.
template <class Target>
OptionValue Text(Target& target, std::string expects) {
    return {std::move(expects), "", [&target](const std::string& text) {
                target = text;
                return true;
            }};
}

// One of a few names, each standing for a value, into a value or an optional one.
template <class Value, class Target>
OptionValue OneOf(Target& target, std::vector<std::pair<std::string, Value>> choices) {
    std::string expects;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) expects += i + 1 == choices.size() ? " or " : ", ";
        expects += choices[i].first;
    }
    return {std::move(expects), "", [&target, choices = std::move(choices)](const std::string& text) {
                for (const auto& [name, value] : choices) {
                    if (text == name) {
                        target = value;
                        return true;
                    }
                }
                return false;
            }};
}

// What a command line asked for once its options were stored.
struct CommandLineParse {
    bool showHelp = false;
    bool showVersion = false;
    // Empty when the command line was understood; else what is wrong, for "program: error".
    std::string error;
};

class CommandLine {
public:
    // `about` is the paragraph under the usage line, `notes` the paragraphs after the options.
    explicit CommandLine(std::string about, std::string notes = {})
        : about_(std::move(about)), notes_(std::move(notes)) {}

    // A switch: `target` becomes true when it is given. It takes no value.
    CommandLine& Flag(std::string name, std::string help, bool& target);
    // An option with a value, as "--name value" or "--name=value"; `placeholder` stands for the
    // value in the usage text.
    CommandLine& Option(std::string name, std::string placeholder, std::string help, OptionValue value);
    // An option that must be given.
    CommandLine& Required(std::string name, std::string placeholder, std::string help, OptionValue value);
    // Every argument that is not an option goes to `target` ("-" too, and all after "--"). Without
    // operands such an argument is refused as an unknown option.
    CommandLine& Operands(std::string placeholder, std::vector<std::string>& target);

    // Stores each option given in `arguments` (without the program's name). --help (-h) and
    // --version win over anything else on the line, even a broken argument.
    CommandLineParse Parse(const std::vector<std::string>& arguments) const;
    // The usage line, the paragraph about the program, every option with its help and range
    // (--version and --help last), and the notes; wrapped to fit a terminal.
    std::string Usage(const std::string& program) const;

private:
    struct Entry {
        std::string name;
        std::string placeholder;  // empty for a flag
        std::string help;
        OptionValue value;
        bool* flag = nullptr;
        bool required = false;
    };
    const Entry* Find(const std::string& name) const;

    std::string about_;
    std::string notes_;
    std::vector<Entry> entries_;
    std::string operandsPlaceholder_;
    std::vector<std::string>* operands_ = nullptr;
};

}  // namespace vc::engine
