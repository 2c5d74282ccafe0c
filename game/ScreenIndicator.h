#pragma once
// Marks its scene object as tracked by the off-screen indicator: every late frame it submits
// the object's world position (see OffScreenIndicator).
#include "platform/core/Component.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class ScreenIndicator final : public platform::Component {
public:
    static void Reflect(platform::Fields<ScreenIndicator>&);

private:
    void OnLateFrame() override;
};
