#pragma once
// Pins an indicator image to the screen edge for every tracked object outside the screen.
//
// Lives on the root of a screen-overlay canvas. On creation it makes `_maxIndicators`
// inactive copies of `_indicatorTemplate` under itself, once; afterwards indicators are only
// moved, shown and hidden. Every submission of the late phase (ScreenIndicator) shows one for
// an object that projects outside the canvas (edges count as inside), clamped `_border`
// pixels inside the edges, taking the indicators in order from the first each frame; once the
// late phase is over (the engine's afterLateFrame hook), the indicators of the previous frame
// that this one did not take again are hidden. An indicator in use frame after frame is only
// moved, never hidden and shown again. Objects behind the camera get none, and once every
// indicator is in use further submissions of that frame are dropped.
//
// The first one created registers itself as the instance until it is destroyed; a second
// one builds its own indicators but does not replace it. SubmitObject without a registered
// instance does nothing.
#include <cstdint>
#include <vector>

#include "platform/assets/TemplateRef.h"
#include "platform/core/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

namespace platform {
class Engine;
class RectTransform;
}  // namespace platform

class OffScreenIndicator final : public platform::Component {
public:
    static void Reflect(platform::Fields<OffScreenIndicator>& f);

    // The registered instance, or nullptr.
    static OffScreenIndicator* instance() { return _instance.Get(); }

    // Hands a tracked object's world position to the registered instance, if any.
    static void SubmitObject(const platform::Vector3& worldPosition);

    // Shows an indicator for worldPosition when it lies off screen and one is free.
    void SubmitInternal(const platform::Vector3& worldPosition);
    // The same for a point already projected: x and y in pixels from the bottom-left corner,
    // z the distance in front of the camera.
    void SubmitScreenPoint(const platform::Vector3& screenPoint);

    int ActiveIndicators() const { return _activeIndicators; }
    // The indicator objects, made on creation (fewer than _maxIndicators only when the
    // template could not be instantiated).
    const std::vector<platform::Ref<platform::SceneObject>>& Indicators() const { return _indicators; }

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Hides the indicators still shown from the previous frame that this one has not taken.
    void HideUnused();
    // The canvas as the indicators see it, in pixels: worked out once per frame (and screen
    // size), since every submission of a frame asks the same.
    struct Layout {
        std::int64_t frame = -1;
        int screenWidth = 0;
        int screenHeight = 0;
        float width = 0.0f;  // the screen size as the canvas sees it
        float height = 0.0f;
        platform::Vector2 min{0.0f, 0.0f};  // the canvas rect: lower-left pixel, size, pixels per unit
        platform::Vector2 size{0.0f, 0.0f};
        platform::Vector2 scale{1.0f, 1.0f};
    };
    const Layout& CanvasLayout();
    // Moves an indicator so that its pivot sits on this screen pixel.
    void PlaceAt(platform::SceneObject& indicator, float x, float y);

    static inline platform::Ref<OffScreenIndicator> _instance;

    float _border = 10.0f;
    std::int32_t _maxIndicators = 64;
    platform::TemplateRef _indicatorTemplate;
    std::int32_t _activeIndicators = 0;
    std::int32_t _shownBefore = 0;            // indicators shown when the frame began
    platform::Engine* _hookEngine = nullptr;  // whose afterLateFrame hook this has joined
    unsigned long long _hookToken = 0;
    Layout _layout;
    std::vector<platform::Ref<platform::SceneObject>> _indicators;  // children of this object
    platform::Ref<platform::Camera> _camera;
    platform::Ref<platform::RectTransform> _canvasRect;
};
