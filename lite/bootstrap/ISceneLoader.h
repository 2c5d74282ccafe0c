#pragma once
// What the boot scene's subscribers see of the scene loader: the stream of load-started
// events. Each event carries the pending load of the main scene, held back from
// activation, and the shortest wait after the event before a subscriber should let it
// activate. The loader never lets the scene activate itself: some subscriber must set
// `sceneLoader->allowSceneActivation`, or the boot scene stays.
//
// The stream replays nothing; subscribers run inside the publication, in subscription
// order. `sceneLoader` is null when the load could not be started (logged by the scene
// manager).
#include <memory>

#include "platform/core/SceneManager.h"
#include "platform/rx/Stream.h"

namespace Ombrevale::Lite::Utils {

struct SceneLoadStarted {
    std::shared_ptr<platform::AsyncOperation> sceneLoader;
    float minimumWaitTimeToActivate = 0.0f;
};

class ISceneLoader {
public:
    virtual ~ISceneLoader() = default;
    virtual platform::rx::Stream<SceneLoadStarted> OnSceneLoadStarted() const = 0;
};

}  // namespace Ombrevale::Lite::Utils
