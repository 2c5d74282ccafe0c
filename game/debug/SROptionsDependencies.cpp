/*
 * Declares two services for injection and, on creation, passes on whichever of them are present.
 * The fields must be filled before OnCreate runs, because a null there is skipped silently and
 * SROptions is then left without that service.
 */
#include "game/debug/SROptionsDependencies.h"

#include "game/debug/SROptions.h"
#include "lite/antipattern/ServiceLocator.h"
#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(SROptionsDependencies)

void SROptionsDependencies::Reflect(platform::Fields<SROptionsDependencies>& f) {
    f.Inject("_analyticsManager", &SROptionsDependencies::_analyticsManager);
    f.Inject("_saveSystem", &SROptionsDependencies::_saveSystem);
}

void SROptionsDependencies::OnCreate() {
    if (_analyticsManager) SROptions::AddAnalyticsDependencies(_analyticsManager);
    if (_saveSystem) {
        SROptions::AddFrameworkLiteDependencies(_saveSystem);
        Ombrevale::Lite::AntiPattern::ServiceLocator::Instance()
            .RegisterService<Ombrevale::Lite::Utils::ISaveSystem>(_saveSystem);
    }
}
