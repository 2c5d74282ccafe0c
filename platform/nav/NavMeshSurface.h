#pragma once
// Marks the level root whose NavGround and NavMeshObstacleVolume boxes make the navmesh.
//
// When the surface becomes live (the level is instantiated or its scene activates) it
// builds the navmesh from every enabled marker below its object whose object is active in
// the level's hierarchy, and hands it to the engine's NavWorld; agents on it start moving.
// When it stops being live its navmesh is dropped. `BuildNavMesh()` rebuilds on demand
// (after moving obstacles, say). One surface is in use at a time: a newer one replaces
// the navmesh of an older one. Build failures are logged and leave no navmesh.
#include "platform/core/Component.h"
#include "platform/nav/NavMeshBuilder.h"

namespace platform {

template <class T>
class Fields;

class NavMeshSurface final : public Component {
public:
    const NavMeshBuildSettings& Settings() const { return _settings; }
    void SetSettings(const NavMeshBuildSettings& s) { _settings = s; }

    // Returns true when a navmesh was built and is now in use.
    bool BuildNavMesh();

    static void Reflect(Fields<NavMeshSurface>& f);

private:
    void OnEnable() override;
    void OnDisable() override;

    NavMeshBuildSettings _settings;
};

}  // namespace platform
