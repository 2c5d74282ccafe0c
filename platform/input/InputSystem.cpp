/*
 * Collects events in _queue at any time and turns them into control values and callbacks in one
 * pass per update. Update swaps the queue into _applying, lets the door edit it and runs the maps'
 * initial checks; Apply then passes moves and buttons to MoveMouse, MoveTouch or SetButton, which
 * set the control first and tell pointer listeners and maps afterwards. Callbacks may enable or
 * disable maps meanwhile, so map slots are nulled rather than erased until Compact can run.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/input/InputActionMap.h"
#include "platform/input/InputPath.h"

namespace platform {

namespace {
constexpr std::size_t initialQueueCapacity = 64;
}

InputSystem::InputSystem(Engine& engine) : _engine(&engine) {
    _devices = {&_mouse, &_touchscreen};
    _queue.reserve(initialQueueCapacity);
    _applying.reserve(initialQueueCapacity);
    _maps.reserve(8);
    _hookToken = engine.FrameHooks().inputUpdate.Join([this] { Update(); });
}

InputSystem::~InputSystem() {
    // The hook's lambda holds this, so it has to leave before the members it would touch are gone.
    _engine->FrameHooks().inputUpdate.Leave(_hookToken);
    for (InputActionMap* m : _maps)
        if (m != nullptr) m->Detach();
    _maps.clear();
}

InputSystem& InputSystem::Current() { return Engine::Current().Service<InputSystem>(); }

InputDevice* InputSystem::FindDevice(std::string_view name) const {
    for (InputDevice* d : _devices)
        if (inputpath::EqualsIgnoreCase(d->Name(), name)) return d;
    return nullptr;
}

InputControl* InputSystem::FindControl(std::string_view path) const {
    const auto parts = inputpath::Split(path);
    if (!parts.valid) return nullptr;
    InputDevice* device = FindDevice(parts.device);
    return device != nullptr ? device->FindControl(parts.control) : nullptr;
}

// ---- queueing ----

void InputSystem::Queue(const Event& e) { _queue.push_back(e); }

void InputSystem::QueueMouseMove(Vector2 position) {
    Queue({Event::Kind::MouseMoveTo, position, {}, false, true});
}

void InputSystem::QueueMouseMove(Vector2 position, Vector2 delta) {
    Queue({Event::Kind::MouseMoveRaw, position, delta, false, true});
}

void InputSystem::QueueMouseButton(bool down) { Queue({Event::Kind::MouseButton, {}, {}, down, false}); }

void InputSystem::QueueTouch(TouchPhase phase, Vector2 position) {
    switch (phase) {
        case TouchPhase::Began:
            Queue({Event::Kind::TouchBegin, position, {}, false, true});
            break;
        case TouchPhase::Moved:
            Queue({Event::Kind::TouchMoveTo, position, {}, false, true});
            break;
        case TouchPhase::Ended:
            Queue({Event::Kind::TouchEnd, position, {}, false, true});
            break;
    }
}

void InputSystem::SetMouseDeltaScale(Vector2 scale) {
    // Compared with the last scale asked for, not the one in force: going from (1, 1) to (2, 2)
    // and back before an update queues two events, and movement queued between them is doubled.
    if (scale == _mouseDeltaScale) return;
    _mouseDeltaScale = scale;
    Queue({Event::Kind::MouseDeltaScale, {}, scale, false, false});
}

void InputSystem::QueuePress(Vector2 position) {
    if (_pointer == PointerDevice::Touchscreen) {
        QueueTouch(TouchPhase::Began, position);
    } else {
        // The move goes first so that the press is applied, and reported, at the new position.
        QueueMouseMove(position);
        QueueMouseButton(true);
    }
}

void InputSystem::QueuePress() {
    if (_pointer == PointerDevice::Touchscreen)
        Queue({Event::Kind::TouchBegin, {}, {}, false, false});
    else
        QueueMouseButton(true);
}

void InputSystem::QueuePointerMove(Vector2 position) {
    if (_pointer == PointerDevice::Touchscreen)
        QueueTouch(TouchPhase::Moved, position);
    else
        QueueMouseMove(position);
}

void InputSystem::QueuePointerMoveBy(Vector2 delta) {
    Queue({_pointer == PointerDevice::Touchscreen ? Event::Kind::TouchMoveBy : Event::Kind::MouseMoveBy,
           {},
           delta,
           false,
           false});
}

void InputSystem::QueueRelease() {
    if (_pointer == PointerDevice::Touchscreen)
        Queue({Event::Kind::TouchEnd, {}, {}, false, false});
    else
        QueueMouseButton(false);
}

// ---- maps ----

void InputSystem::Register(InputActionMap& map) {
    // The serial is at least 1 inside an update, so 0 matches none. A map registered during update
    // 7 stores 7, and NotifyChanged holds the mouse delta back from it until update 8.
    map._enabledInUpdate = _inUpdate ? _updateSerial : 0;
    _maps.push_back(&map);
}

void InputSystem::DiscardQueuedMouseMotion() {
    // The moves still place the pointer; they just no longer count as movement.
    for (Event& e : _queue)
        if (e.kind == Event::Kind::MouseMoveTo || e.kind == Event::Kind::MouseMoveRaw ||
            e.kind == Event::Kind::MouseMoveBy)
            e.down = true;
}

void InputSystem::Unregister(InputActionMap& map) {
    auto it = std::find(_maps.begin(), _maps.end(), &map);
    if (it == _maps.end()) return;
    // Erasing would shift the later slots under a running loop: with A, B, C and the loop at B,
    // removing A moves C to B's index and C is skipped. A nulled slot keeps the indices as they
    // are.
    if (_inUpdate || _dispatchDepth > 0)
        *it = nullptr;
    else
        _maps.erase(it);
}

// Keeps the order of the remaining maps, which is the order they are notified in. Must not run
// inside a loop over _maps.
void InputSystem::Compact() { _maps.erase(std::remove(_maps.begin(), _maps.end(), nullptr), _maps.end()); }

std::size_t InputSystem::EnabledMapCount() const {
    return static_cast<std::size_t>(
        std::count_if(_maps.begin(), _maps.end(), [](auto* m) { return m != nullptr; }));
}

// ---- the update ----

void InputSystem::Update() {
    // A callback that calls Update gets nothing: a nested run would swap _applying while the outer
    // loop is still reading it.
    if (_inUpdate) return;
    _inUpdate = true;
    ++_updateSerial;
    Compact();
    _applying.swap(_queue);  // events queued from here on wait for the next update
    if (_door) _door(_applying);
    // Cleared here rather than at the end, so the flags stay readable between updates.
    for (InputDevice* d : _devices) d->_pressedThisUpdate = d->_releasedThisUpdate = false;
    _mouseSum = _touchSum = Vector2(0.0f);
    _mouseMoved = _touchMoved = false;

    // Maps enabled since the last update act on what is held now.
    for (std::size_t i = 0, n = _maps.size(); i < n; ++i)
        if (InputActionMap* m = _maps[i]) m->RunInitialStateChecks();

    for (const Event& e : _applying) Apply(e);
    // Both movements are set before either is reported, so an action bound to both
    // compares this update's values.
    const bool mouseDelta = SetDelta(_mouse.DeltaControl(), _mouseSum, _mouseMoved);
    const bool touchDelta = SetDelta(_touchscreen.DeltaControl(), _touchSum, _touchMoved);
    if (mouseDelta) NotifyChanged(_mouse.DeltaControl());
    if (touchDelta) NotifyChanged(_touchscreen.DeltaControl());

    _applying.clear();
    _inUpdate = false;
    Compact();
}

void InputSystem::Apply(const Event& e) {
    switch (e.kind) {
        case Event::Kind::MouseMoveTo:
            // Measured from where the earlier events left the mouse: from x 10, moves to 15 and
            // then 12 count as 5 and -3.
            MoveMouse(e.position, e.down ? Vector2(0.0f) : e.position - _mouse.Position());
            break;
        case Event::Kind::MouseMoveRaw:
            MoveMouse(e.position, e.down ? Vector2(0.0f) : e.delta);
            break;
        case Event::Kind::MouseMoveBy:
            MoveMouse(_mouse.Position() + e.delta, e.down ? Vector2(0.0f) : e.delta);
            break;
        case Event::Kind::MouseButton:
            SetButton(_mouse, _mouse.LeftButtonControl(), e.down, _mouse.Position());
            break;
        case Event::Kind::TouchBegin:
            if (_touchscreen.Pressed()) {
                if (e.hasPosition) MoveTouch(e.position);
                break;
            }
            if (e.hasPosition && e.position != _touchscreen.Position()) {
                // A new touch lands where it lands: a jump, not a movement.
                _touchscreen.PositionControl().SetValue(e.position);
                NotifyChanged(_touchscreen.PositionControl());
            }
            SetButton(_touchscreen, _touchscreen.PressControl(), true, _touchscreen.Position());
            break;
        case Event::Kind::TouchMoveTo:
            if (_touchscreen.Pressed()) MoveTouch(e.position);
            break;
        case Event::Kind::TouchMoveBy:
            if (_touchscreen.Pressed()) MoveTouch(_touchscreen.Position() + e.delta);
            break;
        case Event::Kind::TouchEnd:
            if (!_touchscreen.Pressed()) break;
            // The last stretch counts as movement, and comes before the release so that Up is
            // raised at the final position.
            if (e.hasPosition) MoveTouch(e.position);
            SetButton(_touchscreen, _touchscreen.PressControl(), false, _touchscreen.Position());
            break;
        case Event::Kind::MouseDeltaScale:
            _appliedMouseDeltaScale = e.delta;
            break;
    }
}

// Position and movement are handled apart because either can change alone: in relative mode the
// pointer may stand still while delta is not zero, and a discarded move has a position but no
// movement.
void InputSystem::MoveMouse(Vector2 position, Vector2 delta) {
    if (position != _mouse.Position()) {
        _mouse.PositionControl().SetValue(position);
        RaisePointer(PointerEvent::Kind::Move, _mouse, position);
        NotifyChanged(_mouse.PositionControl());
    }
    if (delta != Vector2(0.0f)) {
        // Scaled per event, so a scale queued between two moves affects only the second. A delta
        // of (4, 2) at scale (2, -1) adds (8, -2).
        _mouseSum += Vector2(delta.x * _appliedMouseDeltaScale.x, delta.y * _appliedMouseDeltaScale.y);
        _mouseMoved = true;
    }
}

void InputSystem::MoveTouch(Vector2 position) {
    // Must be taken before SetValue overwrites the position it is measured from.
    const Vector2 delta = position - _touchscreen.Position();
    if (delta == Vector2(0.0f)) return;
    _touchscreen.PositionControl().SetValue(position);
    _touchSum += delta;
    _touchMoved = true;
    RaisePointer(PointerEvent::Kind::Move, _touchscreen, position);
    NotifyChanged(_touchscreen.PositionControl());
}

void InputSystem::SetButton(InputDevice& device, InputControl& button, bool down, Vector2 position) {
    // A repeated down or up changes nothing and is not reported.
    if ((button.ReadFloat() > 0.5f) == down) return;
    button.SetValue(down ? 1.0f : 0.0f);
    if (down)
        device._pressedThisUpdate = true;
    else
        device._releasedThisUpdate = true;
    RaisePointer(down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, device, position);
    NotifyChanged(button);
}

bool InputSystem::SetDelta(InputControl& delta, Vector2 sum, bool moved) {
    // Reported when the value differs or when there was movement again: (3, 0) in two updates
    // running is reported twice, the idle update after them reports the return to (0, 0), and
    // further idle ones report nothing.
    if (delta.Value() == sum && !(moved && sum != Vector2(0.0f))) return false;
    delta.SetValue(sum);
    return true;
}

void InputSystem::RaisePointer(PointerEvent::Kind kind, const InputDevice& device, Vector2 position) {
    if (!pointerEvents.HasListeners()) return;
    pointerEvents.Raise(PointerEvent{kind, &device, position});
}

void InputSystem::NotifyChanged(const InputControl& control) {
    const bool mouseDelta = _inUpdate && &control == &_mouse.DeltaControl();
    ++_dispatchDepth;
    // The count is fixed at the start, so a map enabled by a callback does not get the change
    // being reported. Indexing, unlike iterators, survives a push_back that moves the vector's
    // storage.
    for (std::size_t i = 0, n = _maps.size(); i < n; ++i)
        if (InputActionMap* m = _maps[i]) {
            if (mouseDelta && m->_enabledInUpdate == _updateSerial) continue;
            m->OnControlChanged(control);
        }
    --_dispatchDepth;
}

}  // namespace platform
