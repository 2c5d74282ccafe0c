#include "platform/core/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
// Set in the hook byte of every live component (whatever it overrides): "call them all".
constexpr std::uint8_t anyLive = 0x80;
}  // namespace

Engine::Engine() : _previous(_current) {
    _current = this;
    Time::_time = 0.0;
    Time::_deltaTime = 0.0f;
    Time::_frameCount = 0;
    Time::_inPhysicsStep = false;
    Application::ResetQuit();
}

Engine::~Engine() {
    _scenes.UnloadAllNow();
    for (auto& r : _routines)
        if (r.owner != nullptr) r.handle.destroy();
    _routines.clear();
    // Services go in reverse order of making: later ones may use earlier ones.
    // Each leaves the table before it goes, so that a later one's destructor finds it gone.
    while (!_serviceOrder.empty()) {
        const MadeService last = _serviceOrder.back();
        _serviceOrder.pop_back();
        _serviceBySlot[last.slot] = nullptr;
        _services.erase(std::type_index(typeid(*last.service)));
    }
    _services.clear();
    _current = _previous;
}

Engine& Engine::Current() {
    if (_current == nullptr) {
        // Library users meet this first when they skip making an engine: name the fix.
        const char* text =
            "no platform::Engine exists: make one (platform::Engine engine;) before using scenes, "
            "components, "
            "timers or the libraries built on them, and keep it alive while they run";
        Log::Error(text);
        throw std::logic_error(text);
    }
    return *_current;
}

bool Engine::HasCurrent() { return _current != nullptr; }

std::uint8_t Engine::LiveHooksOf(const Component& c) {
    const auto off = static_cast<std::uint8_t>(c._hooksOff & Component::AllHooks);
    return static_cast<std::uint8_t>((c._hooks & ~off) | (c._hooksOff & Component::SwitchesObjectHint) |
                                     anyLive);
}

bool Engine::Listed(const Component& c) {
    return (c._hooks & (Component::AllHooks | Component::QuitHook)) != 0;
}

void Engine::AddLive(Component& c) {
    if (c._liveIndex >= 0) return;
    ++_liveCount;
    if (!Listed(c)) {
        c._liveIndex = unlisted;
        return;
    }
    c._liveIndex = static_cast<int>(_live.size());
    _live.push_back(&c);
    _liveHooks.push_back(LiveHooksOf(c));
    ++_listedCount;
}

void Engine::RefreshLiveHooks(Component& c) {
    if (c._liveIndex >= 0 && c._liveIndex != unlisted) _liveHooks[c._liveIndex] = LiveHooksOf(c);
}

void Engine::RemoveLive(Component& c) {
    if (c._liveIndex < 0) return;
    --_liveCount;
    if (c._liveIndex != unlisted) {
        _live[c._liveIndex] = nullptr;
        _liveHooks[c._liveIndex] = 0;
        _liveHoles = true;
        --_listedCount;
    }
    c._liveIndex = -1;
}

void Engine::QueueFirstFrame(Component& c) {
    if (c._firstFrameQueued || c._firstFrameDone) return;
    c._firstFrameQueued = true;
    _firstFrame.emplace_back(&c);
}

void Engine::QueueDestroy(SceneObject& o) { _destroyObjects.emplace_back(&o); }
void Engine::QueueDestroy(Component& c) { _destroyComponents.emplace_back(&c); }

void Engine::AddRoutine(Component& owner, Routine::Handle h) {
    _routines.push_back({&owner, h});
    ++owner._routineCount;
}

void Engine::StopRoutines(Component& owner) {
    // Every disable step stops its component's routines: most components have none.
    if (owner._routineCount == 0) return;
    owner._routineCount = 0;
    for (auto& r : _routines)
        if (r.owner == &owner) {
            r.owner = nullptr;
            if (r.handle != _running)
                r.handle.destroy();
            else
                _runningStopped = true;
        }
}

int Component::RunningRoutineCount() const { return Engine::HasCurrent() ? _routineCount : 0; }

