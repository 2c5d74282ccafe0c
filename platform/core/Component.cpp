/*
 * Passes a component's enabled state, hook switches and routines on to the current Engine, which
 * does the scanning and resuming. Flags are stored here first, and the engine's copy of the hook
 * bits is refreshed only while the component is live.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace platform {

Component::~Component() = default;

platform::Transform& Component::Transform() const { return _owner->Transform(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled || _destroyed) return;
    _enabled = enabled;
    if (_owner == nullptr || !_owner->ActiveInHierarchy() || !_created) return;
    Engine& engine = Engine::Current();
    if (enabled) {
        // Listed before the hook runs, so IsLive() is already true inside OnEnable; likewise it is
        // already false inside OnDisable.
        engine.AddLive(*this);
        OnEnable();
        if (!_firstFrameDone) engine.QueueFirstFrame(*this);
    } else if (IsLive()) {
        engine.RemoveLive(*this);
        OnDisable();
    }
}

void Component::SetHooksWanted(std::uint8_t hooks, bool wanted) {
    // With FrameHook (2) and LateFrameHook (4) off the value is 6; wanting 2 again leaves 4.
    const std::uint8_t off = wanted ? static_cast<std::uint8_t>(_hooksOff & ~hooks)
                                    : static_cast<std::uint8_t>(_hooksOff | (hooks & AllHooks));
    if (off == _hooksOff) return;
    _hooksOff = off;
    // A live component's byte in the engine's list is what the step loops scan.
    if (IsLive()) Engine::Current().RefreshLiveHooks(*this);
}

void Component::SetSwitchesObjectInSteps(bool switches) {
    const auto hinted = static_cast<std::uint8_t>(switches ? (_hooksOff | SwitchesObjectHint)
                                                           : (_hooksOff & ~SwitchesObjectHint));
    if (hinted == _hooksOff) return;
    _hooksOff = hinted;
    if (IsLive()) Engine::Current().RefreshLiveHooks(*this);
}

void Component::StartRoutine(Routine routine) {
    // The handle is owned here from now on: destroyed below, or given to the engine, which
    // destroys it once finished or stopped.
    Routine::Handle h = routine.Release();
    if (!h) return;
    if (h.done() || _destroyed || _owner == nullptr || !_owner->ActiveInHierarchy()) {
        // Finished before its first wait, or started on a component that cannot run it.
        h.destroy();
        return;
    }
    Engine::Current().AddRoutine(*this, h);
}

void Component::StopAllRoutines() {
    // Engine::Current() throws when there is no engine; with this check the call does nothing
    // instead.
    if (Engine::HasCurrent()) Engine::Current().StopRoutines(*this);
}

}  // namespace platform
