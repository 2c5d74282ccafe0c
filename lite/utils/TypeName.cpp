/*
 * Demangles a type's run-time name, then rewrites the standard library's long string spellings by
 * plain text replacement.
 */
#include "lite/utils/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Ombrevale::Lite::Utils {
namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text; an empty from would never end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    // Must go first: the pattern below has no __cxx11, so it matches such names only once that is
    // stripped.
    ReplaceAll(name, "std::__cxx11::", "std::");
    ReplaceAll(name, "std::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string");
    return name;
}

}  // namespace Ombrevale::Lite::Utils
