#pragma once
// Marks an enemy as one of the targets a level waits for: whenever its scene object is
// disabled (an enemy going back to its pool) it raises onTargetDisabledAction. The enemy
// director sets that notification on every spawn.
#include "platform/core/Component.h"
#include "platform/core/Notification.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class LevelTarget final : public platform::Component {
public:
    static void Reflect(platform::Fields<LevelTarget>& f);

    platform::Notification<> onTargetDisabledAction;

private:
    void OnDisable() override;
};
