#include "platform/nav/NavMeshSurface.h"

#include "platform/assets/SceneReader.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavBoxes.h"
#include "platform/nav/NavMeshBake.h"
#include "platform/nav/NavWorld.h"

GROWER_REGISTER_TYPE_AS(platform::NavMeshSurface, "NavMeshSurface")

namespace platform {

void NavMeshSurface::Reflect(Fields<NavMeshSurface>& f) {
    f.Field("settings", &NavMeshSurface::_settings);
    f.Field("bakedNavMesh", &NavMeshSurface::_bakedNavMesh);
}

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

void NavMeshSurface::CollectGeometry(NavMeshBuilder& builder) const {
    std::vector<NavBox*> boxes;
    SceneObject().GetComponentsInChildren<NavBox>(boxes, true);
    for (NavBox* box : boxes) {
        if (!box->Enabled() || !ActiveBelow(box->SceneObject(), SceneObject())) continue;
        const bool blocking = dynamic_cast<NavMeshObstacleVolume*>(box) != nullptr;
        builder.AddBox(box->Transform().LocalToWorldMatrix(), box->Center(), box->size(), blocking);
    }
}

bool NavMeshSurface::BuildNavMesh() {
    NavMeshBuilder builder;
    CollectGeometry(builder);
    NavWorld& world = Engine::Current().Service<NavWorld>();
    std::string error;
    NavMeshPtr mesh;
    Vector3 boundsMin, boundsMax;
    _wasBaked = false;
    // The baked file only saves Recast's work; the boxes are always read, so that a file made
    // from other boxes or settings is never used.
    if (!_bakedNavMesh.empty()) {
        const std::string file = SceneReader::AssetFile(_bakedNavMesh);
        std::string why;
        NavTileData tile = NavMeshBake::Load(file, NavMeshBake::KeyOf(builder, _settings), why);
        if (tile.data) {
            boundsMin = tile.boundsMin;
            boundsMax = tile.boundsMax;
            mesh = NavMeshBuilder::MeshFromTileData(std::move(tile), why);
        }
        if (mesh)
            _wasBaked = true;
        else
            Log::Warning("NavMeshSurface '" + SceneObject().name + "': baked navmesh " + file +
                         " not used (" + why + "); building it");
    }
    if (!mesh) {
        mesh = builder.Build(_settings, error);
        boundsMin = builder.BoundsMin();
        boundsMax = builder.BoundsMax();
    }
    if (!mesh) {
        Log::Error("NavMeshSurface '" + SceneObject().name + "': navmesh not built (" + error + ")");
        world.ClearNavMesh(this);
        _hasNavMesh = false;
        _buildError = error.empty() ? "no reason given" : error;
        return false;
    }
    world.SetNavMesh(std::move(mesh), boundsMin, boundsMax, this);
    _hasNavMesh = true;
    _buildError.clear();
    return true;
}

void NavMeshSurface::OnEnable() { BuildNavMesh(); }

void NavMeshSurface::OnDisable() {
    _hasNavMesh = false;
    _wasBaked = false;
    if (auto* world = Engine::Current().FindService<NavWorld>()) world->ClearNavMesh(this);
}

}  // namespace platform
