#pragma once
// Turns SDL pointer events into the engine's input devices: the mouse's motion and left
// button feed the Mouse, fingers feed the Touchscreen's primary touch. Mouse events that SDL
// makes up from touches are dropped, so one finger never moves both devices.
//
// SDL measures from the top-left corner in window points; the engine from the bottom-left in
// drawable pixels, so positions are scaled by drawable / window size and flipped.
#include "platform/core/MathUtil.h"

union SDL_Event;

namespace platform {

class InputSystem;

class SdlInput {
public:
    // Window size in points and drawable size in pixels, for the conversion.
    static void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // Feeds one event; false when it was not a pointer event.
    static bool Feed(const SDL_Event& event, InputSystem& input);
    // A window point (top-left origin) as an engine screen point.
    static Vector2 ToScreen(float x, float y);

private:
    static inline int _windowWidth = 1, _windowHeight = 1, _drawableWidth = 1, _drawableHeight = 1;
    static inline long long _finger = -1;  // the finger that drives the primary touch
};

}  // namespace platform
