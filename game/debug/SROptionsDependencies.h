#pragma once
// Supplies the debug options' dependencies from the boot scene: on creation it hands the
// injected analytics manager and save store to SROptions and registers the save store with
// ServiceLocator as the ISaveSystem (a store registered earlier is kept, with the registry's
// warning). A dependency the container does not provide is left out.
#include <memory>

#include "analytics/AnalyticsManager.h"
#include "lite/utils/ISaveSystem.h"
#include "platform/core/Component.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class SROptionsDependencies final : public platform::Component {
public:
    static void Reflect(platform::Fields<SROptionsDependencies>& f);

private:
    void OnCreate() override;

    std::shared_ptr<Ombrevale::Analytics::AnalyticsManager> _analyticsManager;
    std::shared_ptr<Ombrevale::Lite::Utils::ISaveSystem> _saveSystem;
};
