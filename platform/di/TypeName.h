#pragma once
// Readable C++ type names for messages ("Ombrevale::Lite::Utils::ISaveSystem" rather than
// the mangled name typeid reports).
#include <string>
#include <typeindex>
#include <typeinfo>

namespace platform {

std::string ReadableTypeName(const std::type_info& type);
std::string ReadableTypeName(std::type_index type);

template <class T>
std::string ReadableTypeName() {
    return ReadableTypeName(typeid(T));
}

}  // namespace platform
