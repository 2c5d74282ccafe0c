/*
 * Ties the main scene's activation to two conditions: the event's minimum wait has passed and
 * analytics reports itself up. OnFirstFrame subscribes, and OnLoadStarted then runs for each
 * event, initialising first and starting the timer second. The timer's handler in turn waits on
 * the initializer's stream, so the slower of the two conditions decides.
 */
#include "analytics/bootstrap/AnalyticsInitializerWrapper.h"

#include "analytics/UserIdManager.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/rx/Observable.h"

GROWER_REGISTER_TYPE_AS(Ombrevale::Analytics::Bootstrap::AnalyticsInitializerWrapper,
                        "AnalyticsInitializerWrapper");

namespace Ombrevale::Analytics::Bootstrap {

void AnalyticsInitializerWrapper::Reflect(platform::Fields<AnalyticsInitializerWrapper>& f) {
    f.Inject("_sceneLoader", &AnalyticsInitializerWrapper::_sceneLoader);
    f.Inject("_analyticsInitializer", &AnalyticsInitializerWrapper::_analyticsInitializer);
}

void AnalyticsInitializerWrapper::OnFirstFrame() {
    if (!_sceneLoader || !_analyticsInitializer) {
        platform::Log::Error(
            "OMBREVALE ANALYTICS: AnalyticsInitializerWrapper on '" + SceneObject().name +
            "' has no scene loader or analytics initializer; the main scene will not activate");
        return;
    }
    // Not tied to this component and never disposed; the handler checks that the component
    // still exists, so an event after its destruction does nothing.
    platform::Ref<AnalyticsInitializerWrapper> self(this);
    _sceneLoader->OnSceneLoadStarted().Subscribe(
        [self](const Ombrevale::Lite::Utils::SceneLoadStarted& event) {
            if (AnalyticsInitializerWrapper* wrapper = self.Get()) wrapper->OnLoadStarted(event);
        });
}

void AnalyticsInitializerWrapper::OnLoadStarted(const Ombrevale::Lite::Utils::SceneLoadStarted& event) {
    // Comes before the check for a load operation, so analytics starts even for an event without
    // one. Repeated events do no harm, as the initializer ignores calls after its first successful
    // one.
    InitializeSDKs(true);
    if (!event.sceneLoader) return;
    // The handlers run after this call has returned, so they hold their own shared pointer to the
    // operation instead of a reference to the event.
    std::shared_ptr<platform::AsyncOperation> operation = event.sceneLoader;
    platform::Ref<AnalyticsInitializer> initializer = _analyticsInitializer;
    platform::rx::Observable::Timer(static_cast<double>(event.minimumWaitTimeToActivate))
        .Subscribe([operation, initializer] {
            // Looked up only now, since the initializer may have been destroyed during the wait;
            // the operation is then left untouched.
            AnalyticsInitializer* target = initializer.Get();
            if (target == nullptr) return;
            // Never disposed: it ends with the initializer.
            target->Initialized().Where([](bool initialized) { return initialized; }).Subscribe([operation] {
                // Runs at once when analytics is already up, because the stream replays its
                // current value to a new subscriber.
                operation->allowSceneActivation = true;
            });
        })
        .AddTo(*this);
}

void AnalyticsInitializerWrapper::InitializeSDKs(bool consentGiven) {
    UserIdManager userIdManager;
    // Taken before the initializer is looked up, so the id is stored even when nobody is there to
    // receive it.
    const std::string userId = userIdManager.GetUserId();
    if (AnalyticsInitializer* initializer = _analyticsInitializer.Get())
        initializer->InitializeSDKs(consentGiven, userId);
}

}  // namespace Ombrevale::Analytics::Bootstrap
