#pragma once
// Registers the analytics services with a container, registered by name as
// "AnalyticsInstaller". Bindings, in order: AnalyticsSettings (AnalyticsSettings::Instance()
// as it is when the installer runs), the four service wrappers as single instances, and
// AnalyticsManager as a single instance built by constructor injection. Install it in the
// project context so that the boot scene and the main scene share the one manager.
//
// It lives beside the wrappers because it names them; the analytics package itself knows
// only their interfaces.
#include "platform/di/Installer.h"

namespace Ombrevale::Analytics {

class AnalyticsInstaller final : public platform::Installer {
public:
    void InstallBindings(platform::DiContainer& container) override;
};

}  // namespace Ombrevale::Analytics
