/*
 * Translates SDL mouse and finger events into queued engine input, using sizes and a primary
 * finger that are shared by the whole program. SetSizes should run before Feed and after each
 * resize, because until then every size is 1 and positions come out unscaled.
 */
#include "platform/render/gl/SdlInput.h"

#include <SDL.h>

#include "platform/input/InputSystem.h"

namespace platform {

void SdlInput::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    // Sizes of zero or less are replaced so that the scale never divides by zero. A missing
    // drawable size falls back to the window's, a scale of 1.
    _windowWidth = windowWidth > 0 ? windowWidth : 1;
    _windowHeight = windowHeight > 0 ? windowHeight : 1;
    _drawableWidth = drawableWidth > 0 ? drawableWidth : _windowWidth;
    _drawableHeight = drawableHeight > 0 ? drawableHeight : _windowHeight;
}

Vector2 SdlInput::ToScreen(float x, float y) {
    const float sx = static_cast<float>(_drawableWidth) / static_cast<float>(_windowWidth);
    const float sy = static_cast<float>(_drawableHeight) / static_cast<float>(_windowHeight);
    // With a 400x300 window and an 800x600 drawable, (100, 50) becomes (200, 500).
    return {x * sx, static_cast<float>(_drawableHeight) - y * sy};
}

bool SdlInput::Feed(const SDL_Event& e, InputSystem& input) {
    const float sx = static_cast<float>(_drawableWidth) / static_cast<float>(_windowWidth);
    const float sy = static_cast<float>(_drawableHeight) / static_cast<float>(_windowHeight);
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            // The movement is a difference, so its y is negated and scaled without the height
            // offset that a position needs.
            input.QueueMouseMove(
                ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                {static_cast<float>(e.motion.xrel) * sx, -static_cast<float>(e.motion.yrel) * sy});
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Ignored pointer events still return true, as they need no other handler.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
            // The position goes in ahead of the button, so the press or release happens where the
            // pointer is.
            input.QueueMouseMove(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                                 {0.0f, 0.0f});
            input.QueueMouseButton(e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so they are multiplied by the
            // drawable size directly: y = 0.25 on a height of 600 gives 450.
            const Vector2 p{e.tfinger.x * static_cast<float>(_drawableWidth),
                            (1.0f - e.tfinger.y) * static_cast<float>(_drawableHeight)};
            const long long id = static_cast<long long>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                if (_finger >= 0) return true;  // a second finger does not move the primary touch
                _finger = id;
                input.QueueTouch(TouchPhase::Began, p);
            } else if (id == _finger) {
                if (e.type == SDL_FINGERMOTION) {
                    input.QueueTouch(TouchPhase::Moved, p);
                } else {
                    input.QueueTouch(TouchPhase::Ended, p);
                    // Fingers still down do not take over; the next finger to touch becomes the
                    // primary one.
                    _finger = -1;
                }
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace platform
