/*
 * Guards the analytics manager's start with one reactive flag, which is both the run-once check
 * and the signal to subscribers.
 */
#include "analytics/bootstrap/AnalyticsInitializer.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Log.h"

GROWER_REGISTER_TYPE_AS(Ombrevale::Analytics::Bootstrap::AnalyticsInitializer, "AnalyticsInitializer");

namespace Ombrevale::Analytics::Bootstrap {

void AnalyticsInitializer::Reflect(platform::Fields<AnalyticsInitializer>& f) {
    f.Inject("_analyticsManager", &AnalyticsInitializer::_analyticsManager);
}

void AnalyticsInitializer::InitializeSDKs(bool consentGiven, const std::string& userId) {
    if (_initialized.Value()) return;
    if (!_analyticsManager) {
        // The container could not inject it (already logged there); analytics stays down.
        platform::Log::Error("OMBREVALE ANALYTICS: AnalyticsInitializer on '" + SceneObject().name +
                             "' has no analytics manager; analytics is not initialised");
        // The flag stays false here, so a later call tries again once a manager has been set.
        return;
    }
    // The manager starts before the flag turns true, because setting the flag is what tells
    // subscribers that analytics is up.
    _analyticsManager->Initialize(consentGiven, userId);
    _initialized.SetValue(true);
}

}  // namespace Ombrevale::Analytics::Bootstrap
