/*
 * Separates an option from its inline value, then takes the value from there or from the next
 * argument.
 */
#include "platform/engine/OptionValue.h"

namespace vc::engine {

OptionArgument SplitOptionArgument(const std::string& argument) {
    const auto equals = argument.find('=');
    // "--out=a=b" gives "--out" and "a=b"; "-o=a" lacks the leading "--" and stays whole.
    if (argument.rfind("--", 0) != 0 || equals == std::string::npos) return {argument, std::nullopt};
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

std::optional<std::string> TakeOptionValue(const OptionArgument& option, const std::vector<std::string>& arguments,
                                           std::size_t& index, std::string& error) {
    std::string value;
    if (option.inlineValue) {
        value = *option.inlineValue;
    } else if (index + 1 < arguments.size()) {
        // The index moves even if this argument is empty and refused below.
        value = arguments[++index];
    } else {
        error = option.name + " needs a value";
        return std::nullopt;
    }
    if (value.empty()) {
        error = option.name + " needs a non-empty value";
        return std::nullopt;
    }
    return value;
}

}  // namespace vc::engine
