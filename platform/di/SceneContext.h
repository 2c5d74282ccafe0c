#pragma once
// A loaded scene's container: a child of the project container, filled from the installers
// that the scene's context lists (Scene::contextInstallers). The project context makes one
// for each scene when its objects have been built and drops it when the scene unloads.
//
//   if (auto* ctx = platform::SceneContext::For(scene)) ctx->Container().Resolve<ISceneLoader>();
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/di/DiContainer.h"

namespace platform {

class Scene;
class SceneObject;

class SceneContext {
public:
    SceneContext(DiContainer& projectContainer, platform::Scene& scene);
    SceneContext(const SceneContext&) = delete;
    SceneContext& operator=(const SceneContext&) = delete;

    DiContainer& Container() { return _container; }
    // The scene, or nullptr once it is gone.
    platform::Scene* Scene() const { return _scene.Get(); }

    // The context of a loaded scene of the current engine; nullptr when it has none (no
    // project context, a scene made in code, the scene that survives loads).
    static SceneContext* For(const platform::Scene& scene);
    // Injects an object made after its scene's injection (and its children) from the
    // container of the scene it is in, or the project container for objects without one.
    static void InjectGameObject(SceneObject& object);

private:
    DiContainer _container;
    Ref<platform::Scene> _scene;
};

}  // namespace platform
