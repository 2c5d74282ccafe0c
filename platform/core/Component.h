#pragma once
// The base of every behaviour attached to a scene object.
//
// Lifecycle (hooks are virtual and run on the main thread):
//  - OnCreate: once, when the object is first active in the hierarchy (during a scene's
//    activation or an instantiation, or at AddComponent on an active object), whether or
//    not the component is enabled;
//  - OnEnable / OnDisable: when the component becomes live (created, enabled, object active
//    in hierarchy) and when it stops being live;
//  - OnFirstFrame: once, at the start of the first frame in which the component is live;
//  - OnPhysicsStep (each fixed step), OnTriggerContact, OnFrame, OnLateFrame: while live;
//  - OnDestroy: when the object or component is destroyed, if OnCreate ran;
//  - OnApplicationQuit: when the application quits; OnSpawned: from an object pool.
//
// The engine calls the per-step hooks (OnPhysicsStep, OnFrame, OnLateFrame) and
// OnTriggerContact only on components whose type overrides them, when the type is known where the component
// is made (SceneObject::AddComponent<T>, the type registry's factories); a component made any other way gets
// every hook called, as an overriding one would. A component may also switch its own per-step hooks off while
// it has nothing to do in them (SetHooksWanted) and on again; a switched-off hook is not called, and the
// order of the others stays as it was. OnApplicationQuit likewise reaches only the components whose type
// overrides it (or may).
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {

class SceneObject;
class Transform;
class Collider;
class Pool;
class Engine;

class Component : public Object {
public:
    ~Component() override;

    platform::SceneObject& SceneObject() const { return *_owner; }
    platform::Transform& Transform() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Created, enabled and on an object active in the hierarchy.
    bool IsLive() const { return _liveIndex >= 0; }
    bool IsActiveAndEnabled() const { return IsLive(); }

    // The registered type name (set by the type registry; empty for unregistered types).
    const std::string& TypeName() const { return _typeName; }

    void StartRoutine(Routine routine);
    void StopAllRoutines();
    int RunningRoutineCount() const;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnTriggerContact(Collider& other) {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnSpawned(Pool& pool) {}

    // Which per-step hooks a type overrides (bits below), and whether it overrides
    // OnTriggerContact (a contact is delivered only to the components that take it) and
    // OnApplicationQuit. An override that cannot be seen from here (private, protected)
    // counts as one.
    enum : std::uint8_t {
        PhysicsStepHook = 1,
        FrameHook = 2,
        LateFrameHook = 4,
        AllHooks = 7,
        TriggerContactHook = 8,
        QuitHook = 16,
        EveryHook = AllHooks | TriggerContactHook | QuitHook,
        SwitchesObjectHint = 64  // in _hooksOff and the engine's hook bytes, not a hook
    };
    template <class T>
    static constexpr std::uint8_t HooksOf() {
        std::uint8_t hooks = EveryHook;
        if constexpr (requires {
                          requires std::is_same_v<decltype(&T::OnTriggerContact),
                                                  void (Component::*)(Collider&)>;
                      })
            hooks &= ~TriggerContactHook;
        if constexpr (requires {
                          requires std::is_same_v<decltype(&T::OnApplicationQuit), void (Component::*)()>;
                      })
            hooks &= ~QuitHook;
        if constexpr (requires {
                          requires std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>;
                      })
            hooks &= ~PhysicsStepHook;
        if constexpr (requires { requires std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>; })
            hooks &= ~FrameHook;
        if constexpr (requires { requires std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>; })
            hooks &= ~LateFrameHook;
        return hooks;
    }
    // Made by code that knows the dynamic type T (before the component is attached).
    template <class T>
    static std::unique_ptr<T> Made(std::unique_ptr<T> c) {
        c->_hooks = HooksOf<T>();
        return c;
    }

protected:
    // Switches the given per-step hooks (bits above) of this instance off (wanted = false) or
    // back on. Only hooks the type overrides are ever called; the setting outlives disabling
    // and re-enabling.
    void SetHooksWanted(std::uint8_t hooks, bool wanted);
    // Tells the engine's step passes that this instance's calls switch its object off or on
    // (a pooled object sending itself back), so that they ask ahead for the object's lists
    // and their entries as well as for the component; it changes nothing but memory traffic.
    void SetSwitchesObjectInSteps(bool switches);

private:
    friend class platform::SceneObject;
    friend class Engine;
    friend class TypeRegistry;

    // The flags come first: they fill the padding at the end of Object, beside the vtable
    // pointer, so that a per-step call on a component finds them in the line it loads anyway
    // and the type's own fields start one word earlier.
    bool _enabled = true;
    bool _created = false;
    bool _firstFrameDone = false;
    bool _firstFrameQueued = false;
    bool _destroyed = false;
    std::uint8_t _hooks = EveryHook;
    std::uint8_t _hooksOff = 0;  // switched off by SetHooksWanted, and SwitchesObjectHint
    platform::SceneObject* _owner = nullptr;
    int _liveIndex = -1;    // in the engine's list; Engine::unlisted when live but not listed
    int _typeId = -1;       // ComponentTypes id of the dynamic type, set when attached
    int _routineCount = 0;  // entries of the engine's routine list owned by this component
    std::string _typeName;
};

}  // namespace platform
