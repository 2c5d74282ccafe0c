#pragma once
// A handle to an object on the Java side, as returned by a Java call. Typed instance calls:
//
//   AndroidJavaObject activity =
//   AndroidJavaClass("com.example.Activity").CallStatic<AndroidJavaObject>("Instance"); bool ok =
//   activity.Call<bool>("hapticSupported"); activity.Call("vibrate", 20, 40);
//
// A default-made handle is Java null: calls on it are logged once per method and yield the
// type's default (see JavaBridge.h for every failure rule and text).
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/java/JavaBridge.h"
#include "platform/java/JavaConvert.h"
#include "platform/java/JavaPeer.h"

namespace platform::java {

class AndroidJavaObject {
public:
    AndroidJavaObject() = default;
    explicit AndroidJavaObject(std::shared_ptr<JavaPeer> peer) : _peer(std::move(peer)) {}

    bool IsNull() const { return _peer == nullptr; }
    const std::shared_ptr<JavaPeer>& Peer() const { return _peer; }
    // The object's Java class name; empty for null.
    std::string ClassName() const { return _peer ? _peer->ClassName() : std::string(); }

    template <class R = void, class... A>
    R Call(const std::string& method, A&&... args) const {
        auto result = JavaBridge::Invoke(
            _peer, method, JavaArgs(std::vector<JavaValue>{detail::ToJava(std::forward<A>(args))...}));
        if constexpr (!std::is_void_v<R>) {
            if (!result) return R{};
            return Convert<R>(*result, method);
        }
    }

    template <class R>
    R Get(const std::string& field) const {
        auto value = JavaBridge::ReadField(_peer, field);
        if (!value) return R{};
        return Convert<R>(*value, field);
    }

    // The typed form of a bridge value (AndroidJavaObject included).
    template <class R>
    static R Convert(const JavaValue& value, const std::string& where, const std::string& className) {
        const std::string at = className + "." + where;
        if constexpr (std::is_same_v<R, AndroidJavaObject>)
            return AndroidJavaObject(detail::FromJava<std::shared_ptr<JavaPeer>>(value, at));
        else
            return detail::FromJava<R>(value, at);
    }

private:
    template <class R>
    R Convert(const JavaValue& value, const std::string& where) const {
        return Convert<R>(value, where, ClassName());
    }
    std::shared_ptr<JavaPeer> _peer;
};

}  // namespace platform::java
