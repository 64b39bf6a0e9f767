/*
 * Keeps a table of options, filled by chained calls, and uses it both to read arguments and to
 * print help. Parse makes two passes: the first looks for a help or version request, the second
 * matches arguments to entries and writes through a flag pointer or a store function. Required
 * options are checked last. The first problem ends parsing with a message, and values stored
 * before it stay stored. Targets are held by pointer or reference, so they must still exist when
 * Parse runs.
 */
#include "platform/engine/CommandLine.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace vc::engine {
namespace {

// Wide enough for the options' help beside their names, narrow enough for a terminal.
constexpr std::size_t kUsageWidth = 88;

// The words of `text` in lines of at most `width` characters (a longer word gets a line of its
// own), each line after the first started with `indent`.
std::string Wrap(const std::string& text, std::size_t width, const std::string& indent) {
    std::istringstream words(text);
    std::string wrapped;
    std::size_t lineLength = 0;
    std::string word;
    while (words >> word) {
        // The 1 is the joining space: at width 10, "hello" and "world" need 5 + 1 + 5 = 11, so the
        // second word starts a new line. The indent is not counted, so callers pass the width left
        // beside it.
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            wrapped += '\n';
            wrapped += indent;
            lineLength = 0;
        } else if (lineLength > 0) {
            wrapped += ' ';
            ++lineLength;
        }
        wrapped += word;
        lineLength += word.size();
    }
    return wrapped;
}

// Paragraphs (split at blank lines) wrapped one by one, a blank line between them.
std::string WrapParagraphs(const std::string& text) {
    std::string wrapped;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\n\n", start);
        if (end == std::string::npos) end = text.size();
        if (!wrapped.empty()) wrapped += '\n';
        wrapped += Wrap(text.substr(start, end - start), kUsageWidth, "");
        wrapped += '\n';
        // Steps over both newline characters. After the last paragraph this lands past the end of
        // the text, which stops the loop.
        start = end + 2;
    }
    return wrapped;
}

}  // namespace

CommandLine& CommandLine::Flag(std::string name, std::string help, bool& target) {
    entries_.push_back({std::move(name), "", std::move(help), {}, &target, false});
    return *this;
}

CommandLine& CommandLine::Option(std::string name, std::string placeholder, std::string help, OptionValue value) {
    // The null flag pointer is what tells Parse that this entry takes a value.
    entries_.push_back({std::move(name), std::move(placeholder), std::move(help), std::move(value), nullptr, false});
    return *this;
}

CommandLine& CommandLine::Required(std::string name, std::string placeholder, std::string help, OptionValue value) {
    entries_.push_back({std::move(name), std::move(placeholder), std::move(help), std::move(value), nullptr, true});
    return *this;
}

CommandLine& CommandLine::Operands(std::string placeholder, std::vector<std::string>& target) {
    operandsPlaceholder_ = std::move(placeholder);
    operands_ = &target;
    return *this;
}

const CommandLine::Entry* CommandLine::Find(const std::string& name) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
    // Points into entries_, so it holds only until another option is added.
    return found == entries_.end() ? nullptr : &*found;
}

CommandLineParse CommandLine::Parse(const std::vector<std::string>& arguments) const {
    CommandLineParse parse;
    // Runs before anything is stored, so a help or version request leaves the targets untouched.
    // It stops at "--" because later words are not switches. If both requests are given, the first
    // one wins.
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help" || argument == "-h") {
            parse.showHelp = true;
            return parse;
        }
        if (argument == "--version") {
            parse.showVersion = true;
            return parse;
        }
    }
    std::vector<const Entry*> given;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The rfind call looks only at position 0, so it asks whether the argument starts with a
        // dash. After "--" even "--name" is an operand.
        if (operands_ != nullptr && (optionsEnded || argument == "-" || argument.rfind('-', 0) != 0)) {
            operands_->push_back(argument);
            continue;
        }
        if (operands_ != nullptr && argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = argument;
        std::optional<std::string> inlineValue;
        // Only names with two dashes are split, and at the first equals sign: "--title=a=b" gives
        // the name "--title" and the value "a=b".
        if (const std::size_t equals = argument.find('=');
            argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        const Entry* entry = Find(name);
        if (entry == nullptr) {
            parse.error = fmt::format("unknown option \"{}\" (see --help)", argument);
            return parse;
        }
        given.push_back(entry);
        if (entry->flag != nullptr) {
            if (inlineValue) {
                parse.error = fmt::format("{} takes no value", name);
                return parse;
            }
            *entry->flag = true;
            continue;
        }
        std::optional<std::string> text = inlineValue;
        // The next argument is taken even if it starts with a dash, so a negative number can be
        // given as "--name -5". Moving i keeps the value from being read again as an option.
        if (!text && i + 1 < arguments.size()) text = arguments[++i];
        // Catches a missing value at the end of the line as well as "--name=", so store never
        // receives empty text.
        if (!text || text->empty()) {
            parse.error = fmt::format("{} needs {}", name, entry->value.expects);
            return parse;
        }
        if (!entry->value.store(*text)) {
            parse.error = fmt::format("{} takes {}, not \"{}\"", name, entry->value.expects, *text);
            return parse;
        }
    }
    for (const Entry& entry : entries_) {
        // Compares addresses, which works because Find returns pointers into this same table.
        if (entry.required && std::find(given.begin(), given.end(), &entry) == given.end()) {
            parse.error = fmt::format("{} {} is required", entry.name, entry.placeholder);
            return parse;
        }
    }
    return parse;
}

std::string CommandLine::Usage(const std::string& program) const {
    std::string usage = "Usage: " + program;
    for (const Entry& entry : entries_) {
        if (entry.required) usage += " " + entry.name + " " + entry.placeholder;
    }
    usage += " [options]";
    if (operands_ != nullptr) usage += " " + operandsPlaceholder_ + "...";
    usage += "\n\n";
    usage += WrapParagraphs(about_);
    usage += "\nOptions:\n";

    struct Line {
        std::string left;
        std::string help;
    };
    std::vector<Line> lines;
    for (const Entry& entry : entries_) {
        std::string help = entry.help;
        // A placeholder N with the range "from 0 to 100" adds "; N from 0 to 100" to the help.
        if (!entry.value.range.empty()) help += "; " + entry.placeholder + " " + entry.value.range;
        lines.push_back({entry.placeholder.empty() ? entry.name : entry.name + " " + entry.placeholder, help});
    }
    lines.push_back({"--version", "print the version and exit"});
    lines.push_back({"--help", "print this text and exit"});

    std::size_t column = 0;
    for (const Line& line : lines) column = std::max(column, line.left.size());
    // Two spaces in front, two between the longest option and its help.
    column += 4;
    // If the longest left side is "--seed N", 8 characters, column is 12. Help then starts after
    // 12 characters on first and wrapped lines alike, with 88 - 12 = 76 left for its words.
    const std::string indent(column, ' ');
    for (const Line& line : lines) {
        std::string left = "  " + line.left;
        left.resize(column, ' ');
        usage += left;
        usage += Wrap(line.help, kUsageWidth - column, indent);
        usage += '\n';
    }
    if (!notes_.empty()) {
        usage += '\n';
        usage += WrapParagraphs(notes_);
    }
    return usage;
}

}  // namespace vc::engine
