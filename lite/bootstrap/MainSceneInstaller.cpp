/*
 * Makes the installer available by name during static initialization and binds the loader
 * interface to a component already in the scene, so no loader is constructed here.
 */
#include "lite/bootstrap/MainSceneInstaller.h"

#include "lite/bootstrap/SceneLoader.h"
#include "platform/di/DiContainer.h"
#include "platform/di/InstallerRegistry.h"

namespace Ombrevale::Lite::Utils {

namespace {
[[maybe_unused]] const bool mainSceneInstallerRegistered = [] {
    platform::InstallerRegistry::Register<MainSceneInstaller>("MainSceneInstaller");
    return true;
}();
}  // namespace

void MainSceneInstaller::InstallBindings(platform::DiContainer& container) {
    container.Bind<ISceneLoader>().To<SceneLoader>().FromComponentInHierarchy();
}

}  // namespace Ombrevale::Lite::Utils
