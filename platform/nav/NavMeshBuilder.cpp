/*
 * Gathers triangles and boxes, then has Recast turn them into walkable polygons and Detour pack
 * these into a single tile. The Add methods fill three arrays that belong together: coordinates,
 * three vertex numbers per triangle, and one blocking flag per triangle. BuildTileData reads them
 * without changing them, so the same input can be built again with other settings. Build goes on
 * to make a mesh through MeshFromTileData, which also accepts a tile obtained elsewhere. Failures
 * come back as an empty result with the reason in error.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <cmath>

#include "platform/assets/Reflect.h"

namespace platform {

// A setting added here that affects the mesh also belongs in NavMeshBake::KeyOf, or baked files
// would not notice its changes.
void NavMeshBuildSettings::Reflect(Fields<NavMeshBuildSettings>& f) {
    f.Field("cellSize", &NavMeshBuildSettings::cellSize);
    f.Field("cellHeight", &NavMeshBuildSettings::cellHeight);
    f.Field("agentRadius", &NavMeshBuildSettings::agentRadius);
    f.Field("agentHeight", &NavMeshBuildSettings::agentHeight);
    f.Field("agentMaxClimb", &NavMeshBuildSettings::agentMaxClimb);
    f.Field("agentMaxSlope", &NavMeshBuildSettings::agentMaxSlope);
}

// Also frees the tile data the mesh took over in MeshFromTileData.
void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

// Tile data comes from Detour's allocator, both from dtCreateNavMeshData and from
// NavMeshBake::Decode, so it must go back through dtFree.
void NavTileDataDeleter::operator()(unsigned char* data) const { dtFree(data); }

namespace {

// Owners for Recast's intermediate results.
template <class T, void (*Free)(T*)>
struct RcPtr {
    // Null when the allocation failed. The operators do not test for that, so BuildTileData checks
    // every p before using them.
    T* p;
    explicit RcPtr(T* ptr) : p(ptr) {}
    ~RcPtr() { Free(p); }
    RcPtr(const RcPtr&) = delete;
    RcPtr& operator=(const RcPtr&) = delete;
    T& operator*() const { return *p; }
    T* operator->() const { return p; }
};

}  // namespace

// Returns the count before the push: with 9 floats stored the new vertex is number 3. Equal points
// are not merged.
int NavMeshBuilder::AddVertex(const Vector3& v) {
    const int index = static_cast<int>(_verts.size() / 3);
    _verts.push_back(v.x);
    _verts.push_back(v.y);
    _verts.push_back(v.z);
    return index;
}

// Keeps one _blocking entry per three _tris entries; BuildTileData finds triangle t at _tris[t *
// 3] and _blocking[t].
void NavMeshBuilder::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, bool blocking) {
    _tris.push_back(AddVertex(a));
    _tris.push_back(AddVertex(b));
    _tris.push_back(AddVertex(c));
    _blocking.push_back(blocking ? 1 : 0);
}

void NavMeshBuilder::AddBox(const glm::mat4& toWorld, const Vector3& center, const Vector3& size,
                            bool blocking) {
    const Vector3 h = size * 0.5f;
    Vector3 corner[8];
    // Bits 0, 1 and 2 of i choose the positive side in x, y and z: corner 5 is +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const Vector3 local =
            center + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        corner[i] = Vector3(toWorld * glm::vec4(local, 1.0f));
    }
    const Vector3 mid = Vector3(toWorld * glm::vec4(center, 1.0f));
    // Faces as corner quads; the winding is fixed below so that each normal (in the
    // builder's sense, cross(b - a, c - a)) points away from the box centre.
    static constexpr int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    // Corners next to each other in a row differ in one bit, so each row goes round its face and
    // does not cross over.
    for (const auto& f : faces) {
        const Vector3 q[4] = {corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]]};
        const Vector3 faceMid = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
        const Vector3 n = glm::cross(q[1] - q[0], q[2] - q[0]);
        // Recast only accepts ground whose normal points up, so a box's top must face outward. For
        // an untransformed box of size 2, the first face has normal (0, 0, 4) and lies at z = -1
        // from the centre; the dot product is -4 and it is turned round. Testing in world space
        // also handles transforms that mirror.
        const bool outward = glm::dot(n, faceMid - mid) >= 0.0f;
        if (outward) {
            AddTriangle(q[0], q[1], q[2], blocking);
            AddTriangle(q[0], q[2], q[3], blocking);
        } else {
            // Swapping the last two corners of each triangle reverses its winding; the quad is
            // still split from q[0] to q[2].
            AddTriangle(q[0], q[2], q[1], blocking);
            AddTriangle(q[0], q[3], q[2], blocking);
        }
    }
}

// The arrays index each other and must be emptied together. The bounds of the last successful
// Build stay.
void NavMeshBuilder::Clear() {
    _verts.clear();
    _tris.clear();
    _blocking.clear();
}

NavMeshPtr NavMeshBuilder::Build(const NavMeshBuildSettings& settings, std::string& error) const {
    NavTileData tile = BuildTileData(settings, error);
    if (!tile.data) return nullptr;
    // Read before the tile is given away, and stored in the members only once the mesh exists, so
    // a failed build leaves the earlier bounds alone.
    const Vector3 boundsMin = tile.boundsMin;
    const Vector3 boundsMax = tile.boundsMax;
    NavMeshPtr mesh = MeshFromTileData(std::move(tile), error);
    if (!mesh) return nullptr;
    _boundsMin = boundsMin;
    _boundsMax = boundsMax;
    return mesh;
}

NavMeshPtr NavMeshBuilder::MeshFromTileData(NavTileData&& tile, std::string& error) {
    NavMeshPtr mesh(dtAllocNavMesh());
    // The tile must hold data, as init reads its header. DT_TILE_FREE_DATA makes the mesh the
    // owner only on success; on failure the caller's tile still holds the data and frees it.
    if (!mesh || dtStatusFailed(mesh->init(tile.data.get(), tile.size, DT_TILE_FREE_DATA))) {
        error = "navmesh could not be initialised";
        return nullptr;
    }
    // The mesh frees the data from now on.
    tile.data.release();
    return mesh;
}

NavTileData NavMeshBuilder::BuildTileData(const NavMeshBuildSettings& s, std::string& error) const {
    if (_tris.empty()) {
        error = "no ground";
        return {};
    }
    // Written as negated comparisons so that NaN in the cell sizes or the height is refused as
    // well. A radius of zero is allowed.
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(s.agentHeight > 0.0f) || s.agentRadius < 0.0f) {
        error = "invalid build settings";
        return {};
    }
    rcContext ctx(false);
    const int nverts = static_cast<int>(_verts.size() / 3);
    const int ntris = TriangleCount();

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the agent is never treated as smaller
    // or more able than asked. With cells 0.2 high, a height of 1.9 becomes 10 cells and a climb
    // of 0.5 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas count grid cells, so these 64 and 400 cells cover more ground when cellSize grows.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    // Zero turns off height sampling inside polygons. A cellSize of 0.1 gives 0.6 and so zero,
    // while 0.25 gives 1.5.
    cfg.detailSampleDist = 6.0f * cfg.cs < 0.9f ? 0.0f : 6.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(_verts.data(), nverts, cfg.bmin, cfg.bmax);
    // The heightfield's memory grows with the area of the bounds: one box far away would make
    // it gigabytes (and the cell counts overflow an int further out).
    const double cellsX = (static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs;
    const double cellsZ = (static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs;
    // Must come before rcCalcGridSize, which converts the same quotients to int. Height only has
    // to be finite, as it adds no columns to the grid.
    if (!(cellsX <= maxCellsPerSide) || !(cellsZ <= maxCellsPerSide) ||
        !std::isfinite(cfg.bmax[1] - cfg.bmin[1])) {
        error = "the boxes span " + std::to_string(static_cast<long long>(cellsX * cfg.cs)) + " x " +
                std::to_string(static_cast<long long>(cellsZ * cfg.cs)) + " m, more than " +
                std::to_string(maxCellsPerSide) + " cells a side";
        return {};
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // Walkable ground where the slope allows; blocking triangles stay unwalkable and so
    // turn whatever they overlap into solid.
    std::vector<unsigned char> areas(ntris, RC_NULL_AREA);
    // Blocking triangles are left out here because rcMarkWalkableTriangles judges by slope alone
    // and would mark their flat tops as ground.
    std::vector<int> groundTris;
    groundTris.reserve(_tris.size());
    for (int t = 0; t < ntris; ++t)
        if (!_blocking[t]) groundTris.insert(groundTris.end(), &_tris[t * 3], &_tris[t * 3] + 3);
    std::vector<unsigned char> groundAreas(groundTris.size() / 3, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, _verts.data(), nverts, groundTris.data(),
                            static_cast<int>(groundAreas.size()), groundAreas.data());
    // g advances on ground triangles only. With ground, blocking, ground, results 0 and 1 go to
    // triangles 0 and 2.
    for (int t = 0, g = 0; t < ntris; ++t)
        if (!_blocking[t]) areas[t] = groundAreas[g++];

    // The owners free whatever was allocated on every return below.
    RcPtr<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
    RcPtr<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    RcPtr<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    RcPtr<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    RcPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!hf.p || !chf.p || !cset.p || !pmesh.p || !dmesh.p) {
        error = "out of memory";
        return {};
    }
    if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
        !rcRasterizeTriangles(&ctx, _verts.data(), nverts, _tris.data(), areas.data(), ntris, *hf,
                              cfg.walkableClimb)) {
        error = "rasterisation failed";
        return {};
    }
    // This filter can make spans walkable, while the next two only take that away, so it has to
    // run first.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    // Each step reads what the one before it made, and the chain stops at the first failure.
    // Eroding before the regions are built keeps polygon edges an agent radius away from walls;
    // the distance field must exist before rcBuildRegions.
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) ||
        !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "polygon mesh build failed";
        return {};
    }
    if (pmesh->npolys == 0) {
        error = "no walkable ground";
        return {};
    }
    // Recast uses 0xffff as its "no vertex" mark, so 65534 vertices is the most that fits.
    if (pmesh->nverts >= 0xffff) {
        error = "too many vertices for one tile";
        return {};
    }
    // Detour's default query filter skips polygons whose flags are zero, so walkable ones need a
    // bit set.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    // Zeroed, so there are no off-mesh connections and the tile sits at position 0, 0, which
    // CheckTile demands. The pointers are only borrowed: pmesh and dmesh must live until
    // dtCreateNavMeshData has copied from them.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour wants these in world units, not the cell counts kept in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    // The polygon vertices are stored as cell steps from pmesh->bmin, so these bounds must come
    // from the same mesh.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        error = "navmesh data could not be made";
        return {};
    }
    NavTileData tile;
    // Owned from here on, so the data is freed if the tile is dropped without becoming a mesh.
    tile.data.reset(data);
    tile.size = dataSize;
    tile.boundsMin = Vector3(pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]);
    tile.boundsMax = Vector3(pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]);
    return tile;
}

}  // namespace platform
