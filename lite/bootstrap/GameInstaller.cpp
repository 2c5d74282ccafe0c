/*
 * Registers the installer by name during static initialization; when asked to install, it binds
 * ready-made instances, building the save system and the haptic manager within that call.
 */
#include "lite/bootstrap/GameInstaller.h"

#include <memory>

#include "lite/utils/SaveSystemJson.h"
#include "native/HapticManager.h"
#include "platform/di/DiContainer.h"
#include "platform/di/InstallerRegistry.h"
#include "platform/rx/MessageBroker.h"

namespace Ombrevale::Lite::Utils {

namespace {
// The lambda runs for its side effect, the registration; the constant only gives it a place to run
// and is not read here.
[[maybe_unused]] const bool gameInstallerRegistered = [] {
    platform::InstallerRegistry::Register<GameInstaller>("GameInstaller");
    return true;
}();
}  // namespace

void GameInstaller::InstallBindings(platform::DiContainer& container) {
    container.Bind<ISaveSystem>().FromInstance(
        std::make_shared<SaveSystemJson>(saveFileName, true, saveCooldownFrequency, true));
    container.Bind<platform::rx::IMessageBroker>().FromInstance(platform::rx::MessageBroker::DefaultShared());
    container.Bind<Ombrevale::Native::HapticManager>().FromInstance(
        std::make_shared<Ombrevale::Native::HapticManager>(true));
}

}  // namespace Ombrevale::Lite::Utils
