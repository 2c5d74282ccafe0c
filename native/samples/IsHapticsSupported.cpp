/*
 * Writes the support answer into a text once, using the manager handed over through Construct.
 */
#include "native/samples/IsHapticsSupported.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE_AS(Ombrevale::Native::Samples::IsHapticsSupported, "IsHapticsSupported")

namespace Ombrevale::Native::Samples {

void IsHapticsSupported::Reflect(platform::Fields<IsHapticsSupported>& f) {
    f.Field("_hapticsSupportedText", &IsHapticsSupported::_hapticsSupportedText);
    f.Construct(&IsHapticsSupported::Construct);
}

void IsHapticsSupported::OnFirstFrame() {
    if (!_hapticsSupportedText || !_hapticsManager) return;  // scene not wired: nothing to show
    // HapticSupported ignores the manager's on/off switch, so the text can say "True" while
    // haptics are switched off.
    _hapticsSupportedText->text = std::string("Haptics Supported on Device: ") +
                                  (_hapticsManager->HapticSupported() ? "True" : "False");
}

}  // namespace Ombrevale::Native::Samples
