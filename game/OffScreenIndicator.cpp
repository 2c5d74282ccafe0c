#include "game/OffScreenIndicator.h"

#include <algorithm>

#include "platform/assets/Templates.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

GROWER_REGISTER_TYPE(OffScreenIndicator)

void OffScreenIndicator::Reflect(platform::Fields<OffScreenIndicator>& f) {
    f.Field("_border", &OffScreenIndicator::_border);
    f.Field("_maxIndicators", &OffScreenIndicator::_maxIndicators);
    f.Field("_indicatorTemplate", &OffScreenIndicator::_indicatorTemplate);
}

using platform::Vector2;
using platform::Vector3;

void OffScreenIndicator::OnCreate() {
    if (!_instance || !_instance->IsAlive()) _instance = this;

    _activeIndicators = 0;
    _indicators.clear();
    const int count = std::max<std::int32_t>(_maxIndicators, 0);
    _indicators.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        platform::SceneObject* indicator = platform::Templates::Instantiate(_indicatorTemplate, &Transform());
        if (indicator == nullptr) break;  // logged by Templates; the next copies would fail alike
        indicator->SetActive(false);
        _indicators.emplace_back(indicator);
    }

    _camera = platform::Camera::Main();
    _canvasRect = SceneObject().GetComponent<platform::RectTransform>();
}

void OffScreenIndicator::OnEnable() {
    if (_hookEngine != nullptr) return;
    _hookEngine = &platform::Engine::Current();
    _hookToken = _hookEngine->FrameHooks().afterLateFrame.Join([this] { HideUnused(); });
}

void OffScreenIndicator::OnFrame() {
    // Last frame's indicators stay up until the late phase has said which are still needed:
    // hiding and showing one again re-enables every component under it.
    _shownBefore = std::max(_shownBefore, _activeIndicators);
    _activeIndicators = 0;
}

void OffScreenIndicator::HideUnused() {
    const int shown = std::min<int>(_shownBefore, static_cast<int>(_indicators.size()));
    for (int i = _activeIndicators; i < shown; ++i)
        if (platform::SceneObject* indicator = _indicators[i].Get()) indicator->SetActive(false);
    _shownBefore = _activeIndicators;
}

void OffScreenIndicator::OnDisable() {
    // Switched off mid-frame: what this frame has not taken is not left up.
    HideUnused();
    if (_hookEngine != nullptr) _hookEngine->FrameHooks().afterLateFrame.Leave(_hookToken);
    _hookEngine = nullptr;
}

void OffScreenIndicator::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}

const OffScreenIndicator::Layout& OffScreenIndicator::CanvasLayout() {
    const int screenWidth = platform::Screen::Width(), screenHeight = platform::Screen::Height();
    if (_layout.frame == platform::Time::FrameCount() && _layout.screenWidth == screenWidth &&
        _layout.screenHeight == screenHeight)
        return _layout;
    _layout.frame = platform::Time::FrameCount();
    _layout.screenWidth = screenWidth;
    _layout.screenHeight = screenHeight;
    // The screen size in pixels as the canvas sees it: its rect in canvas units times the
    // canvas's pixels per unit.
    const platform::Rect rect = _canvasRect->Rect();
    const Vector2 scale = _canvasRect->ScreenScale();
    _layout.width = rect.width * scale.x;
    _layout.height = rect.height * scale.y;
    _layout.min = _canvasRect->ScreenRect().Min();
    _layout.size = rect.size();
    _layout.scale = scale;
    return _layout;
}

void OffScreenIndicator::SubmitObject(const Vector3& worldPosition) {
    if (OffScreenIndicator* registered = _instance.Get(); registered != nullptr && registered->IsAlive())
        registered->SubmitInternal(worldPosition);
}

void OffScreenIndicator::SubmitInternal(const Vector3& worldPosition) {
    if (_activeIndicators >= static_cast<int>(_indicators.size())) return;
    // The camera is taken on creation; one enabled later is picked up here.
    if (!_camera) _camera = platform::Camera::Main();
    if (!_camera) return;
    SubmitScreenPoint(_camera->WorldToScreenPoint(worldPosition));
}

void OffScreenIndicator::SubmitScreenPoint(const Vector3& s) {
    if (_activeIndicators >= static_cast<int>(_indicators.size()) || !_canvasRect) return;
    if (s.z < 0.0f) return;  // behind the camera

    const Layout& layout = CanvasLayout();
    const float w = layout.width;
    const float h = layout.height;
    if (s.x >= 0.0f && s.x <= w && s.y >= 0.0f && s.y <= h) return;  // on screen

    float x = s.x;
    if (x < _border)
        x = _border;
    else if (x > w - _border)
        x = w - _border;
    float y = s.y;
    if (y < _border)
        y = _border;
    else if (y > h - _border)
        y = h - _border;

    platform::SceneObject* indicator = _indicators[_activeIndicators++].Get();
    if (indicator == nullptr) return;  // destroyed from outside
    PlaceAt(*indicator, x, y);
    indicator->SetActive(true);
}

void OffScreenIndicator::PlaceAt(platform::SceneObject& indicator, float x, float y) {
    // On a screen-overlay canvas world coordinates are screen pixels; the UI lays out by the
    // rect transform, so that is placed to match.
    indicator.Transform().SetPosition(Vector3(x, y, 0.0f));
    auto* rect = indicator.GetComponent<platform::RectTransform>();
    if (rect == nullptr) return;
    Vector2 parentMin{0.0f, 0.0f}, parentSize{0.0f, 0.0f}, parentScale{1.0f, 1.0f};
    if (const platform::RectTransform* parent = rect->ParentRect();
        parent != nullptr && parent == _canvasRect.Get()) {
        const Layout& layout = CanvasLayout();
        parentMin = layout.min;
        parentSize = layout.size;
        parentScale = layout.scale;
    } else if (parent != nullptr) {
        parentMin = parent->ScreenRect().Min();
        parentSize = parent->Rect().size();
        parentScale = parent->ScreenScale();
    } else {
        parentSize = {static_cast<float>(platform::Screen::Width()),
                      static_cast<float>(platform::Screen::Height())};
    }
    if (parentScale.x == 0.0f || parentScale.y == 0.0f) return;
    const Vector2 anchor = rect->anchorMin + (rect->anchorMax - rect->anchorMin) * rect->pivot;
    rect->anchoredPosition = (Vector2(x, y) - parentMin) / parentScale - anchor * parentSize;
}
