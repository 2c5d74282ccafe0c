#pragma once
// A base for components of which one live instance per type is wanted.
//
//   class AudioHub : public SingletonComponent<AudioHub> { ... };
//   AudioHub* hub = AudioHub::Instance();
//
// The first AudioHub created becomes the instance (kept across scene loads unless
// IsPersistent() is overridden to return false); a later one is destroyed, its component
// only or its whole scene object (MultipleInstanceDestroyStrategy). Reading Instance() with
// no live instance makes a new scene object "<qualified type name>" carrying one; it does
// not search the scenes. Once the application quits, Instance() makes none any more and
// returns nullptr when none is alive. Derived classes that override OnCreate, OnDestroy or
// OnApplicationQuit call the base first. Main thread only.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeName.h"

namespace Ombrevale::Lite::AntiPattern {

class SingletonComponentBase : public platform::Component {
public:
    enum class DestroyStrategy : std::int32_t {
        Component = 0,    // destroy only the surplus component
        SceneObject = 1,  // destroy the surplus component's whole scene object
    };
};

template <class T>
class SingletonComponent : public SingletonComponentBase {
public:
    static T* Instance() {
        if (!_instance && !_applicationQuit) {
            if (!platform::Engine::HasCurrent()) {
                platform::Log::Error("OMBREVALE LITE: No engine to make the " +
                                     platform::ReadableTypeName<T>() + " instance in");
                return nullptr;
            }
            platform::SceneObject& object =
                platform::SceneObject::Create("<" + platform::ReadableTypeName<T>() + ">");
            T& made = object.AddComponent<T>();
            _instance.Reset(&made);
            if (static_cast<SingletonComponent&>(made).IsPersistent())
                platform::SceneObject::DontDestroyOnLoad(object);
        }
        return _instance.Get();
    }

    void OnCreate() override {
        if (!_instance) {
            _instance.Reset(static_cast<T*>(this));
            if (IsPersistent()) platform::SceneObject::DontDestroyOnLoad(SceneObject());
            return;
        }
        if (_instance.Get() == this) return;
        switch (MultipleInstanceDestroyStrategy()) {
            case DestroyStrategy::SceneObject:
                platform::SceneObject::Destroy(&SceneObject());
                break;
            case DestroyStrategy::Component:
                platform::SceneObject::Destroy(this);
                break;
            default:
                break;
        }
    }

    void OnDestroy() override {
        if (_instance.Get() == this) _instance.Reset();
    }

    void OnApplicationQuit() override { _applicationQuit = true; }

protected:
    virtual bool IsPersistent() const { return true; }
    virtual DestroyStrategy MultipleInstanceDestroyStrategy() const { return DestroyStrategy::Component; }

private:
    static inline platform::Ref<T> _instance;
    static inline bool _applicationQuit = false;
};

}  // namespace Ombrevale::Lite::AntiPattern
