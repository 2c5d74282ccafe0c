/*
 * Lets the boot scene's container resolve the analytics initializer to the component already in
 * the scene instead of making a new one.
 */
#include "analytics/bootstrap/AnalyticsMainSceneInstaller.h"

#include "analytics/bootstrap/AnalyticsInitializer.h"
#include "platform/di/DiContainer.h"
#include "platform/di/InstallerRegistry.h"

namespace Ombrevale::Analytics::Bootstrap {

namespace {
// The lambda is there for its side effect: initialising this constant performs the registration,
// and the bool itself is not read.
[[maybe_unused]] const bool registered = [] {
    platform::InstallerRegistry::Register<AnalyticsMainSceneInstaller>("AnalyticsMainSceneInstaller");
    return true;
}();
}  // namespace

void AnalyticsMainSceneInstaller::InstallBindings(platform::DiContainer& container) {
    container.Bind<AnalyticsInitializer>().FromComponentInHierarchy();
}

}  // namespace Ombrevale::Analytics::Bootstrap
