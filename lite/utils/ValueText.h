#pragma once
// The stored text of a single value of the save store, and the value of a stored text, as
// callers of the store see them: ValueText<T>::Write(value) and ValueText<T>::Read(text).
// The texts are the JSON forms described in ValueJson.h.
//
// Defined here, without the JSON library: std::string (string literals and other text
// write as strings), bool, char and the standard signed and unsigned integer types, float,
// double and long double, and byte arrays (std::vector<std::uint8_t>). Any other type with nlohmann::json
// conversions (containers, user structs with to_json / from_json, type-tagged hierarchies) takes its form
// from ValueJson.h: a file that stores such a type includes ValueJson.h; without it ValueText<T> is an
// incomplete type and the call does not compile.
//
// Read returns nothing for the JSON null. Malformed text, text of another type and an
// unknown type tag raise ValueFormatError.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Ombrevale::Lite::Utils {

// A stored text that does not read as the requested type.
class ValueFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The types whose texts are made in ValueJson.cpp.
template <class T, class... U>
inline constexpr bool IsOneOf = (std::is_same_v<T, U> || ...);
template <class T>
inline constexpr bool IsBuiltInValue =
    IsOneOf<T, bool, char, signed char, unsigned char, short, unsigned short, int, unsigned int, long,
            unsigned long, long long, unsigned long long, float, double, long double, std::string,
            std::vector<std::uint8_t>>;

// Every other type: the general form in ValueJson.h.
template <class T, class Enable = void>
struct ValueText;

namespace detail {
// Instantiated in ValueJson.cpp for each IsBuiltInValue type.
template <class T>
std::string WriteBuiltInValue(const T& value);
template <class T>
std::optional<T> ReadBuiltInValue(std::string_view text);
}  // namespace detail

template <class T>
struct ValueText<T, std::enable_if_t<IsBuiltInValue<T>>> {
    static std::string Write(const T& value) { return detail::WriteBuiltInValue<T>(value); }
    static std::optional<T> Read(std::string_view text) { return detail::ReadBuiltInValue<T>(text); }
};

// String literals, C strings and string views are written as strings (read them as std::string).
template <class T>
struct ValueText<T, std::enable_if_t<!IsBuiltInValue<T> && !std::is_same_v<T, std::nullptr_t> &&
                                     std::is_convertible_v<const T&, std::string_view>>> {
    static std::string Write(const T& value) {
        return detail::WriteBuiltInValue<std::string>(std::string(std::string_view(value)));
    }
};

}  // namespace Ombrevale::Lite::Utils
