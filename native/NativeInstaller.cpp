/*
 * Registers the installer during static initialization and binds the two managers when the
 * installer runs.
 */
#include "native/NativeInstaller.h"

#include <memory>

#include "native/HapticManager.h"
#include "native/ScreenManager.h"
#include "platform/di/DiContainer.h"
#include "platform/di/InstallerRegistry.h"

namespace Ombrevale::Native {

void NativeInstaller::InstallBindings(platform::DiContainer& container) {
    container.Bind<ScreenManager>().AsSingle();
    // Made here, so the device is asked for haptic support while bindings are installed.
    container.Bind<HapticManager>().FromInstance(std::make_shared<HapticManager>(true));
}

namespace {
// The constant exists so that its initializer runs the registration.
[[maybe_unused]] const bool registered = [] {
    platform::InstallerRegistry::Register<NativeInstaller>("NativeInstaller");
    return true;
}();
}  // namespace

}  // namespace Ombrevale::Native
