#pragma once
// The device bridge's installer, registered as "NativeInstaller". Bindings, in order:
//  - ScreenManager: one instance, built by the container when first needed;
//  - HapticManager: an instance made while the bindings are registered, switched on and with
//    its own HapticAndroid.
#include "platform/di/Installer.h"

namespace Ombrevale::Native {

class NativeInstaller final : public platform::Installer {
public:
    void InstallBindings(platform::DiContainer& container) override;
};

}  // namespace Ombrevale::Native
