#pragma once
// How the save store turns single values into JSON text and back (its "value settings").
// The store's callers reach these forms through ValueText<T> (ValueText.h), which holds the
// common types without this header; include this header to store any other type.
//
// Mapping of value types:
//  - std::string (and string literals): a JSON string literal, e.g. abc -> "abc";
//  - integers: decimal digits; reading requires an integer that fits the requested type;
//  - float and double: the shortest text that reads back to the same value (0.1f -> 0.1);
//    NaN and the infinities as the strings "NaN", "Infinity", "-Infinity";
//  - bool: true / false;
//  - std::vector<std::uint8_t> (a byte array): a JSON string of its padded Base64 text;
//  - anything else with nlohmann::json conversions (containers, user structs with
//    to_json / from_json).
//
// Automatic type tags: a member held as std::shared_ptr<T>, where T belongs to a class
// hierarchy whose root declares `using TypeTagRoot = Root;` and whose classes are
// registered with TypeTags<Root>::Register<Derived>("Name"), is written with a "$type"
// member naming its run-time class whenever that differs from T, and read back as that
// class. The top-level value itself carries no tag. A shared_ptr member that refers back
// to an object that is still being written (a reference loop) is left out of its parent
// instead of recursing.
//
// Malformed text, text of another type and an unknown type tag are format errors:
// ValueJson::Read raises nlohmann::json::exception or ValueFormatError; ValueText<T>::Read
// raises ValueFormatError for both.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "lite/utils/ValueText.h"
#include "platform/core/TypeName.h"

namespace Ombrevale::Lite::Utils {

template <class T, class = void>
struct IsTypeTagged : std::false_type {};
template <class T>
struct IsTypeTagged<T, std::void_t<typename T::TypeTagRoot>> : std::is_polymorphic<T> {};

namespace detail {
// Objects currently being written through a shared_ptr, to spot reference loops.
std::vector<const void*>& ObjectsBeingWritten();
// Removes members and items left out as reference loops, at every depth.
void PruneDiscarded(nlohmann::json& j);
}  // namespace detail

// The registry of class names for one hierarchy (Root declares TypeTagRoot = Root).
template <class Root>
class TypeTags {
public:
    // Derived needs a default constructor and to_json / from_json; register the root too
    // unless it is abstract.
    template <class Derived>
    static void Register(const std::string& name) {
        static_assert(std::is_base_of_v<Root, Derived>);
        Entry e;
        e.name = name;
        e.write = [](const Root& r) { return nlohmann::json(static_cast<const Derived&>(r)); };
        e.read = [](const nlohmann::json& j) -> std::shared_ptr<Root> {
            auto made = std::make_shared<Derived>();
            j.get_to(*made);
            return made;
        };
        ByType()[std::type_index(typeid(Derived))] = e;
        ByName().insert_or_assign(name, std::type_index(typeid(Derived)));
    }

    template <class T>
    static nlohmann::json Write(const std::shared_ptr<T>& p) {
        if (!p) return nullptr;
        auto& stack = detail::ObjectsBeingWritten();
        const void* self = dynamic_cast<const void*>(p.get());
        for (const void* q : stack)
            if (q == self) return nlohmann::json(nlohmann::json::value_t::discarded);
        const std::type_index dynamicType(typeid(*p));
        auto it = ByType().find(dynamicType);
        if (it == ByType().end())
            throw std::invalid_argument("Type " + platform::ReadableTypeName(typeid(*p)) +
                                        " is not registered for type tags of " +
                                        platform::ReadableTypeName<Root>());
        stack.push_back(self);
        nlohmann::json j;
        try {
            j = it->second.write(*p);
        } catch (...) {
            stack.pop_back();
            throw;
        }
        stack.pop_back();
        if (dynamicType != std::type_index(typeid(T)) && j.is_object()) j["$type"] = it->second.name;
        return j;
    }

    template <class T>
    static std::shared_ptr<T> Read(const nlohmann::json& j) {
        if (j.is_null()) return nullptr;
        if (!j.is_object())
            throw ValueFormatError("Expected an object for " + platform::ReadableTypeName<T>());
        std::type_index type(typeid(T));
        const nlohmann::json* body = &j;
        nlohmann::json untagged;
        if (auto tag = j.find("$type"); tag != j.end()) {
            if (!tag->is_string())
                throw ValueFormatError("The type tag of " + platform::ReadableTypeName<T>() +
                                       " is not a string");
            auto named = ByName().find(tag->template get<std::string>());
            if (named == ByName().end())
                throw ValueFormatError("Unknown type tag \"" + tag->template get<std::string>() + "\" for " +
                                       platform::ReadableTypeName<T>());
            type = named->second;
            untagged = j;
            untagged.erase("$type");
            body = &untagged;
        }
        auto it = ByType().find(type);
        if (it == ByType().end())
            throw ValueFormatError("Type " + platform::ReadableTypeName<T>() +
                                   " is not registered for type tags");
        std::shared_ptr<T> result = std::dynamic_pointer_cast<T>(it->second.read(*body));
        if (!result)
            throw ValueFormatError("The type tag \"" + it->second.name + "\" is not a " +
                                   platform::ReadableTypeName<T>());
        return result;
    }

private:
    struct Entry {
        std::string name;
        std::function<nlohmann::json(const Root&)> write;
        std::function<std::shared_ptr<Root>(const nlohmann::json&)> read;
    };
    static std::unordered_map<std::type_index, Entry>& ByType() {
        static std::unordered_map<std::type_index, Entry> map;
        return map;
    }
    static std::unordered_map<std::string, std::type_index>& ByName() {
        static std::unordered_map<std::string, std::type_index> map;
        return map;
    }
};

template <class T>
struct IsArithmeticVector : std::false_type {};
template <class E, class A>
struct IsArithmeticVector<std::vector<E, A>> : std::is_arithmetic<E> {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

class ValueJson {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The JSON text of a value (compact).
    template <class T>
    static std::string Write(const T& value) {
        nlohmann::json j = ToJson(value);
        if constexpr (IsSharedPtr<T>::value) {
            if (j.is_object()) j.erase("$type");  // the top-level value carries no tag
        }
        detail::PruneDiscarded(j);
        return j.dump();
    }

