/*
 * Runs a button's scene-file calls by name, then the listeners joined in code. Invoke hands each
 * call to Call, which finds the target's component through TypeRegistry and runs the method. A
 * missing piece or a std::exception is logged under the button's name, and the next call goes on.
 */
#include "platform/ui/ClickEvent.h"

#include <exception>

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

void PersistentCall::Reflect(Fields<PersistentCall>& f) {
    f.Field("target", &PersistentCall::target);
    f.Field("component", &PersistentCall::component);
    f.Field("method", &PersistentCall::method);
}

void ClickEvent::Reflect(Fields<ClickEvent>& f) { f.Field("calls", &ClickEvent::calls); }

namespace {
void Call(const PersistentCall& call, const std::string& owner) {
    const std::string where = "Button '" + owner + "': ";
    SceneObject* target = call.target.Get();
    if (target == nullptr || target->DestroyRequested()) {
        Log::Error(where + "the target of " + call.component + "." + call.method + " is missing");
        return;
    }
    const TypeInfo* info = TypeRegistry::Find(call.component);
    if (info == nullptr || info->category != TypeInfo::Category::Component) {
        Log::Error(where + "unknown component type '" + call.component + "'");
        return;
    }
    for (const auto& c : target->Components()) {
        // The first living component of the named type takes the call, even if it lacks the
        // method; later ones are not tried.
        if (!c->IsAlive() || info->ObjectOf(*c) == nullptr) continue;
        if (!info->Invoke(*c, call.method))
            Log::Error(where + "'" + call.component + "' has no method '" + call.method + "'");
        return;
    }
    Log::Error(where + "no component '" + call.component + "' on '" + target->name + "'");
}
}  // namespace

void ClickEvent::Invoke(const std::string& owner) {
    // An index, with the size read on each pass, stays usable when a method grows the list; calls
    // it appends run in this same click.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const PersistentCall call = calls[i];  // the method may edit the list
        try {
            Call(call, owner);
        } catch (const std::exception& e) {
            Log::Error("Button '" + owner + "': " + call.component + "." + call.method +
                       " failed: " + e.what());
        }
    }
    _listeners.Raise();
}

}  // namespace platform
