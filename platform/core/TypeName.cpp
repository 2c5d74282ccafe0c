#include "platform/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace platform {
namespace {

// Every replacement here is shorter than what it replaces, so searching on from the place
// of the last one ends and also catches a match it made ("> > >" gives ">>>").
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to);
}

// The index just past the template argument that starts at `from`: the next ',' or '>'
// outside nested brackets, or the end of the text.
std::size_t EndOfArgument(const std::string& text, std::size_t from) {
    int depth = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<' || c == '(') {
            ++depth;
        } else if (c == '>' || c == ')') {
            if (depth == 0) return i;
            --depth;
        } else if (c == ',' && depth == 0) {
            return i;
        }
    }
    return text.size();
}

// Drops every later template argument spelled `<template><...>`: the demangler writes the
// defaults out in full, and they would drown the argument that matters. A first argument
// is never dropped (std::allocator<int> written by hand stays).
void DropDefaultArguments(std::string& text, std::string_view templateName) {
    const std::string needle = ", " + std::string(templateName) + "<";
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at)) {
        const std::size_t end = EndOfArgument(text, at + 2);
        if (end < text.size() && text[end] == '>') {
            text.erase(at, end - at);
        } else {
            at += needle.size();  // not the last argument: a default is always last, keep it
        }
    }
}

std::string Tidy(std::string name) {
    ReplaceAll(name, "std::__cxx11::", "std::");
    // A default is the last argument of its template only once the defaults after it are
    // gone (a string's traits before its allocator, a hash before its equality): repeat
    // until nothing more goes.
    for (std::size_t before = 0; before != name.size();) {
        before = name.size();
        for (std::string_view t : {"std::char_traits", "std::allocator", "std::less", "std::hash",
                                   "std::equal_to", "std::default_delete"})
            DropDefaultArguments(name, t);
    }
    ReplaceAll(name, "std::basic_string<char>", "std::string");
    ReplaceAll(name, "std::basic_string_view<char>", "std::string_view");
    ReplaceAll(name, "> >", ">>");
    return name;
}

std::string Readable(const char* mangled) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    if (status != 0 || !demangled) return mangled;
    return Tidy(demangled.get());
}

}  // namespace

std::string ReadableTypeName(const std::type_info& type) { return Readable(type.name()); }

std::string ReadableTypeName(std::type_index type) { return Readable(type.name()); }

}  // namespace platform
