#pragma once
// Conversion between C++ values and bridge values for the typed calls of AndroidJavaClass
// and AndroidJavaObject. Arguments: bool, integers (32-bit and narrower become Java int,
// wider ones Java long), float, double, strings and Java objects. Results: void, bool,
// std::int32_t (int), std::int64_t, float, double, std::string and AndroidJavaObject; a
// result of another kind than asked is logged once and yields the type's default.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/java/JavaBridge.h"
#include "platform/java/JavaValue.h"

namespace platform::java {

class AndroidJavaObject;

namespace detail {

template <class A>
JavaValue ToJava(A&& arg) {
    using T = std::decay_t<A>;
    if constexpr (std::is_same_v<T, bool>) {
        return arg;
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (sizeof(T) <= 4 && !(std::is_unsigned_v<T> && sizeof(T) == 4))
            return static_cast<std::int32_t>(arg);
        else
            return static_cast<std::int64_t>(arg);
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        return arg;
    } else if constexpr (std::is_convertible_v<T, std::string>) {
        return std::string(std::forward<A>(arg));
    } else if constexpr (std::is_same_v<T, std::shared_ptr<JavaPeer>>) {
        return arg;
    } else {
        return arg.Peer();  // AndroidJavaObject
    }
}

// The Java kind name of a result type, for messages.
template <class R>
const char* ResultKindName() {
    if constexpr (std::is_same_v<R, bool>)
        return "boolean";
    else if constexpr (std::is_same_v<R, std::int32_t>)
        return "int";
    else if constexpr (std::is_same_v<R, std::int64_t>)
        return "long";
    else if constexpr (std::is_same_v<R, float>)
        return "float";
    else if constexpr (std::is_same_v<R, double>)
        return "double";
    else if constexpr (std::is_same_v<R, std::string>)
        return "String";
    else
        return "Object";
}

void ReportResultMismatch(const std::string& where, const JavaValue& value, const char* wanted);

// The typed result of a plain kind; `where` names the call for the mismatch message.
template <class R>
R FromJava(const JavaValue& value, const std::string& where) {
    static_assert(
        std::is_same_v<R, bool> || std::is_same_v<R, std::int32_t> || std::is_same_v<R, std::int64_t> ||
            std::is_same_v<R, float> || std::is_same_v<R, double> || std::is_same_v<R, std::string> ||
            std::is_same_v<R, std::shared_ptr<JavaPeer>>,
        "a Java call returns void, bool, int32_t, int64_t, float, double, std::string or an object");
    if (const R* v = std::get_if<R>(&value)) return *v;
    if constexpr (std::is_same_v<R, std::shared_ptr<JavaPeer>>) {
        if (std::holds_alternative<std::monostate>(value)) return nullptr;  // Java null
    }
    ReportResultMismatch(where, value, ResultKindName<R>());
    return R{};
}

}  // namespace detail
}  // namespace platform::java