    // The value of a JSON text; nothing when the text is the JSON null. Throws a format
    // error (nlohmann::json::exception or ValueFormatError) otherwise.
    template <class T>
    static std::optional<T> Read(std::string_view text) {
        CheckDepth(text);
        const nlohmann::json j = nlohmann::json::parse(text);
        if (j.is_null()) return std::nullopt;
        return FromJson<T>(j);
    }

private:
    // Throws a ValueFormatError for text nested deeper than platform::JsonLimits::MaxDepth.
    static void CheckDepth(std::string_view text);
    // A value as error messages show it: its JSON text, cut when long.
    static std::string Shown(const nlohmann::json& j);
    static std::string EncodeBytes(const Bytes& bytes);
    static Bytes DecodeBytes(const nlohmann::json& j);
    static nlohmann::json FloatToJson(double value, bool single);
    static double FloatFromJson(const nlohmann::json& j);

    template <class T>
    static nlohmann::json ToJson(const T& value) {
        if constexpr (std::is_same_v<T, Bytes>) {
            return EncodeBytes(value);
        } else if constexpr (std::is_floating_point_v<T>) {
            return FloatToJson(static_cast<double>(value), std::is_same_v<T, float>);
        } else if constexpr (std::is_convertible_v<const T&, std::string_view> &&
                             !std::is_same_v<T, std::nullptr_t>) {
            return std::string(std::string_view(value));
        } else {
            return nlohmann::json(value);
        }
    }

    template <class T>
    static T FromJson(const nlohmann::json& j) {
        if constexpr (std::is_same_v<T, Bytes>) {
            return DecodeBytes(j);
        } else if constexpr (std::is_same_v<T, bool>) {
            return j.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            if (j.is_number_unsigned()) {
                const auto v = j.get<std::uint64_t>();
                if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                    throw ValueFormatError(Shown(j) + " is outside the range of " +
                                           platform::ReadableTypeName<T>());
                return static_cast<T>(v);
            }
            if (j.is_number_integer()) {
                const auto v = j.get<std::int64_t>();
                if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                    (v > 0 && static_cast<std::uint64_t>(v) >
                                  static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                    throw ValueFormatError(Shown(j) + " is outside the range of " +
                                           platform::ReadableTypeName<T>());
                return static_cast<T>(v);
            }
            throw ValueFormatError(Shown(j) + " is not an integer");
        } else if constexpr (std::is_floating_point_v<T>) {
            return static_cast<T>(FloatFromJson(j));
        } else if constexpr (IsArithmeticVector<T>::value && !std::is_same_v<T, Bytes>) {
            // Element by element through the checks above: the library's own conversion of a
            // number outside the element type is undefined behaviour.
            if (!j.is_array()) throw ValueFormatError(Shown(j) + " is not a list");
            T out;
            out.reserve(j.size());
            for (const auto& element : j) out.push_back(FromJson<typename T::value_type>(element));
            return out;
        } else {
            return j.get<T>();
        }
    }
};

namespace detail {
// ValueJson::Read with nlohmann's errors raised as ValueFormatError.
template <class T>
std::optional<T> ReadValueText(std::string_view text) {
    try {
        return ValueJson::Read<T>(text);
    } catch (const nlohmann::json::exception& e) {
        throw ValueFormatError(e.what());
    }
}
}  // namespace detail

// The general form: any type with nlohmann::json conversions.
template <class T, class Enable>
struct ValueText {
    static std::string Write(const T& value) { return ValueJson::Write(value); }
    static std::optional<T> Read(std::string_view text) { return detail::ReadValueText<T>(text); }
};

}  // namespace Ombrevale::Lite::Utils

// shared_ptr members of type-tagged hierarchies go through their TypeTags registry.
template <class T>
struct nlohmann::adl_serializer<std::shared_ptr<T>,
                                std::enable_if_t<Ombrevale::Lite::Utils::IsTypeTagged<T>::value>> {
    static void to_json(nlohmann::json& j, const std::shared_ptr<T>& p) {
        j = Ombrevale::Lite::Utils::TypeTags<typename T::TypeTagRoot>::Write(p);
    }
    static void from_json(const nlohmann::json& j, std::shared_ptr<T>& p) {
        p = Ombrevale::Lite::Utils::TypeTags<typename T::TypeTagRoot>::template Read<T>(j);
    }
};
