#pragma once
// Readable C++ type names for messages ("Ombrevale::Lite::Utils::ISaveSystem" rather than
// the mangled name typeid reports).
#include <string>
#include <typeindex>
#include <typeinfo>

namespace platform {

namespace di_detail {
std::string DemangledName(std::type_index type);
}  // namespace di_detail

inline std::string ReadableTypeName(std::type_index type) { return di_detail::DemangledName(type); }

template <class T>
std::string ReadableTypeName() {
    return di_detail::DemangledName(std::type_index(typeid(T)));
}

}  // namespace platform