template <class F>
void Engine::ForEachLive(std::uint8_t hooks, F&& f) {
    // The hook bytes are scanned instead of the components, most of which have nothing to do
    // in a given step: only the ones called are touched.
    // With thousands of called components (a volley of shots) the time goes to waiting for
    // each one's memory, so the ones a few calls ahead are asked for while this one runs. The
    // distance counts called components, not list entries: in a step only one entry in ten
    // may be called, and a fixed number of entries ahead would be a call or two ahead. Half
    // way there, once its component has come, each one's object is asked for too: nearly
    // every hook reads its object (the transform, the component list a despawn walks), and
    // the object's address is known only once the component is in.
    constexpr std::size_t ahead = 16;  // a power of two: the ring below wraps by a mask
    constexpr std::size_t objectAhead = ahead / 2;
    constexpr std::size_t subtreeSteps = 6;  // three generations: a shot, its visual, its looks
    std::size_t upcoming[ahead];             // the next called entries the scout found, a ring
    std::size_t first = 0, count = 0;
    const std::size_t n = _live.size();
    std::size_t scout = 0;  // the next entry to look ahead at
    for (std::size_t i = 0; i < n; ++i) {
        if ((_liveHooks[i] & hooks) == 0) continue;
        // A call switched off or left during the pass is dropped from the ring as it is passed.
        while (count > 0 && upcoming[first] <= i) {
            first = (first + 1) & (ahead - 1);
            --count;
        }
        if (scout <= i) scout = i + 1;
        for (; count < ahead && scout < n; ++scout) {
            if ((_liveHooks[scout] & hooks) == 0) continue;
            if (const char* next = reinterpret_cast<const char*>(_live[scout])) {
                for (int line = 0; line < 4; ++line) __builtin_prefetch(next + 64 * line);
                upcoming[(first + count) & (ahead - 1)] = scout;
                ++count;
            }
        }
        if (count > objectAhead)
            if (const Component* soon = _live[upcoming[(first + objectAhead) & (ahead - 1)]]) {
                const char* object = reinterpret_cast<const char*>(soon->_owner);
                __builtin_prefetch(object);
                __builtin_prefetch(object + 64);
            }
        // A call that switches its object (a pooled shot sending itself back) walks the
        // object's tree: its lists, what they hold, the children's lists and so on down, each
        // found through the one before. Those are asked for one step per call, from the
        // call `objectAhead - 1` ahead down to the next but one, so that each step finds
        // in what the one before brought.
        for (std::size_t step = 0; step < subtreeSteps; ++step) {
            const std::size_t at = objectAhead - 1 - step;
            if (count <= at) continue;
            const std::size_t j = upcoming[(first + at) & (ahead - 1)];
            if ((_liveHooks[j] & Component::SwitchesObjectHint) == 0) continue;
            if (const Component* soon = _live[j]) soon->_owner->AskForSubtree(static_cast<int>(step));
        }
        Component* c = _live[i];
        if (c != nullptr && c->_firstFrameDone) f(*c);
    }
    // Holes are squeezed out once they are a quarter of the list, not after every step that
    // left one: squeezing touches every component after the first hole.
    if (_liveHoles && _live.size() - static_cast<std::size_t>(_listedCount) > _live.size() / 4) {
        std::size_t w = 0;
        for (std::size_t i = 0; i < _live.size(); ++i)
            if (Component* c = _live[i]) {
                c->_liveIndex = static_cast<int>(w);
                _liveHooks[w] = _liveHooks[i];
                _live[w++] = c;
            }
        _live.resize(w);
        _liveHooks.resize(w);
        _liveHoles = false;
    }
}

void Engine::RunFirstFrames() {
    // Components that become live during this step get their first frame in it too.
    for (std::size_t i = 0; i < _firstFrame.size(); ++i) {
        Component* c = _firstFrame[i].Get();
        if (c == nullptr) continue;
        c->_firstFrameQueued = false;
        if (c->_firstFrameDone || !c->IsLive()) continue;  // re-queued when enabled again
        c->_firstFrameDone = true;
        c->OnFirstFrame();
    }
    _firstFrame.clear();
}

