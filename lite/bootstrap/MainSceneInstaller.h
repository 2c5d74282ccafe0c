#pragma once
// The boot scene's binding of its scene loader: ISceneLoader -> the SceneLoader component
// found in the container's scene (inactive objects included). Install it in the scene
// context of the scene that holds the loader. Registered by name as "MainSceneInstaller".
#include "platform/di/Installer.h"

namespace Ombrevale::Lite::Utils {

class MainSceneInstaller : public platform::Installer {
public:
    void InstallBindings(platform::DiContainer& container) override;
};

}  // namespace Ombrevale::Lite::Utils
