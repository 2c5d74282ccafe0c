#pragma once
// The engine's input service: owns the devices (Mouse, Touchscreen) and every enabled
// action map, and turns device events into action callbacks during the input update at the
// start of each frame (the engine's `inputUpdate` hook).
//
//   auto& input = platform::InputSystem::Current();   // Engine::Current().Service<InputSystem>()
//   input.QueuePress({540, 960});                      // the next Tick sees the press
//
// Events are queued at any time (the window's event pump, tests, the autoplay bot) and
// applied in order at the next input update, so a press and a release queued between two
// updates are both seen (a Button action starts and is canceled in the same update).
// Movement is summed per update: the delta controls hold the movement since the previous
// update and are reported once, after the update's other events. Events queued from inside
// a callback wait for the next update.
//
// The virtual pointer (QueuePress / QueuePointerMove / QueueRelease) drives the touch
// screen's primary touch by default, or the mouse and its left button; a drag is one
// QueuePointerMove per frame. The touch screen reports movement only while it is touched;
// the mouse always does.
//
// A window that gets mouse events made up from touches should drop them (or feed only the
// touch screen): both devices moving in one update move an action bound to both twice.
//
// Maps enabled from inside a callback see only the changes that follow; the mouse's movement
// of that update is not one of them (it was made before, e.g. on the way to the click that
// enabled the map), so such a map first sees the mouse move in the next update. Destroying an
// asset from inside one of its own callbacks is not supported (see InputActionAsset).
//
// The event door (SetEventDoor) sees the list of events an update is about to apply, before
// any of them is applied, and may change it: a recorder copies it, a replay replaces it with
// the recorded list. It runs at every update, also when nothing was queued.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Notification.h"
#include "platform/input/InputEvent.h"
#include "platform/input/Mouse.h"
#include "platform/input/Touchscreen.h"

namespace platform {

class InputActionMap;

enum class TouchPhase { Began, Moved, Ended };
enum class PointerDevice { Touchscreen, Mouse };

// A pointer event as the update applies it (for UI that tracks presses and releases).
struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind;
    const InputDevice* device;
    Vector2 position;
};

class InputSystem final : public EngineService {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The current engine's input system (made on first use).
    static InputSystem& Current();

    platform::Mouse& Mouse() { return _mouse; }
    platform::Touchscreen& Touchscreen() { return _touchscreen; }
    const std::vector<InputDevice*>& Devices() const { return _devices; }
    // A device by layout name ("Mouse"), case-insensitive; nullptr when none.
    InputDevice* FindDevice(std::string_view name) const;
    // The control at "<Device>/control" (or "/Device/control"); nullptr when none.
    InputControl* FindControl(std::string_view path) const;

    // Device events, applied at the next input update.
    void QueueMouseMove(Vector2 position);
    // With the movement as the window reports it (relative mode).
    void QueueMouseMove(Vector2 position, Vector2 delta);
    void QueueMouseButton(bool down);
    void QueueTouch(TouchPhase phase, Vector2 position);

    // The virtual pointer.
    void SetVirtualPointer(PointerDevice device) { _pointer = device; }
    PointerDevice VirtualPointer() const { return _pointer; }
    void QueuePress(Vector2 position);
    void QueuePress();  // where the pointer is
    void QueuePointerMove(Vector2 position);
    void QueuePointerMoveBy(Vector2 delta);
    void QueueRelease();

    // The mouse's movement (its delta control) is the window's movement times this, per axis:
    // the player's sensitivity, y negated for an inverted aim. (1, 1) by default; touch and
    // the mouse position are not scaled. A change is an event like the others: queued, it
    // applies from the next update on, in order with the movement queued around it, and so
    // passes the event door (a replay scales as the recorded session did, whatever the
    // playing game sets). MouseDeltaScale() is the last scale asked for.
    void SetMouseDeltaScale(Vector2 scale);
    Vector2 MouseDeltaScale() const { return _mouseDeltaScale; }
    // Forgets the mouse movement queued so far (motion from before a capture or a pause).
    void DiscardQueuedMouseMotion();

    std::size_t QueuedEventCount() const { return _queue.size(); }
    std::size_t EnabledMapCount() const;
    bool InUpdate() const { return _inUpdate; }

    // What enters each update (see the head of this file); an empty function removes it.
    using EventDoor = std::function<void(std::vector<InputEvent>& entering)>;
    void SetEventDoor(EventDoor door) { _door = std::move(door); }

    // Raised for each pointer event during the update, before the actions see it.
    Notification<const PointerEvent&> pointerEvents;

    // The input update; the engine runs it at the start of each Tick.
    void Update();

private:
    friend class InputActionMap;
    using Event = InputEvent;
    void Register(InputActionMap& map);
    void Unregister(InputActionMap& map);
    void Queue(const Event& e);
    void Apply(const Event& e);
    void MoveMouse(Vector2 position, Vector2 delta);
    void MoveTouch(Vector2 position);
    void SetButton(InputDevice& device, InputControl& button, bool down, Vector2 position);
    void NotifyChanged(const InputControl& control);
    // Sets a delta control to the update's movement; true when that is a change to report.
    bool SetDelta(InputControl& delta, Vector2 sum, bool moved);
    void Compact();
    void RaisePointer(PointerEvent::Kind kind, const InputDevice& device, Vector2 position);

    Engine* _engine;
    Notification<>::Token _hookToken = 0;
    platform::Mouse _mouse;
    platform::Touchscreen _touchscreen;
    std::vector<InputDevice*> _devices;
    std::vector<Event> _queue;
    std::vector<Event> _applying;
    EventDoor _door;
    std::vector<InputActionMap*> _maps;  // enabled maps; nullptr marks one gone mid-update
    int _dispatchDepth = 0;
    bool _inUpdate = false;
    PointerDevice _pointer = PointerDevice::Touchscreen;
    Vector2 _mouseSum{0.0f, 0.0f};
    Vector2 _mouseDeltaScale{1.0f, 1.0f};         // asked for
    Vector2 _appliedMouseDeltaScale{1.0f, 1.0f};  // in force in the update
    std::uint64_t _updateSerial = 0;
    Vector2 _touchSum{0.0f, 0.0f};
    bool _mouseMoved = false;
    bool _touchMoved = false;
};

}  // namespace platform
