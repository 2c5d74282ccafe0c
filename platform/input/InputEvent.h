#pragma once
// One device event as it enters the input system: queued by the window, a test or the
// autoplay bot, applied in order at the next input update. Replays store these and feed
// them back through the same door (InputSystem::SetEventDoor).
//
// Every field takes part in equality, so two event lists compare equal only when the
// update would apply them identically.
#include <cstdint>

#include "platform/core/MathUtil.h"

namespace platform {

struct InputEvent {
    // New kinds go at the end: replay files store a kind by its number.
    enum class Kind : std::uint8_t {
        MouseMoveTo,     // position
        MouseMoveRaw,    // position, delta (the window's own relative movement)
        MouseMoveBy,     // delta
        MouseButton,     // down (on mouse moves, down marks a movement that was discarded)
        TouchBegin,      // position when hasPosition, else where the touch is
        TouchMoveTo,     // position
        TouchMoveBy,     // delta
        TouchEnd,        // position when hasPosition, else where the touch is
        MouseDeltaScale  // delta: the scale of the mouse's movement from here on
    };
    static constexpr int kindCount = 9;

    Kind kind = Kind::MouseMoveTo;
    Vector2 position{0.0f, 0.0f};
    Vector2 delta{0.0f, 0.0f};
    bool down = false;
    bool hasPosition = false;

    bool operator==(const InputEvent&) const = default;
};

}  // namespace platform
