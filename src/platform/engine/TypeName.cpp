/*
 * Demangles a std::type_info name through the C++ ABI and, for the short form, trims the
 * namespaces in front of it.
 */
#include "platform/engine/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace vc::engine {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // The ABI call allocates with malloc, so free has to release the buffer.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string ShortTypeName(const std::type_info& type) {
    std::string full = FullTypeName(type);
    // Cut the namespaces, but not inside template arguments.
    int depth = 0;
    size_t cut = 0;
    for (size_t i = 0; i + 1 < full.size(); ++i) {
        if (full[i] == '<') ++depth;
        if (full[i] == '>') --depth;
        // For "a::B<c::D>" cut becomes 3; the later "::" sits at depth 1, leaving "B<c::D>".
        if (depth == 0 && full[i] == ':' && full[i + 1] == ':') cut = i + 2;
    }
    return full.substr(cut);
}

}  // namespace vc::engine
