#pragma once
// The project's dependency-injection context: an engine service holding the project
// container, which lives across scene loads, and the containers of the loaded scenes.
//
// Boot makes it before the first scene loads and fills it once from the installer names of
// the project settings:
//
//   platform::ProjectContext::Current().Install(settings.installers);
//
// From then on, for every scene the scene manager builds (sceneObjectsBuilt, before any
// creation step of its objects), it makes the scene's context (a child container filled
// from the scene's installers) and injects every component of the scene that declares
// injection points, in object creation order. Objects instantiated later from templates
// are injected from the container of the scene they land in as soon as they are built;
// others can be injected on request (InjectGameObject). Injection failures are logged.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/di/DiContainer.h"
#include "platform/di/SceneContext.h"

namespace platform {

class Scene;
class SceneObject;

class ProjectContext final : public EngineService {
public:
    explicit ProjectContext(Engine& engine);
    ~ProjectContext() override;
    ProjectContext(const ProjectContext&) = delete;
    ProjectContext& operator=(const ProjectContext&) = delete;

    // The current engine's project context (made on first use).
    static ProjectContext& Current();

    DiContainer& Container() { return _container; }

    // Runs the named installers on the project container. Only the first call installs;
    // a later one logs a warning and changes nothing.
    void Install(const std::vector<std::string>& installerNames);
    bool Installed() const { return _installed; }

    // The context of a loaded scene; nullptr when it has none.
    SceneContext* ContextFor(const Scene& scene);
    // The container an object of this scene is injected from: the scene's, else the
    // project container.
    DiContainer& ContainerFor(const Scene* scene);
    void InjectGameObject(SceneObject& object);

    // Makes the context of a scene and injects its objects. The scene manager's
    // sceneObjectsBuilt runs it; scenes made in code may call it themselves.
    SceneContext& BuildSceneContext(Scene& scene);

private:
    void DropSceneContext(Scene& scene);
    void OnObjectsBuilt(SceneObject& root);

    Engine* _engine;
    DiContainer _container;
    bool _installed = false;
    std::vector<std::unique_ptr<SceneContext>> _scenes;
    Notification<Scene&>::Token _builtToken = 0;
    Notification<Scene&>::Token _unloadingToken = 0;
    std::uint64_t _templatesToken = 0;
};

}  // namespace platform
