#pragma once
// The frame loop. One Tick(frameTime) runs, in order:
//  1. input update (the `inputUpdate` hook: device events become action callbacks);
//  2. pending OnFirstFrame steps;
//  3. zero or more fixed physics steps of 0.02 s (frame time accumulated in single
//     precision): the `physicsStepStart` hook (work done for many objects at once in place
//     of a call on each), OnPhysicsStep of every live component, then the `physicsStep` hook
//     (world step and trigger contacts);
//  4. the `frameStart` hook (work done for many objects at once in place of an OnFrame call
//     on each: the pooled effects' ages), OnFrame; then routines whose time has come and the
//     `afterFrame` hook (rx timers);
//  5. OnLateFrame; then the `afterLateFrame` hook (what the late phase's calls leave to tidy);
//  6. deferred destruction, then scene load progress and activation (`endOfFrame` hook);
//  7. the `render` hook (only when something draws).
// Game time advances by the frame time at the start of the tick.
//
// One engine is current at a time (the last one made); the static facades (Time, scenes,
// SceneObject::Create) use it. Destroying the engine destroys every scene.
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/ComponentTypes.h"
#include "platform/core/Notification.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"

namespace platform {

class Component;
class SceneObject;
class Engine;

// A per-engine service (physics world, input system, timers ...). Made on first use by
// Engine::Service<S>() with the engine as its argument, destroyed with the engine after
// every scene has been unloaded.
class EngineService {
public:
    virtual ~EngineService() = default;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine made last and still alive. Scenes, components, routines, timers and the
    // services of the libraries (analytics timers, the boot components, the device samples) reach
    // the engine through it, so a program makes one platform::Engine first and keeps it
    // alive while it uses them. Without one it logs and throws std::logic_error "no
    // platform::Engine exists: make one (platform::Engine engine;) before using scenes,
    // components, timers or the libraries built on them, and keep it alive while they run".
    static Engine& Current();
    static bool HasCurrent();

    void Tick(float frameTime);
    // Runs OnApplicationQuit on every live component (past its first frame) whose type
    // overrides it.
    void Quit();

    SceneManager& Scenes() { return _scenes; }
    std::int64_t PhysicsStepCount() const { return _physicsSteps; }
    int LiveComponentCount() const { return _liveCount; }

    // Both answer from a table indexed by the type's dense id (ComponentTypes::Id), so that
    // the components asking on every enable (colliders, bodies, projectiles) pay a read, not
    // a hash of the type's name.
    template <class S>
    S& Service() {
        const auto slot = static_cast<std::size_t>(ComponentTypes::Id<S>());
        if (slot < _serviceBySlot.size() && _serviceBySlot[slot] != nullptr)
            return static_cast<S&>(*_serviceBySlot[slot]);
        auto made = std::make_unique<S>(*this);
        S& ref = *made;
        _services.emplace(std::type_index(typeid(S)), std::move(made));
        _serviceOrder.push_back({&ref, slot});
        if (slot >= _serviceBySlot.size()) _serviceBySlot.resize(slot + 1, nullptr);
        _serviceBySlot[slot] = &ref;
        return ref;
    }
    template <class S>
    S* FindService() const {
        const auto slot = static_cast<std::size_t>(ComponentTypes::Id<S>());
        return slot < _serviceBySlot.size() ? static_cast<S*>(_serviceBySlot[slot]) : nullptr;
    }

    struct Hooks {
        Notification<> inputUpdate;
        Notification<> physicsStepStart;
        Notification<> physicsStep;
        Notification<> frameStart;
        Notification<> afterFrame;
        Notification<> afterLateFrame;
        Notification<> endOfFrame;
        Notification<> render;
    };
    Hooks& FrameHooks() { return _hooks; }

    // Internal bookkeeping used by SceneObject and Component.
    void AddLive(Component& c);
    void RemoveLive(Component& c);
    // A live component switched its own hooks (Component::SetHooksWanted).
    void RefreshLiveHooks(Component& c);
    void QueueFirstFrame(Component& c);
    void QueueDestroy(SceneObject& o);
    void QueueDestroy(Component& c);
    void AddRoutine(Component& owner, Routine::Handle h);
    void StopRoutines(Component& owner);

private:
    // Calls f on every live component past its first frame whose hooks include one of `hooks`.
    template <class F>
    void ForEachLive(std::uint8_t hooks, F&& f);
    // The byte a live component has in _liveHooks.
    static std::uint8_t LiveHooksOf(const Component& c);
    // The _liveIndex of a live component kept out of the list: its type takes no per-step
    // hook and no quit hook, so no pass over the list would call it.
    static constexpr int unlisted = 0x7fffffff;
    static bool Listed(const Component& c);
    void RunFirstFrames();
    void RunRoutines();
    void RunDestruction();

    static inline Engine* _current = nullptr;
    Engine* _previous = nullptr;
    SceneManager _scenes;
    Hooks _hooks;
    // The live components that a pass may call, in the order they became live: colliders,
    // bodies and renderers (most of a scene's components) are live without an entry, so
    // the passes do not scan them and switching them on and off does not touch the list.
    std::vector<Component*> _live;
    std::vector<std::uint8_t> _liveHooks;  // beside _live: the hooks of each (0 for a hole)
    bool _liveHoles = false;
    int _liveCount = 0;    // every live component, listed or not
    int _listedCount = 0;  // the entries of _live that are not holes
    std::vector<Ref<Component>> _firstFrame;
    struct RoutineEntry {
        Component* owner;
        Routine::Handle handle;
    };
    std::vector<RoutineEntry> _routines;
    Routine::Handle _running;
    bool _runningStopped = false;
    friend class Component;
    std::vector<Ref<SceneObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    std::unordered_map<std::type_index, std::unique_ptr<EngineService>> _services;
    struct MadeService {
        EngineService* service;
        std::size_t slot;
    };
    std::vector<MadeService> _serviceOrder;
    std::vector<EngineService*> _serviceBySlot;  // by ComponentTypes id; nullptr: none
    float _physicsAccumulator = 0.0f;
    std::int64_t _physicsSteps = 0;
};

}  // namespace platform
