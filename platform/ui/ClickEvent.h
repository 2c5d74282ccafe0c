#pragma once
// What a button does when clicked: the calls its scene file names, then the listeners that
// code joined.
//
// In a scene file:
//   "onClick": { "calls": [ { "target": { "ref": 7 }, "component": "UserInterface",
//                             "method": "OnContinue" } ] }
// Each call runs the method registered under that name in the Reflect of the component
// registered under that type name, on the target object. A missing target, component or
// method is logged and the other calls still run.
#include <string>
#include <vector>

#include "platform/core/Notification.h"
#include "platform/core/Ref.h"

namespace platform {

class SceneObject;
template <class T>
class Fields;

struct PersistentCall {
    static void Reflect(Fields<PersistentCall>& f);

    Ref<SceneObject> target;
    std::string component;
    std::string method;
};

class ClickEvent {
public:
    static void Reflect(Fields<ClickEvent>& f);

    std::vector<PersistentCall> calls;

    Notification<>::Token Join(Notification<>::Callback cb) { return _listeners.Join(std::move(cb)); }
    void Leave(Notification<>::Token token) { _listeners.Leave(token); }
    bool HasListeners() const { return _listeners.HasListeners(); }

    // Runs the calls in order, then the listeners. `owner` names the button in log lines.
    void Invoke(const std::string& owner);

private:
    Notification<> _listeners;
};

}  // namespace platform
