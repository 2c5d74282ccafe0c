#pragma once
// Initialises the analytics manager once, and tells whoever waits that it is up.
//
// InitializeSDKs(consentGiven, userId) calls the injected manager's Initialize the first
// time only (later calls change nothing, whatever their arguments), then sets Initialized
// to true. Initialized replays its current value to each new subscriber, then every change;
// it never goes back to false. The first-frame step does nothing.
#include <memory>
#include <string>

#include "analytics/AnalyticsManager.h"
#include "platform/core/Component.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Stream.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

namespace Ombrevale::Analytics::Bootstrap {

class AnalyticsInitializer : public platform::Component {
public:
    static void Reflect(platform::Fields<AnalyticsInitializer>& f);

    void InitializeSDKs(bool consentGiven, const std::string& userId);
    platform::rx::Stream<bool> Initialized() const { return _initialized.AsObservable(); }
    bool IsInitialized() const { return _initialized.Value(); }

    // For code that builds the component itself (tests, tools); scenes inject it.
    void SetAnalyticsManager(std::shared_ptr<AnalyticsManager> manager) {
        _analyticsManager = std::move(manager);
    }

private:
    std::shared_ptr<AnalyticsManager> _analyticsManager;
    platform::rx::ReactiveProperty<bool> _initialized{false};
};

}  // namespace Ombrevale::Analytics::Bootstrap
