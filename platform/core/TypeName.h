#pragma once
// Readable, namespace-qualified C++ type names for log lines and error texts. Every module
// spells a type through this one function, so a type reads the same in a dependency
// injection error, a data-asset message and a save-store warning:
//
//   Ombrevale::Lite::Utils::ISaveSystem     std::string     std::vector<std::string>
//   std::map<std::string, int>              (anonymous namespace)::Loader
//
// The demangled name is tidied: the standard library's inline namespace (std::__cxx11::)
// is dropped, std::basic_string<char> and std::basic_string_view<char> read as std::string
// and std::string_view, template arguments that only repeat a default (allocators,
// std::char_traits, std::less, std::hash, std::equal_to, std::default_delete) are left
// out, and closing brackets are not spaced. A name the demangler cannot read is given as
// typeid reports it. Never throws anything but std::bad_alloc.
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
