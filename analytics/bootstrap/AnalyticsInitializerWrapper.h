#pragma once
// The boot's analytics step. On its first frame it subscribes to the scene loader's
// load-started stream; for each event it makes a UserIdManager, takes the user id and
// initialises analytics with consent given (the game asks the user nothing). Then, unless
// the event has no load operation, it starts a one-shot timer of the event's wait (tied to
// this object: destroying it cancels the timer); when the timer fires it lets the held-back
// scene activate as soon as the initializer reports true.
//
// Both dependencies are injected from the boot scene's container: `_sceneLoader` and
// `_analyticsInitializer`.
#include <memory>

#include "analytics/bootstrap/AnalyticsInitializer.h"
#include "lite/bootstrap/ISceneLoader.h"
#include "platform/core/Component.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

namespace Ombrevale::Analytics::Bootstrap {

class AnalyticsInitializerWrapper : public platform::Component {
public:
    static void Reflect(platform::Fields<AnalyticsInitializerWrapper>& f);

protected:
    void OnFirstFrame() override;

private:
    void OnLoadStarted(const Ombrevale::Lite::Utils::SceneLoadStarted& event);
    void InitializeSDKs(bool consentGiven);

    std::shared_ptr<Ombrevale::Lite::Utils::ISceneLoader> _sceneLoader;
    platform::Ref<AnalyticsInitializer> _analyticsInitializer;
};

}  // namespace Ombrevale::Analytics::Bootstrap
