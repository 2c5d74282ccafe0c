/*
 * Turns values into JSON text and back, and instantiates the built-in types so that their callers
 * need no JSON library. Writing builds a JSON tree, prunes reference loops from it and dumps it.
 * Reading checks the nesting depth before parsing, then converts the tree with type checks.
 */
#include "lite/utils/ValueJson.h"

#include <charconv>

#include "lite/utils/Base64.h"
#include "platform/core/JsonLimits.h"

namespace Ombrevale::Lite::Utils {

// One stack per thread, so writes running on different threads do not take each other's objects
// for loops.
std::vector<const void*>& detail::ObjectsBeingWritten() {
    thread_local std::vector<const void*> stack;
    return stack;
}

// A discarded node would dump as text that is not JSON, so this runs before the dump. It removes
// only nodes below j, not j itself.
void detail::PruneDiscarded(nlohmann::json& j) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end();) {
            if (it->is_discarded()) {
                it = j.erase(it);
            } else {
                PruneDiscarded(*it);
                ++it;
            }
        }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size();) {
            if (j[i].is_discarded()) {
                j.erase(i);
            } else {
                PruneDiscarded(j[i]);
                ++i;
            }
        }
    }
}

void ValueJson::CheckDepth(std::string_view text) {
    if (std::string reason = platform::JsonLimits::CheckDepth(text); !reason.empty())
        throw ValueFormatError(reason);
}

std::string ValueJson::Shown(const nlohmann::json& j) { return platform::JsonLimits::Cut(j.dump()); }

std::string ValueJson::EncodeBytes(const Bytes& bytes) { return Base64::Encode(bytes); }

ValueJson::Bytes ValueJson::DecodeBytes(const nlohmann::json& j) {
    const std::string text = j.get<std::string>();
    auto bytes = Base64::Decode(text);
    if (!bytes) throw ValueFormatError("\"" + text + "\" is not valid Base64 text");
    return *bytes;
}

nlohmann::json ValueJson::FloatToJson(double value, bool single) {
    // The library dumps non-finite numbers as null, which would read back as no value, so they are
    // stored as strings.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (!single) return value;
    // The shortest decimal text of the float, read as a double, dumps as that same text.
    char buf[64];
    // Widened directly, 0.1f would dump as 0.10000000149011612; its shortest text, 0.1, parsed as
    // a double, dumps as 0.1.
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value));
    double shortest = 0.0;
    std::from_chars(buf, res.ptr, shortest);
    return shortest;
}

double ValueJson::FloatFromJson(const nlohmann::json& j) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<double>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
        throw ValueFormatError(Shown(j) + " is not a number");
    }
    // Integers are accepted too: 3 reads as 3.0. Other types raise the library's type error.
    return j.get<double>();
}

// The built-in forms of ValueText.h, made here so that its users need no JSON library.
template <class T>
std::string detail::WriteBuiltInValue(const T& value) {
    return ValueJson::Write(value);
}
template <class T>
std::optional<T> detail::ReadBuiltInValue(std::string_view text) {
    // Goes through ReadValueText rather than ValueJson::Read so that the library's errors reach
    // callers as ValueFormatError.
    return ReadValueText<T>(text);
}

// The writer and the reader of each IsBuiltInValue type.
#define GROWER_BUILT_IN_VALUE(...)                                                   \
    template std::string detail::WriteBuiltInValue<__VA_ARGS__>(const __VA_ARGS__&); \
    template std::optional<__VA_ARGS__> detail::ReadBuiltInValue<__VA_ARGS__>(std::string_view);
// Keep this list equal to IsBuiltInValue: a type listed only there compiles but fails to link when
// used.
GROWER_BUILT_IN_VALUE(bool)
GROWER_BUILT_IN_VALUE(char)
GROWER_BUILT_IN_VALUE(signed char)
GROWER_BUILT_IN_VALUE(unsigned char)
GROWER_BUILT_IN_VALUE(short)
GROWER_BUILT_IN_VALUE(unsigned short)
GROWER_BUILT_IN_VALUE(int)
GROWER_BUILT_IN_VALUE(unsigned int)
GROWER_BUILT_IN_VALUE(long)
GROWER_BUILT_IN_VALUE(unsigned long)
GROWER_BUILT_IN_VALUE(long long)
GROWER_BUILT_IN_VALUE(unsigned long long)
GROWER_BUILT_IN_VALUE(float)
GROWER_BUILT_IN_VALUE(double)
GROWER_BUILT_IN_VALUE(long double)
GROWER_BUILT_IN_VALUE(std::string)
GROWER_BUILT_IN_VALUE(std::vector<std::uint8_t>)
#undef GROWER_BUILT_IN_VALUE

}  // namespace Ombrevale::Lite::Utils
