#pragma once
// Sample: on its first frame shows whether the device plays haptic pulses, as
// "Haptics Supported on Device: True" or "... False".
#include <memory>

#include "native/HapticManager.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

namespace Ombrevale::Native::Samples {

class IsHapticsSupported final : public platform::Component {
public:
    static void Reflect(platform::Fields<IsHapticsSupported>& f);

    void Construct(std::shared_ptr<HapticManager> hapticsManager) {
        _hapticsManager = std::move(hapticsManager);
    }

private:
    void OnFirstFrame() override;

    platform::Ref<platform::Text> _hapticsSupportedText;
    std::shared_ptr<HapticManager> _hapticsManager;
};

}  // namespace Ombrevale::Native::Samples
