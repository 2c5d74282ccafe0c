#pragma once
// Marks its scene object as tracked by the off-screen indicator: every late frame it submits
// the object's world position (see OffScreenIndicator).
#include "platform/assets/Reflect.h"
#include "platform/core/Component.h"

class ScreenIndicator final : public platform::Component {
public:
    static void Reflect(platform::Fields<ScreenIndicator>&) {}

private:
    void OnLateFrame() override;
};
