#include "platform/nav/NavMeshSurface.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavBoxes.h"
#include "platform/nav/NavWorld.h"

GROWER_REGISTER_TYPE_AS(platform::NavMeshSurface, "NavMeshSurface")

namespace platform {

void NavMeshSurface::Reflect(Fields<NavMeshSurface>& f) { f.Field("settings", &NavMeshSurface::_settings); }

namespace {

// Active within the surface's hierarchy: this object and each parent up to the surface
// are active themselves. (During the level's activation the children are not yet marked
// active in the hierarchy, so the flags are read directly.)
bool ActiveBelow(const SceneObject& object, const SceneObject& root) {
    for (const SceneObject* o = &object; o != nullptr;) {
        if (!o->ActiveSelf()) return false;
        if (o == &root) return true;
        const Transform* p = o->Transform().Parent();
        o = p ? &p->SceneObject() : nullptr;
    }
    return true;
}

}  // namespace

bool NavMeshSurface::BuildNavMesh() {
    std::vector<NavBox*> boxes;
    SceneObject().GetComponentsInChildren<NavBox>(boxes, true);
    NavMeshBuilder builder;
    for (NavBox* box : boxes) {
        if (!box->Enabled() || !ActiveBelow(box->SceneObject(), SceneObject())) continue;
        const bool blocking = dynamic_cast<NavMeshObstacleVolume*>(box) != nullptr;
        builder.AddBox(box->Transform().LocalToWorldMatrix(), box->Center(), box->size(), blocking);
    }
    std::string error;
    NavMeshPtr mesh = builder.Build(_settings, error);
    NavWorld& world = Engine::Current().Service<NavWorld>();
    if (!mesh) {
        Log::Error("NavMeshSurface '" + SceneObject().name + "': navmesh not built (" + error + ")");
        world.ClearNavMesh(this);
        _hasNavMesh = false;
        _buildError = error.empty() ? "no reason given" : error;
        return false;
    }
    world.SetNavMesh(std::move(mesh), builder.BoundsMin(), builder.BoundsMax(), this);
    _hasNavMesh = true;
    _buildError.clear();
    return true;
}

void NavMeshSurface::OnEnable() { BuildNavMesh(); }

void NavMeshSurface::OnDisable() {
    _hasNavMesh = false;
    if (auto* world = Engine::Current().FindService<NavWorld>()) world->ClearNavMesh(this);
}

}  // namespace platform
