#pragma once
// Readable, namespace-qualified C++ type names for log lines and error texts
// ("Ombrevale::Lite::Utils::ISaveSystem", "std::string", "std::vector<int>").
#include <string>
#include <typeinfo>

namespace Ombrevale::Lite::Utils {

// The demangled name of a type_info, with the standard library's long spellings of
// std::string shortened.
std::string ReadableTypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return ReadableTypeName(typeid(T));
}

}  // namespace Ombrevale::Lite::Utils
