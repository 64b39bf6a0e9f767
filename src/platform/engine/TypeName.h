#pragma once
#include <string>
#include <typeinfo>

namespace vc::engine {

// The readable name of a type without its namespaces, for log lines and object names.
std::string ShortTypeName(const std::type_info& type);
// The readable name with namespaces.
std::string FullTypeName(const std::type_info& type);

template <class T>
std::string TypeNameOf() {
    return ShortTypeName(typeid(T));
}

}  // namespace vc::engine
