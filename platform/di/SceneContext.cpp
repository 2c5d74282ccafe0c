/*
 * Builds a scene's container on top of the project container, and passes lookups and injection
 * requests on to the current engine's project context, which owns the scene contexts.
 */
#include "platform/di/SceneContext.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/di/ProjectContext.h"

namespace platform {

SceneContext::SceneContext(DiContainer& projectContainer, platform::Scene& scene)
    : _container(&projectContainer, &scene), _scene(&scene) {}

SceneContext* SceneContext::For(const platform::Scene& scene) {
    if (!Engine::HasCurrent()) return nullptr;
    // This lookup can come back null, unlike ProjectContext::Current, which makes the service on
    // first use.
    ProjectContext* project = Engine::Current().FindService<ProjectContext>();
    return project == nullptr ? nullptr : project->ContextFor(scene);
}

void SceneContext::InjectGameObject(SceneObject& object) {
    ProjectContext::Current().InjectGameObject(object);
}

}  // namespace platform