void Engine::RunRoutines() {
    const std::size_t n = _routines.size();
    const double now = Time::_time;
    const std::int64_t frame = Time::_frameCount;
    for (std::size_t i = 0; i < n; ++i) {
        if (_routines[i].owner == nullptr) continue;
        Routine::Handle h = _routines[i].handle;
        const auto& p = h.promise();
        const bool due = p.wakeFrame >= 0 ? frame >= p.wakeFrame : now + 1e-6 >= p.wakeTime;
        if (!due) continue;
        _running = h;
        _runningStopped = false;
        h.resume();
        _running = {};
        if (_runningStopped || h.done()) {
            h.destroy();
            // The list only grows during the loop, so the entry is still at i. A stopped
            // routine's entry was let go by StopRoutines already.
            if (Component* owner = _routines[i].owner) {
                --owner->_routineCount;
                _routines[i].owner = nullptr;
            }
        }
    }
    _routines.erase(std::remove_if(_routines.begin(), _routines.end(),
                                   [](const RoutineEntry& r) { return r.owner == nullptr; }),
                    _routines.end());
}

void Engine::RunDestruction() {
    // Destruction may queue more destruction (OnDestroy destroying others): loop until done.
    while (!_destroyComponents.empty() || !_destroyObjects.empty()) {
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (c == nullptr || c->_destroyed) continue;
            SceneObject& o = c->SceneObject();
            StopRoutines(*c);
            if (c->IsLive()) {
                RemoveLive(*c);
                c->OnDisable();
            }
            if (c->_created) c->OnDestroy();
            c->_destroyed = true;
            o.ForgetLookups();
            auto& list = o._components;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
            o.NoteContactTakers();
        }
        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (auto& ref : objects) {
            SceneObject* o = ref.Get();
            if (o == nullptr) continue;
            o->TearDown();
            std::vector<SceneObject*> subtree{o};
            for (std::size_t i = 0; i < subtree.size(); ++i)
                for (Transform* c : subtree[i]->Transform().Children()) subtree.push_back(&c->SceneObject());
            o->Transform().DetachFromParent();
            for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
                SceneObject* s = *it;
                s->Transform()._children.clear();
                s->Transform()._parent = nullptr;
                ++Transform::_hierarchyVersion;
                auto owned = s->_scene->Remove(s);  // freed here
            }
        }
    }
}

void Engine::Tick(float frameTime) {
    Time::_deltaTime = frameTime;
    Time::_time += frameTime;
    ++Time::_frameCount;

    // 1. input
    _hooks.inputUpdate.Raise();
    // 2. first frames
    RunFirstFrames();
    // 3. fixed physics steps
    _physicsAccumulator += frameTime;
    while (_physicsAccumulator >= Time::fixedDeltaTime) {
        _physicsAccumulator -= Time::fixedDeltaTime;
        ++_physicsSteps;
        Time::_inPhysicsStep = true;
        _hooks.physicsStepStart.Raise();
        ForEachLive(Component::PhysicsStepHook, [](Component& c) { c.OnPhysicsStep(); });
        _hooks.physicsStep.Raise();
        Time::_inPhysicsStep = false;
    }
    // 4. frame work, routines, timers
    _hooks.frameStart.Raise();
    ForEachLive(Component::FrameHook, [](Component& c) { c.OnFrame(); });
    RunRoutines();
    _hooks.afterFrame.Raise();
    // 5. late frame
    ForEachLive(Component::LateFrameHook, [](Component& c) { c.OnLateFrame(); });
    _hooks.afterLateFrame.Raise();
    // 6. destruction and scene loading
    RunDestruction();
    _scenes.Update();
    _hooks.endOfFrame.Raise();
    // 7. render
    _hooks.render.Raise();
}

void Engine::Quit() {
    ForEachLive(anyLive, [](Component& c) { c.OnApplicationQuit(); });
    Application::Quit();
}

}  // namespace platform
