#pragma once
// The values that cross the Java bridge: nothing (void or null), a boolean, a Java int,
// long, float or double, a string, or a Java object (a JavaPeer on this side).
//
// JavaArgs is the argument list a bridged method receives; its readers return the type's
// default (0, false, "", null) for an argument that is missing or of another type, so a
// method can read what it expects without checking each one.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform::java {

class JavaPeer;

using JavaValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
                               std::shared_ptr<JavaPeer>>;

// The Java-ish name of the kind a value holds ("void", "boolean", "int", "long", "float",
// "double", "String", "Object"), for messages.
const char* JavaKindName(const JavaValue& value);

class JavaArgs {
public:
    JavaArgs() = default;
    explicit JavaArgs(std::vector<JavaValue> values) : _values(std::move(values)) {}

    std::size_t Size() const { return _values.size(); }
    const JavaValue& operator[](std::size_t i) const { return _values[i]; }

    bool Bool(std::size_t i) const { return Read<bool>(i); }
    std::int32_t Int(std::size_t i) const { return Read<std::int32_t>(i); }
    std::int64_t Long(std::size_t i) const { return Read<std::int64_t>(i); }
    float Float(std::size_t i) const { return Read<float>(i); }
    double Double(std::size_t i) const { return Read<double>(i); }
    std::string String(std::size_t i) const { return Read<std::string>(i); }
    std::shared_ptr<JavaPeer> Object(std::size_t i) const { return Read<std::shared_ptr<JavaPeer>>(i); }

private:
    template <class T>
    T Read(std::size_t i) const {
        if (i >= _values.size()) return T{};
        if (const T* v = std::get_if<T>(&_values[i])) return *v;
        return T{};
    }
    std::vector<JavaValue> _values;
};

}  // namespace platform::java
