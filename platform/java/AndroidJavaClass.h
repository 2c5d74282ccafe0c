#pragma once
// A handle to a Java class by its full name, for static calls and static fields:
//
//   AndroidJavaClass cls("com.ombrevale.ombrevalenative.ScreenPropertiesActivity");
//   AndroidJavaObject instance = cls.CallStatic<AndroidJavaObject>("Instance");
//
// The class is looked up in JavaBridge when the handle is made. An unregistered class is
// logged once and gives a handle whose calls yield the type's defaults (JavaBridge.h).
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/java/AndroidJavaObject.h"
#include "platform/java/JavaBridge.h"

namespace platform::java {

class AndroidJavaClass {
public:
    explicit AndroidJavaClass(std::string className)
        : _className(std::move(className)), _peer(JavaBridge::FindClass(_className)) {}

    const std::string& ClassName() const { return _className; }
    bool IsFound() const { return _peer != nullptr; }

    template <class R = void, class... A>
    R CallStatic(const std::string& method, A&&... args) const {
        if (!_peer) return Missing<R>();
        auto result = JavaBridge::Invoke(
            _peer, method, JavaArgs(std::vector<JavaValue>{detail::ToJava(std::forward<A>(args))...}));
        if constexpr (!std::is_void_v<R>) {
            if (!result) return R{};
            return AndroidJavaObject::Convert<R>(*result, method, _className);
        }
    }

    template <class R>
    R GetStatic(const std::string& field) const {
        if (!_peer) return Missing<R>();
        auto value = JavaBridge::ReadField(_peer, field);
        if (!value) return R{};
        return AndroidJavaObject::Convert<R>(*value, field, _className);
    }

private:
    template <class R>
    R Missing() const {
        JavaBridge::FindClass(_className);  // logs the missing class (once)
        if constexpr (!std::is_void_v<R>) return R{};
    }
    std::string _className;
    std::shared_ptr<JavaPeer> _peer;
};

}  // namespace platform::java
