#pragma once
// Effects laid over the rendered view of the camera it sits on, set by game code each frame:
// a shake that shifts the drawn world on the screen and a flash of colour at the screen's
// edges (a vignette). Only the picture moves: the camera, its screen rays and everything
// aimed through the screen centre stay where they are. Both are zero by default; the
// renderer uses the ViewEffects on Camera::main()'s object, if there is one.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace platform {

template <class T>
class Fields;

class ViewEffects final : public Component {
public:
    static void Reflect(Fields<ViewEffects>& f);

    // The world's shift on screen, in pixels of a 960-pixel-high screen (scaled with the
    // screen height); x right, y up.
    Vector2 shake{0.0f, 0.0f};
    // The vignette's colour at the very edge; its alpha is the strength (0: none).
    Color vignette{0.85f, 0.05f, 0.05f, 0.0f};
};

}  // namespace platform
