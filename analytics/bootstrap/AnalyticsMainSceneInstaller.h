#pragma once
// The boot scene's analytics binding: AnalyticsInitializer -> the component found in the
// container's scene (inactive objects included). Install it in the scene context of the
// boot scene, beside the scene loader. Registered by name as "AnalyticsMainSceneInstaller".
#include "platform/di/Installer.h"

namespace Ombrevale::Analytics::Bootstrap {

class AnalyticsMainSceneInstaller : public platform::Installer {
public:
    void InstallBindings(platform::DiContainer& container) override;
};

}  // namespace Ombrevale::Analytics::Bootstrap
