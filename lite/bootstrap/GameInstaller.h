#pragma once
// The project-wide bindings of the game, installed in the project context so that both the
// boot scene and the main scene see them, in this order:
//   ISaveSystem        -> a SaveSystemJson("SaveData", cooldown on, 1.0 s, hashing on)
//   rx::IMessageBroker -> the process-wide default message broker
//   HapticManager      -> a HapticManager with haptics on and its own native implementation
// Registered by name as "GameInstaller".
#include "platform/di/Installer.h"

namespace Ombrevale::Lite::Utils {

class GameInstaller : public platform::Installer {
public:
    static constexpr const char* saveFileName = "SaveData";
    static constexpr float saveCooldownFrequency = 1.0f;

    void InstallBindings(platform::DiContainer& container) override;
};

}  // namespace Ombrevale::Lite::Utils
