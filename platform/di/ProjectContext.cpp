/*
 * Ties dependency injection to the life of scenes. The constructor joins three notifications: a
 * built scene gets its context and has its components injected, an unloading scene loses its
 * context, and objects built from templates are injected on their own. ContainerFor picks the
 * container for that last case. Scene contexts are made on top of _container and owned by _scenes.
 */
#include "platform/di/ProjectContext.h"

#include <algorithm>

#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/di/InstallerRegistry.h"

namespace platform {

ProjectContext::ProjectContext(Engine& engine) : _engine(&engine) {
    _builtToken = engine.Scenes().sceneObjectsBuilt.Join([this](Scene& scene) { BuildSceneContext(scene); });
    _unloadingToken = engine.Scenes().sceneUnloading.Join([this](Scene& scene) { DropSceneContext(scene); });
    _templatesToken = Templates::ObjectsBuilt().Join([this](SceneObject& root) { OnObjectsBuilt(root); });
}

// The three handlers capture this, so they have to be removed before the object goes.
ProjectContext::~ProjectContext() {
    _engine->Scenes().sceneObjectsBuilt.Leave(_builtToken);
    _engine->Scenes().sceneUnloading.Leave(_unloadingToken);
    Templates::ObjectsBuilt().Leave(_templatesToken);
}

ProjectContext& ProjectContext::Current() { return Engine::Current().Service<ProjectContext>(); }

void ProjectContext::Install(const std::vector<std::string>& installerNames) {
    if (_installed) {
        Log::Warning("The project context is already installed; its installers run only once");
        return;
    }
    // Set before the installers run, so that a nested call from one of them is turned away too.
    _installed = true;
    InstallerRegistry::Install(installerNames, _container);
}

SceneContext* ProjectContext::ContextFor(const Scene& scene) {
    for (const auto& ctx : _scenes)
        if (ctx->Scene() == &scene) return ctx.get();
    return nullptr;
}

DiContainer& ProjectContext::ContainerFor(const Scene* scene) {
    if (scene != nullptr)
        if (SceneContext* ctx = ContextFor(*scene)) return ctx->Container();
    return _container;
}

void ProjectContext::InjectGameObject(SceneObject& object) {
    ContainerFor(object.Scene()).InjectGameObject(object);
}

SceneContext& ProjectContext::BuildSceneContext(Scene& scene) {
    // A scene built a second time replaces its context, so ContextFor has at most one to find per
    // scene.
    DropSceneContext(scene);
    _scenes.push_back(std::make_unique<SceneContext>(_container, scene));
    SceneContext& ctx = *_scenes.back();
    // The context is already in _scenes, so ContextFor finds it while installers and Construct
    // calls run. The installers come before the loop because injection needs their bindings.
    InstallerRegistry::Install(scene.contextInstallers, ctx.Container());
    // Objects made by an injected component's Construct join the list: index, not iterator.
    for (std::size_t i = 0; i < scene.Objects().size(); ++i) {
        SceneObject& object = *scene.Objects()[i];
        for (std::size_t k = 0; k < object.Components().size(); ++k)
            ctx.Container().Inject(*object.Components()[k]);
    }
    return ctx;
}

void ProjectContext::DropSceneContext(Scene& scene) {
    _scenes.erase(std::remove_if(_scenes.begin(), _scenes.end(),
                                 [&scene](const auto& ctx) {
                                     // A null scene is one that is already gone; its context is
                                     // swept out along with the requested one.
                                     return ctx->Scene() == nullptr || ctx->Scene() == &scene;
                                 }),
                  _scenes.end());
}

void ProjectContext::OnObjectsBuilt(SceneObject& root) {
    // Objects built while their scene is still being read are injected with the scene.
    Scene* scene = root.Scene();
    // An object without a scene passes this test and is injected from the project container.
    if (scene != nullptr && !scene->IsLoaded()) return;
    InjectGameObject(root);
}

}  // namespace platform
