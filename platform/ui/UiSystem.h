#pragma once
// The UI's engine service: keeps the enabled canvases in drawing order, gives a renderer
// the elements to draw, and turns pointer presses and releases into button clicks.
//
// Drawing order: root canvases by sortingOrder (equal orders in the order they were
// enabled); inside a canvas, depth first, an object before its children and children in
// their order. Only objects active in the hierarchy and enabled graphics take part. Later
// elements are drawn over earlier ones.
//
// Clicks: the service follows the input system's pointer events during the input update. A
// press picks the button that the topmost press-catching element under the pointer belongs
// to; the release clicks it when, at the release point, the same button would be picked (a
// release elsewhere, or over something that covers it, clicks nothing). Mouse and touch are
// tracked apart. Clicks need no window: the virtual pointer of tests and the autoplay bot
// goes the same way.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

namespace platform {

class Canvas;
class Graphic;
class Transform;
class InputDevice;
struct PointerEvent;

class UiSystem final : public EngineService {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem& Current();

    // Root canvases in drawing order.
    const std::vector<Canvas*>& Canvases();
    // Every graphic to draw this frame, in drawing order (the buffer is reused: no
    // allocation once it has grown).
    void CollectDrawList(std::vector<Graphic*>& out);
    // The button a press at this screen point reaches; nullptr when none.
    Button* ButtonAt(Vector2 screenPoint);
    // Pressed while a press that began on it is held over it; Highlighted while the mouse (or
    // a finger that is down) is over it; Normal otherwise.
    ButtonState StateOf(const Button& button);

    // Called by Canvas when it is enabled and disabled.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

private:
    struct Press {
        const InputDevice* device;
        Ref<Button> button;
        bool down = false;
        Vector2 at{0.0f, 0.0f};  // the device's last pointer position
    };
    void OnPointer(const PointerEvent& e);
    void SortCanvases();
    void CollectFrom(const Transform& t, std::vector<Graphic*>& out) const;
    void HitFrom(const Transform& t, Vector2 p, const Transform*& hit) const;

    Engine* _engine;
    std::uint64_t _pointerToken = 0;
    struct Entry {
        Canvas* canvas;
        std::uint64_t order;
    };
    std::vector<Entry> _entries;
    std::vector<Canvas*> _sorted;
    bool _dirty = true;
    std::uint64_t _nextOrder = 0;
    std::vector<Press> _presses;
};

}  // namespace platform
