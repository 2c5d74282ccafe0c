#pragma once
// UI that floats in the world: the UI elements (Image, Text) on this object and below it are
// drawn around the point where the object's position lands on the screen, like a health bar
// over an enemy's head. They are not part of any screen canvas and catch no presses.
//
// Lay the elements out with RectTransforms as on a canvas, in UI units. At
// `referenceDistance` world units from the main camera one UI unit is `pixelsPerUnit` screen
// pixels times the screen height / 960; nearer it grows, further it shrinks. Behind the
// camera nothing is drawn. World canvases draw under the screen canvases.
//
// `maxPixelsPerUnit` (0: no cap) caps the growth near the camera, so a close canvas is never
// drawn bigger than that many pixels per UI unit (times the screen height / 960).
// `topMargin` keeps the top band of the screen free (pixels of a 960-high screen): a canvas
// that would reach into it is drawn just below it instead, so it never covers the HUD there.
// `alpha` (0..1) multiplies the alpha of everything drawn, for fading in and out.
#include <vector>

#include "platform/core/Component.h"

namespace platform {

template <class T>
class Fields;

class WorldCanvas final : public Component {
public:
    static void Reflect(Fields<WorldCanvas>& f);

    float pixelsPerUnit = 1.0f;
    float referenceDistance = 10.0f;
    float maxPixelsPerUnit = 0.0f;
    float topMargin = 0.0f;
    float alpha = 1.0f;

    // Every live world canvas (order not kept).
    static const std::vector<WorldCanvas*>& All();

    void OnEnable() override;
    void OnDisable() override;

private:
    int _index = -1;
};

}  // namespace platform
