#pragma once
// Hides a scene object at creation and shows it again `delay` seconds of game time after
// this component is enabled (each enable starts a new wait with the target and delay of that
// moment; the target is hidden only at creation). The wait stops with this component's
// object. A target that is this component's own object therefore stays hidden for good: an
// inactive object is never enabled and runs no routine.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class DelayedActivation final : public platform::Component {
public:
    static void Reflect(platform::Fields<DelayedActivation>& f);

    float delay = 1.0f;
    platform::Ref<platform::SceneObject> target;

private:
    void OnCreate() override;
    void OnEnable() override;
    static platform::Routine ActivateAfter(platform::Ref<platform::SceneObject> target, float delay);
};
