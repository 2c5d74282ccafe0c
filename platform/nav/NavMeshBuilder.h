#pragma once
// Builds a single-tile Detour navmesh from triangles with Recast.
//
// Input triangles come in two kinds: ground (walkable where the slope allows) and
// blocking (solid, never walkable). The result is owned by a NavMeshPtr and released with
// Detour's allocator. Failures (nothing walkable, a Recast step failing, triangles spanning
// more than MaxCellsPerSide cells on a side: "the boxes span <x> x <z> m, more than 4096
// cells a side") return an empty pointer and a reason in `error`.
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

class NavMeshBuilder {
public:
    // 819 m at the default cell size; a heightfield this size takes tens of megabytes.
    static constexpr int maxCellsPerSide = 4096;
    // Appends the 12 triangles of a box (local centre and size, then `toWorld`) with
    // outward-facing winding.
    void AddBox(const glm::mat4& toWorld, const Vector3& center, const Vector3& size, bool blocking);
    // Appends one triangle (any winding; blocking triangles never become walkable).
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, bool blocking);
    int TriangleCount() const { return static_cast<int>(_tris.size() / 3); }
    void Clear();

    NavMeshPtr Build(const NavMeshBuildSettings& settings, std::string& error) const;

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
