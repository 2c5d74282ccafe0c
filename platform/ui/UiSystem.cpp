/*
 * Walks the object trees of the root canvases in the same order for drawing and for hit tests, so
 * the last hit in a walk is the element on top. Canvases enter and leave _entries as they are
 * enabled and disabled, and Canvases() rebuilds _sorted from it on each call. OnPointer keeps one
 * Press per input device, from which it decides clicks and StateOf derives a button's look.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Mouse.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {

UiSystem::UiSystem(Engine& engine) : _engine(&engine) {
    // The input system is made first, so it outlives this service.
    _pointerToken =
        engine.Service<InputSystem>().pointerEvents.Join([this](const PointerEvent& e) { OnPointer(e); });
}

UiSystem::~UiSystem() {
    // The joined callback captures this service, so it must leave before the service is gone.
    if (auto* input = _engine->FindService<InputSystem>()) input->pointerEvents.Leave(_pointerToken);
}

UiSystem& UiSystem::Current() { return Engine::Current().Service<UiSystem>(); }

void UiSystem::AddCanvas(Canvas& canvas) {
    for (const Entry& e : _entries)
        if (e.canvas == &canvas) return;
    _entries.push_back({&canvas, _nextOrder++});
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [&canvas](const Entry& e) { return e.canvas == &canvas; }),
                   _entries.end());
}

const std::vector<Canvas*>& UiSystem::Canvases() {
    // Few canvases, and sorting orders may change at any time: an insertion sort each call.
    _sorted.clear();
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        // The walk from its root already reaches a nested canvas; listing it too would draw its
        // elements twice.
        if (!_entries[i].canvas->IsRootCanvas()) continue;
        _sorted.push_back(_entries[i].canvas);
        // The strict comparison keeps equal orders as enabled: 5, 1, 5 becomes 1, 5, 5 with the
        // first 5 still ahead.
        for (std::size_t k = _sorted.size() - 1;
             k > 0 && _sorted[k - 1]->sortingOrder > _sorted[k]->sortingOrder; --k)
            std::swap(_sorted[k - 1], _sorted[k]);
    }
    // The buffer is shared: the next call, including the one inside ButtonAt, rewrites it.
    return _sorted;
}

void UiSystem::CollectFrom(const Transform& t, std::vector<Graphic*>& out) const {
    const SceneObject& o = t.SceneObject();
    if (!o.ActiveInHierarchy()) return;
    for (const auto& c : o.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g != nullptr && g->IsLive()) out.push_back(g);
    for (const Transform* child : t.Children()) CollectFrom(*child, out);
}

void UiSystem::CollectDrawList(std::vector<Graphic*>& out) {
    out.clear();
    for (Canvas* canvas : Canvases()) CollectFrom(canvas->Transform(), out);
}

// A hit does not end the walk: later elements overwrite it because they are drawn on top. Children
// are tested even where they stick out of their parent's rect.
void UiSystem::HitFrom(const Transform& t, Vector2 p, const Transform*& hit) const {
    const SceneObject& o = t.SceneObject();
    if (!o.ActiveInHierarchy()) return;
    bool catches = false;
    for (const auto& c : o.Components()) {
        if (!c->IsLive()) continue;
        if (auto* g = dynamic_cast<const Graphic*>(c.get()))
            catches = catches || g->raycastTarget;
        else if (dynamic_cast<const Button*>(c.get()) != nullptr)
            catches = true;
    }
    if (catches)
        if (const RectTransform* rt = o.GetComponent<RectTransform>();
            rt != nullptr && rt->ScreenRect().Contains(p))
            hit = &t;
    for (const Transform* child : t.Children()) HitFrom(*child, p, hit);
}

// The search upward ends at the first button found: one that is not interactable swallows the
// press instead of passing it to a button further up.
Button* UiSystem::ButtonAt(Vector2 screenPoint) {
    const Transform* hit = nullptr;
    for (Canvas* canvas : Canvases()) HitFrom(canvas->Transform(), screenPoint, hit);
    // The nearest button on the element or above it handles the press.
    for (const Transform* t = hit; t != nullptr; t = t->Parent())
        if (Button* b = t->SceneObject().GetComponent<Button>())
            return (b->IsLive() && b->interactable) ? b : nullptr;
    return nullptr;
}

void UiSystem::OnPointer(const PointerEvent& e) {
    auto it =
        std::find_if(_presses.begin(), _presses.end(), [&e](const Press& p) { return p.device == e.device; });
    if (it == _presses.end()) {
        _presses.push_back({e.device, Ref<Button>(), false, e.position});
        it = _presses.end() - 1;
    }
    // Stored before the Move return, since StateOf needs the position for hovering.
    it->at = e.position;
    if (e.kind == PointerEvent::Kind::Move) return;
    if (e.kind == PointerEvent::Kind::Down) {
        it->button.Reset(ButtonAt(e.position));
        it->down = true;
        return;
    }
    // The press is cleared before Click, so code run by onClick no longer finds it held.
    Button* pressed = it->button.Get();
    it->button.Reset();
    it->down = false;
    // The null test matters: over empty space ButtonAt gives nullptr too, which would equal a
    // release that had no button.
    if (pressed != nullptr && ButtonAt(e.position) == pressed) pressed->Click();
}

ButtonState UiSystem::StateOf(const Button& button) {
    bool over = false;
    for (const Press& p : _presses) {
        // A finger that is up hovers over nothing; the mouse always points somewhere.
        const bool pointing = p.down || dynamic_cast<const Mouse*>(p.device) != nullptr;
        // ButtonAt gives nullptr for a button that is not interactable, so such a button stays
        // Normal.
        if (!pointing || ButtonAt(p.at) != &button) continue;
        // A press held here wins at once over another device's hover; a finger that went down
        // elsewhere only highlights.
        if (p.down && p.button.Get() == &button) return ButtonState::Pressed;
        over = true;
    }
    return over ? ButtonState::Highlighted : ButtonState::Normal;
}

}  // namespace platform
