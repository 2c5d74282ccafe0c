#pragma once
// Loads the game's save store when the boot starts loading the main scene: on its first
// frame it subscribes to the scene loader's load-started stream and, for each event,
// calls InitSaveData on the injected save store (the store logs whether the data is valid;
// that flag is not used here). Both dependencies are injected: `_saveSystem`, `_sceneLoader`.
#include <memory>

#include "lite/bootstrap/ISceneLoader.h"
#include "lite/utils/ISaveSystem.h"
#include "platform/core/Component.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

namespace Ombrevale::Lite::Utils {

class GameInitializer : public platform::Component {
public:
    static void Reflect(platform::Fields<GameInitializer>& f);

protected:
    void OnFirstFrame() override;

private:
    std::shared_ptr<ISaveSystem> _saveSystem;
    std::shared_ptr<ISceneLoader> _sceneLoader;
};

}  // namespace Ombrevale::Lite::Utils
