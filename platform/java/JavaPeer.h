#pragma once
// The far side of one Java class or object: its methods and fields by name.
//
// A registered Java class is a JavaPeer whose methods are the class's static methods (and
// whose fields its static fields); the objects that its methods return are JavaPeers too.
// Desktop implementations and test fakes define their methods with lambdas:
//
//   auto cls = std::make_shared<JavaPeer>("com.example.Clock");
//   cls->DefineMethod("now", [](const JavaArgs&) -> JavaValue { return 42; });
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/java/JavaValue.h"

namespace platform::java {

class JavaPeer {
public:
    using Method = std::function<JavaValue(const JavaArgs&)>;

    explicit JavaPeer(std::string className) : _className(std::move(className)) {}
    virtual ~JavaPeer() = default;

    // The Java class name (used in messages).
    const std::string& ClassName() const { return _className; }

    // Defines or replaces a method or field.
    void DefineMethod(const std::string& name, Method method) { _methods[name] = std::move(method); }
    void DefineField(const std::string& name, JavaValue value) { _fields[name] = std::move(value); }

    const Method* FindMethod(const std::string& name) const {
        auto it = _methods.find(name);
        return it == _methods.end() ? nullptr : &it->second;
    }
    const JavaValue* FindField(const std::string& name) const {
        auto it = _fields.find(name);
        return it == _fields.end() ? nullptr : &it->second;
    }

private:
    std::string _className;
    std::unordered_map<std::string, Method> _methods;
    std::unordered_map<std::string, JavaValue> _fields;
};

}  // namespace platform::java
