#pragma once
// A screen-overlay canvas: the root rectangle of a UI hierarchy, covering the whole screen.
//
// The canvas measures its rectangle in canvas units and maps them to pixels by `scale()`,
// so that size() * scale() equals the screen's size in pixels (platform::Screen):
//  - ScaleWithScreenSize (the default): the layout is authored at `referenceResolution`;
//    the scale blends the width ratio and the height ratio by `matchWidthOrHeight`
//    (0 = follow the width, 1 = follow the height), geometrically, so that a screen twice
//    as wide and half as tall keeps the scale at 1 for a match of 0.5;
//  - ConstantPixelSize: the scale is `scaleFactor` whatever the screen.
// A non-positive reference size or factor counts as a scale of 1.
//
// Canvases draw in `sortingOrder` (lower first; equal orders in the order they were
// enabled); a canvas nested under another one is drawn as part of it.
#include "platform/assets/EnumNames.h"
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace platform {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

template <class T>
class Fields;

class Canvas final : public Component {
public:
    static void Reflect(Fields<Canvas>& f);

    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;
    int sortingOrder = 0;

    // Pixels per canvas unit.
    float Scale() const;
    // The canvas rectangle's size in canvas units.
    Vector2 size() const;
    // Whether no canvas above this one in the hierarchy owns it.
    bool IsRootCanvas() const;

private:
    void OnEnable() override;
    void OnDisable() override;
};

// Names in files.
template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr std::pair<CanvasScaleMode, const char*> values[] = {
        {CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
        {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
};

}  // namespace platform
