#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vc::engine {

// One option of a command line, as "--name value" or "--name=value".
struct OptionArgument {
    std::string name;
    std::optional<std::string> inlineValue;
};

// Splits "--name=value" at its first '='; anything else is a name alone.
OptionArgument SplitOptionArgument(const std::string& argument);

// The value of an option that takes one: its inline value, else the next argument (`index`
// then moves past it). Without a value, or with an empty one, `error` says so and the result is empty.
std::optional<std::string> TakeOptionValue(const OptionArgument& option, const std::vector<std::string>& arguments,
                                           std::size_t& index, std::string& error);

}  // namespace vc::engine
