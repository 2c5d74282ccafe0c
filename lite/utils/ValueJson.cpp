#include "lite/utils/ValueJson.h"

#include <charconv>

#include "lite/utils/Base64.h"
#include "platform/core/JsonLimits.h"

namespace Ombrevale::Lite::Utils {

std::vector<const void*>& detail::ObjectsBeingWritten() {
    thread_local std::vector<const void*> stack;
    return stack;
}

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
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (!single) return value;
    // The shortest decimal text of the float, read as a double, dumps as that same text.
    char buf[64];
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
    return j.get<double>();
}

// The built-in forms of ValueText.h, made here so that its users need no JSON library.
template <class T>
std::string detail::WriteBuiltInValue(const T& value) {
    return ValueJson::Write(value);
}
template <class T>
std::optional<T> detail::ReadBuiltInValue(std::string_view text) {
    return ReadValueText<T>(text);
}

template std::string detail::WriteBuiltInValue<bool>(const bool&);
template std::optional<bool> detail::ReadBuiltInValue<bool>(std::string_view);
template std::string detail::WriteBuiltInValue<char>(const char&);
template std::optional<char> detail::ReadBuiltInValue<char>(std::string_view);
template std::string detail::WriteBuiltInValue<signed char>(const signed char&);
template std::optional<signed char> detail::ReadBuiltInValue<signed char>(std::string_view);
template std::string detail::WriteBuiltInValue<unsigned char>(const unsigned char&);
template std::optional<unsigned char> detail::ReadBuiltInValue<unsigned char>(std::string_view);
template std::string detail::WriteBuiltInValue<short>(const short&);
template std::optional<short> detail::ReadBuiltInValue<short>(std::string_view);
template std::string detail::WriteBuiltInValue<unsigned short>(const unsigned short&);
template std::optional<unsigned short> detail::ReadBuiltInValue<unsigned short>(std::string_view);
template std::string detail::WriteBuiltInValue<int>(const int&);
template std::optional<int> detail::ReadBuiltInValue<int>(std::string_view);
template std::string detail::WriteBuiltInValue<unsigned int>(const unsigned int&);
template std::optional<unsigned int> detail::ReadBuiltInValue<unsigned int>(std::string_view);
template std::string detail::WriteBuiltInValue<long>(const long&);
template std::optional<long> detail::ReadBuiltInValue<long>(std::string_view);
template std::string detail::WriteBuiltInValue<unsigned long>(const unsigned long&);
template std::optional<unsigned long> detail::ReadBuiltInValue<unsigned long>(std::string_view);
template std::string detail::WriteBuiltInValue<long long>(const long long&);
template std::optional<long long> detail::ReadBuiltInValue<long long>(std::string_view);
template std::string detail::WriteBuiltInValue<unsigned long long>(const unsigned long long&);
template std::optional<unsigned long long> detail::ReadBuiltInValue<unsigned long long>(std::string_view);
template std::string detail::WriteBuiltInValue<float>(const float&);
template std::optional<float> detail::ReadBuiltInValue<float>(std::string_view);
template std::string detail::WriteBuiltInValue<double>(const double&);
template std::optional<double> detail::ReadBuiltInValue<double>(std::string_view);
template std::string detail::WriteBuiltInValue<long double>(const long double&);
template std::optional<long double> detail::ReadBuiltInValue<long double>(std::string_view);
template std::string detail::WriteBuiltInValue<std::string>(const std::string&);
template std::optional<std::string> detail::ReadBuiltInValue<std::string>(std::string_view);
template std::string detail::WriteBuiltInValue<std::vector<std::uint8_t>>(const std::vector<std::uint8_t>&);
template std::optional<std::vector<std::uint8_t>> detail::ReadBuiltInValue<std::vector<std::uint8_t>>(
    std::string_view);

}  // namespace Ombrevale::Lite::Utils
