#include "lite/bootstrap/GameInitializer.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Log.h"

GROWER_REGISTER_TYPE_AS(Ombrevale::Lite::Utils::GameInitializer, "GameInitializer");

namespace Ombrevale::Lite::Utils {

void GameInitializer::Reflect(platform::Fields<GameInitializer>& f) {
    f.Inject("_saveSystem", &GameInitializer::_saveSystem);
    f.Inject("_sceneLoader", &GameInitializer::_sceneLoader);
}

void GameInitializer::OnFirstFrame() {
    if (!_sceneLoader || !_saveSystem) {
        platform::Log::Error("OMBREVALE LITE: GameInitializer on '" + SceneObject().name +
                             "' has no scene loader or save system; the save data will not be loaded");
        return;
    }
    // Never disposed; the store is owned by the container and outlives this component, and
    // the event holds no reference to it.
    _sceneLoader->OnSceneLoadStarted().Subscribe([store = _saveSystem](const SceneLoadStarted&) {
        bool saveDataValid = false;
        store->InitSaveData(saveDataValid);
    });
}

}  // namespace Ombrevale::Lite::Utils
