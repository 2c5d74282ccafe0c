// Baked navmesh files. The first byte's lowest bit picks what the rest is ('0' or '1'):
//   0: a whole file, read against a fixed key: refused with a reason, never used unchecked;
//   1: a file whose tile data (bytes 72 to 32 before the end, or all of it when shorter) is
//      signed again with that key, as a crafted file would be, so that the fuzzer reaches the
//      check of the tile's own structure; data that passes it becomes a navmesh, which is
//      then queried (nearest polygon, path, straight path, ray).
// Nothing may crash, hang or read out of bounds.
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/nav/NavMeshBake.h"
#include "platform/nav/NavMeshBuilder.h"

namespace {

void Query(const dtNavMesh& mesh, const platform::Vector3& lo, const platform::Vector3& hi) {
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (query == nullptr) return;
    if (dtStatusSucceed(query->init(&mesh, 256))) {
        dtQueryFilter filter;
        const float extents[3] = {hi.x - lo.x + 1.0f, hi.y - lo.y + 1.0f, hi.z - lo.z + 1.0f};
        const float a[3] = {lo.x, (lo.y + hi.y) * 0.5f, lo.z};
        const float b[3] = {hi.x, (lo.y + hi.y) * 0.5f, hi.z};
        dtPolyRef from = 0, to = 0;
        float pa[3], pb[3];
        query->findNearestPoly(a, extents, &filter, &from, pa);
        query->findNearestPoly(b, extents, &filter, &to, pb);
        if (from != 0 && to != 0) {
            dtPolyRef path[64];
            int count = 0;
            query->findPath(from, to, pa, pb, &filter, path, &count, 64);
            if (count > 0) {
                float straight[64 * 3];
                unsigned char flags[64];
                dtPolyRef refs[64];
                int n = 0;
                query->findStraightPath(pa, pb, path, count, straight, flags, refs, &n, 64);
            }
            float t = 0, normal[3];
            int hits = 0;
            query->raycast(from, pa, pb, &filter, &t, normal, path, &hits, 64);
        }
    }
    dtFreeNavMeshQuery(query);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    platform::NavMeshBake::Key key{};
    key[0] = 7;
    std::string file(bytes);
    if ((data[0] & 1) != 0) {
        const std::string_view tileBytes = bytes.size() >= 104 ? bytes.substr(72, bytes.size() - 104) : bytes;
        platform::NavTileData tile;
        tile.data.reset(
            static_cast<unsigned char*>(dtAlloc(static_cast<int>(tileBytes.size()) + 1, DT_ALLOC_PERM)));
        if (!tile.data) return 0;
        std::memcpy(tile.data.get(), tileBytes.data(), tileBytes.size());
        tile.size = static_cast<int>(tileBytes.size());
        tile.boundsMin = {-10, -1, -10};
        tile.boundsMax = {10, 1, 10};
        file = platform::NavMeshBake::Encode(key, tile);
    }
    std::string why;
    platform::NavTileData decoded = platform::NavMeshBake::Decode(file, key, why);
    if (!decoded.data) return 0;
    const platform::Vector3 lo = decoded.boundsMin, hi = decoded.boundsMax;
    const platform::NavMeshPtr mesh = platform::NavMeshBuilder::MeshFromTileData(std::move(decoded), why);
    if (mesh) Query(*mesh, lo, hi);
    return 0;
}
