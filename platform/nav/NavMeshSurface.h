#pragma once
// Marks the level root whose NavGround and NavMeshObstacleVolume boxes make the navmesh.
//
// When the surface becomes live (the level is instantiated or its scene activates) it
// builds the navmesh from every enabled marker below its object whose object is active in
// the level's hierarchy, and hands it to the engine's NavWorld; agents on it start moving.
// When it stops being live its navmesh is dropped. `BuildNavMesh()` rebuilds on demand
// (after moving obstacles, say). One surface is in use at a time: a newer one replaces
// the navmesh of an older one. Build failures are logged ("NavMeshSurface '<name>': navmesh
// not built (<reason>)") and leave no navmesh; HasNavMesh() and BuildError() tell the owner of
// the level, which cannot be played without one.
//
// Baked navmesh: `bakedNavMesh` names a file (relative to the assets folder) made by
// grower_navbake from this level (NavMeshBake). When set, the surface still gathers its boxes,
// and uses the file's mesh only when the file was made from exactly these boxes and settings;
// that mesh is the one the build would make. Otherwise it builds as without the file, after a
// warning that names the file and why ("NavMeshSurface '<name>': baked navmesh <file> not used
// (<reason>); building it", the reasons of NavMeshBake).
#include <string>

#include "platform/core/Component.h"
#include "platform/nav/NavMeshBuilder.h"

namespace platform {

template <class T>
class Fields;

class NavMeshSurface final : public Component {
public:
    const NavMeshBuildSettings& Settings() const { return _settings; }
    void SetSettings(const NavMeshBuildSettings& s) { _settings = s; }

    // The baked navmesh file, relative to the assets folder; empty for none.
    const std::string& BakedNavMesh() const { return _bakedNavMesh; }
    void SetBakedNavMesh(const std::string& path) { _bakedNavMesh = path; }

    // Returns true when a navmesh was built (or read from the baked file) and is now in use.
    bool BuildNavMesh();
    // True when the navmesh in use came from the baked file.
    bool NavMeshWasBaked() const { return _wasBaked; }
    // Adds the boxes the navmesh is made from (the enabled markers below this object, active
    // within it) to `builder`, in the order a build adds them.
    void CollectGeometry(NavMeshBuilder& builder) const;
    // True from a successful build until the surface stops being live or a build fails.
    bool HasNavMesh() const { return _hasNavMesh; }
    // Why the last build failed; empty after a successful one (or before any).
    const std::string& BuildError() const { return _buildError; }

    static void Reflect(Fields<NavMeshSurface>& f);

private:
    void OnEnable() override;
    void OnDisable() override;

    NavMeshBuildSettings _settings;
    std::string _bakedNavMesh;
    bool _hasNavMesh = false;
    bool _wasBaked = false;
    std::string _buildError;
};

}  // namespace platform
