/*
 * Ties the analytics interfaces to their concrete wrappers. Static initialization registers the
 * installer by name, and InstallBindings does the wiring once a container is handed in.
 */
#include "game/analytics/AnalyticsInstaller.h"

#include "analytics/AnalyticsManager.h"
#include "game/analytics/AppsflyerWrapper.h"
#include "game/analytics/FacebookWrapper.h"
#include "game/analytics/GameAnalyticsWrapper.h"
#include "game/analytics/TenjinWrapper.h"
#include "platform/di/DiContainer.h"
#include "platform/di/InstallerRegistry.h"

namespace Ombrevale::Analytics {

namespace {
// Exists for its side effect: initializing the bool runs the lambda.
const bool registered = [] {
    platform::InstallerRegistry::Register<AnalyticsInstaller>("AnalyticsInstaller");
    return true;
}();
}  // namespace

void AnalyticsInstaller::InstallBindings(platform::DiContainer& container) {
    // GameAnalyticsWrapper does not inject this binding; it calls AnalyticsSettings::Instance()
    // itself in Initialize.
    container.Bind<AnalyticsSettings>().FromInstance(AnalyticsSettings::Instance());
    container.Bind<IGameAnalyticsWrapper>().To<GameAnalyticsWrapper>().AsSingle();
    container.Bind<IFacebookWrapper>().To<FacebookWrapper>().AsSingle();
    container.Bind<ITenjinWrapper>().To<TenjinWrapper>().AsSingle();
    container.Bind<IAppsflyerWrapper>().To<AppsflyerWrapper>().AsSingle();
    container.Bind<AnalyticsManager>().AsSingle();
}

}  // namespace Ombrevale::Analytics
