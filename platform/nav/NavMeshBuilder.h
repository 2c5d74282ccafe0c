#pragma once
// Builds a single-tile Detour navmesh from triangles with Recast.
//
// Input triangles come in two kinds: ground (walkable where the slope allows) and
// blocking (solid, never walkable). The result is owned by a NavMeshPtr and released with
// Detour's allocator. Failures (nothing walkable, a Recast step failing, triangles spanning
// more than MaxCellsPerSide cells on a side: "the boxes span <x> x <z> m, more than 4096
// cells a side") return an empty pointer and a reason in `error`.
//
// Build is BuildTileData (Recast's work, the costly part, ending in Detour's tile data)
// followed by MeshFromTileData (Detour links the tile up); the tile data alone is what a
// baked navmesh file keeps (NavMeshBake), so that a mesh made from a file is the mesh Build
// makes from the same input. The input (Vertices, Triangles, Blocking) is what such a file
// is keyed by, with the settings and `revision`.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"

class dtNavMesh;

namespace platform {

template <class T>
class Fields;

struct NavMeshBuildSettings {
    float cellSize = 0.2f;        // horizontal voxel size, world units
    float cellHeight = 0.1f;      // vertical voxel size, world units
    float agentRadius = 0.5f;     // walls and obstacles are kept this far from the mesh
    float agentHeight = 2.0f;     // minimum headroom
    float agentMaxClimb = 0.4f;   // largest step an agent walks up
    float agentMaxSlope = 45.0f;  // steepest walkable slope, degrees

    static void Reflect(Fields<NavMeshBuildSettings>& f);
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

struct NavTileDataDeleter {
    void operator()(unsigned char* data) const;
};
// One tile of Detour navmesh data (allocated with Detour's allocator) and the bounds of the
// polygon mesh it was made from.
struct NavTileData {
    std::unique_ptr<unsigned char, NavTileDataDeleter> data;
    int size = 0;
    Vector3 boundsMin{0, 0, 0};
    Vector3 boundsMax{0, 0, 0};
};

class NavMeshBuilder {
public:
    // 819 m at the default cell size; a heightfield this size takes tens of megabytes.
    static constexpr int maxCellsPerSide = 4096;
    // Raised whenever Build makes a different mesh from the same input and settings (its
    // fixed Recast parameters or steps change), so that meshes baked before are not used.
    static constexpr int revision = 1;
    // Appends the 12 triangles of a box (local centre and size, then `toWorld`) with
    // outward-facing winding.
    void AddBox(const glm::mat4& toWorld, const Vector3& center, const Vector3& size, bool blocking);
    // Appends one triangle (any winding; blocking triangles never become walkable).
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, bool blocking);
    int TriangleCount() const { return static_cast<int>(_tris.size() / 3); }
    void Clear();

    NavMeshPtr Build(const NavMeshBuildSettings& settings, std::string& error) const;
    // Recast's part of Build: the tile data, or no data and a reason in `error`. Leaves
    // BoundsMin/BoundsMax as they were (the tile carries its own).
    NavTileData BuildTileData(const NavMeshBuildSettings& settings, std::string& error) const;
    // A navmesh of the one tile; it owns the data from then on. Detour checks only the
    // tile's magic number and version here: data from outside is checked first (NavMeshBake).
    static NavMeshPtr MeshFromTileData(NavTileData&& tile, std::string& error);

    // The input so far: three coordinates per vertex, three vertex indices per triangle,
    // one flag per triangle (1 for blocking).
    const std::vector<float>& Vertices() const { return _verts; }
    const std::vector<int>& Triangles() const { return _tris; }
    const std::vector<unsigned char>& Blocking() const { return _blocking; }

    // The bounds of the last successful build (world units).
    Vector3 BoundsMin() const { return _boundsMin; }
    Vector3 BoundsMax() const { return _boundsMax; }

private:
    int AddVertex(const Vector3& v);

    std::vector<float> _verts;
    std::vector<int> _tris;
    std::vector<unsigned char> _blocking;
    mutable Vector3 _boundsMin{0, 0, 0};
    mutable Vector3 _boundsMax{0, 0, 0};
};

}  // namespace platform
