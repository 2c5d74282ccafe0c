/*
 * Packs a navmesh tile into bytes with a header and a checksum, and unpacks such bytes only when
 * they were made from the input at hand. KeyOf hashes the builder's arrays and the settings;
 * Encode stores that key beside the tile, and Decode compares it with the key it is given. Save
 * and Load wrap these two with disk access. Decode tests the outer frame first, then lets
 * CheckTile walk the tile's inner structure before it copies anything out. No state is kept
 * between calls, but Encode and Decode share one set of byte offsets and must change together.
 */
#include "platform/nav/NavMeshBake.h"

#include <openssl/evp.h>
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/AtomicFile.h"

namespace platform {

// The file stores Detour's tile data as it lies in memory, and Detour's own data is native
// endian; the format is written for little-endian machines only.
static_assert(std::endian::native == std::endian::little, "baked navmesh files are little endian");

namespace {

// A plain array without a closing zero, so sizeof magic is exactly the 8 bytes stored.
constexpr char magic[8] = {'G', 'R', 'N', 'A', 'V', 'M', 'S', 'H'};
// Magic at 0, version at 8, tile size at 12, key at 16, bounds at 48, so the tile data starts at
// 72. Decode uses these offsets as literals; a new field must move them too.
constexpr std::size_t headerSize = 8 + 4 + 4 + 32 + 12 + 12;
constexpr std::size_t digestSize = 32;

// Owns one OpenSSL digest context from construction to destruction; a copy would free the same
// context twice, hence the deleted copies.
class Sha256 {
public:
    Sha256() : _ctx(EVP_MD_CTX_new()) { EVP_DigestInit_ex(_ctx, EVP_sha256(), nullptr); }
    ~Sha256() { EVP_MD_CTX_free(_ctx); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Add(const void* bytes, std::size_t n) { EVP_DigestUpdate(_ctx, bytes, n); }
    template <class T>
    void AddValue(const T& v) {
        Add(&v, sizeof v);
    }
    // Ends the digest, so call it once and add nothing afterwards. A Key is 32 bytes, just what
    // SHA-256 writes.
    NavMeshBake::Key Finish() {
        NavMeshBake::Key out{};
        unsigned int n = 0;
        EVP_DigestFinal_ex(_ctx, out.data(), &n);
        return out;
    }

private:
    EVP_MD_CTX* _ctx;
};

template <class T>
void Put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Copies rather than casts, because a value may sit at any alignment within the view. The caller
// must already know that at + sizeof(T) lies inside the bytes.
template <class T>
T Get(std::string_view bytes, std::size_t at) {
    T v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

// Rounds up to a multiple of 4, as Detour pads its sections: 5 + 3 = 8 stays 8, and 8 + 3 = 11
// drops back to 8.
constexpr std::int64_t Align4(std::int64_t x) { return (x + 3) & ~std::int64_t{3}; }

// Far beyond any level (a float there is no finer than a unit), and small enough that Detour's
// squared distances between such points stay finite: an infinite one matches no edge, and its
// nearest-edge search then reads through a null pointer.
constexpr float maxCoordinate = 1e7f;

// The negated comparison also refuses NaN, which compares false with everything. With n = 0
// nothing is read, so an empty vector's pointer is fine.
bool Finite(const float* v, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i)
        if (!(std::fabs(v[i]) <= maxCoordinate)) return false;
    return true;
}

// Detour trusts a tile's counts and indices: every one is checked against the data here, in
// the layout dtCreateNavMeshData writes and dtNavMesh::addTile reads.
bool CheckTile(const unsigned char* data, int size, std::string& what) {
    if (size < static_cast<int>(sizeof(dtMeshHeader))) {
        what = "shorter than its header";
        return false;
    }
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
        what = "not Detour tile data of version " + std::to_string(DT_NAVMESH_VERSION);
        return false;
    }
    // BuildTileData leaves the tile's grid position and layer at zero, so anything else did not
    // come from there.
    if (h.x != 0 || h.y != 0 || h.layer != 0) {
        what = "not the only tile of its mesh";
        return false;
    }
    // Polygons hold vertex and neighbour numbers in 16 bits, hence the upper limits. Equal polygon
    // and detail mesh counts let the loop below pair them by index. One link is the least allowed
    // because addTile writes to the last one when it chains the free list.
    if (h.polyCount < 1 || h.vertCount < 3 || h.vertCount > 0xffff || h.polyCount > 0xffff ||
        h.maxLinkCount < 1 || h.detailMeshCount != h.polyCount || h.detailVertCount < 0 ||
        h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) {
        what = "impossible counts";
        return false;
    }
    if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || h.bmin[0] > h.bmax[0] || h.bmin[1] > h.bmax[1] ||
        h.bmin[2] > h.bmax[2] || !std::isfinite(h.bvQuantFactor) || !std::isfinite(h.walkableHeight) ||
        !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb)) {
        what = "bad bounds or agent sizes";
        return false;
    }
    // The bounding volume tree keeps coordinates as 16-bit steps of 1 / bvQuantFactor.
    for (int axis = 0; axis < 3; ++axis)
        if (!(h.bvQuantFactor > 0.0f) || !(h.bvQuantFactor * (h.bmax[axis] - h.bmin[axis]) <= 65535.0f)) {
            // With a factor of 4 (steps of 0.25) an extent of 16383 gives 65532 and passes, while
            // 16384 gives 65536 and ends here.
            what = "bad bounding volume scale";
            return false;
        }
    // Each section starts where the padded one before it ends. The sums are 64-bit so that large
    // counts cannot wrap round to a plausible size.
    const std::int64_t vertsAt = Align4(sizeof(dtMeshHeader));
    const std::int64_t polysAt = vertsAt + Align4(std::int64_t{12} * h.vertCount);
    const std::int64_t linksAt = polysAt + Align4(std::int64_t{sizeof(dtPoly)} * h.polyCount);
    const std::int64_t detailMeshesAt = linksAt + Align4(std::int64_t{sizeof(dtLink)} * h.maxLinkCount);
    const std::int64_t detailVertsAt =
        detailMeshesAt + Align4(std::int64_t{sizeof(dtPolyDetail)} * h.detailMeshCount);
    const std::int64_t detailTrisAt = detailVertsAt + Align4(std::int64_t{12} * h.detailVertCount);
    const std::int64_t bvAt = detailTrisAt + Align4(std::int64_t{4} * h.detailTriCount);
    const std::int64_t end = bvAt + Align4(std::int64_t{sizeof(dtBVNode)} * h.bvNodeCount);
    // An exact match proves that every section lies within the data, which the copies and pointer
    // sums below rely on.
    if (end != size) {
        what = "its counts need " + std::to_string(end) + " bytes, it has " + std::to_string(size);
        return false;
    }
    // Copies, so that nothing here depends on the file's alignment in memory.
    std::vector<float> verts(static_cast<std::size_t>(h.vertCount) * 3);
    std::memcpy(verts.data(), data + vertsAt, verts.size() * sizeof(float));
    std::vector<float> detailVerts(static_cast<std::size_t>(h.detailVertCount) * 3);
    if (!detailVerts.empty())  // a mesh whose polygons need no detail vertices has none
        std::memcpy(detailVerts.data(), data + detailVertsAt, detailVerts.size() * sizeof(float));
    if (!Finite(verts.data(), static_cast<std::int64_t>(verts.size())) ||
        !Finite(detailVerts.data(), static_cast<std::int64_t>(detailVerts.size()))) {
        what = "a vertex is not finite or lies too far out";
        return false;
    }
    std::vector<dtPoly> polys(static_cast<std::size_t>(h.polyCount));
    std::memcpy(polys.data(), data + polysAt, polys.size() * sizeof(dtPoly));
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = polys[i];
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON || p.getType() != DT_POLYTYPE_GROUND ||
            p.getArea() >= DT_MAX_AREAS) {
            what = "polygon " + std::to_string(i) + " is malformed";
            return false;
        }
        for (int j = 0; j < p.vertCount; ++j) {
            const unsigned short n = p.neis[j];
            // Zero marks an edge with no neighbour, DT_EXT_LINK an edge on the tile's border, and
            // other values are a polygon index plus one. With 10 polygons, 10 names the last one
            // and 11 is refused.
            const bool neighbourOk = n == 0 || (n & DT_EXT_LINK) != 0 || n - 1 < h.polyCount;
            if (p.verts[j] >= h.vertCount || !neighbourOk) {
                what = "polygon " + std::to_string(i) + " names a vertex or neighbour that does not exist";
                return false;
            }
        }
        // Convex, turning the same way as Recast's polygons at every corner (seen from above):
        // Detour's walks across the mesh assume it, and a ray may circle for ever otherwise.
        for (int j = 0; j < p.vertCount; ++j) {
            // The corner numbers were checked in the loop above, so these lookups stay in range.
            // For corners (0,0), (0,1), (1,1) in x and z the expression below gives 0 * 1 - 1 * 1
            // = -1 and passes; walked backwards they give +1 and fail. Corners in a straight line
            // give 0 and pass.
            const float* a = &verts[p.verts[j] * 3];
            const float* b = &verts[p.verts[(j + 1) % p.vertCount] * 3];
            const float* c = &verts[p.verts[(j + 2) % p.vertCount] * 3];
            if ((b[0] - a[0]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[0] - a[0]) > 0.0f) {
                what = "polygon " + std::to_string(i) + " is not convex";
                return false;
            }
        }
        dtPolyDetail d;
        std::memcpy(&d, data + detailMeshesAt + std::int64_t{sizeof(dtPolyDetail)} * i, sizeof d);
        // The bases are unsigned 32-bit values, so the sums are widened first. Base 10 with 5
        // vertices needs a detailVertCount of at least 15.
        if (std::int64_t{d.vertBase} + d.vertCount > h.detailVertCount ||
            std::int64_t{d.triBase} + d.triCount > h.detailTriCount) {
            what = "detail mesh " + std::to_string(i) + " reaches past the detail data";
            return false;
        }
        // Detour's nearest-point searches need a triangle, and an edge on the polygon's outline,
        // in every detail mesh.
        bool outline = false;
        // A detail mesh without triangles skips this loop, leaves outline false and is refused
        // below.
        for (int t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = data + detailTrisAt + (std::int64_t{d.triBase} + t) * 4;
            for (int k = 0; k < 3; ++k) {
                // Numbers below p.vertCount mean the polygon's own corners, and the rest count on
                // into its detail vertices. With 4 corners and 2 detail vertices, 0 to 5 are
                // valid.
                if (tri[k] >= p.vertCount + d.vertCount) {
                    what = "detail mesh " + std::to_string(i) + " names a vertex that does not exist";
                    return false;
                }
                // The fourth byte of a triangle packs two flag bits for each of its three edges.
                outline = outline || (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY) != 0;
            }
        }
        if (!outline) {
            what = "detail mesh " + std::to_string(i) + " has no triangle on the polygon's outline";
            return false;
        }
    }
    // Neighbours name each other across the same edge, walked the other way.
    for (int i = 0; i < h.polyCount; ++i) {
        // This needs a second pass: it reads the corners and neighbours of other polygons, which
        // may come later in the array and must have passed the range checks first.
        const dtPoly& p = polys[i];
        for (int j = 0; j < p.vertCount; ++j) {
            const unsigned short n = p.neis[j];
            if (n == 0 || (n & DT_EXT_LINK) != 0) continue;
            const dtPoly& q = polys[n - 1];
            bool back = false;
            // If this edge runs from vertex 7 to vertex 8, the neighbour needs an edge from 8 to 7
            // that names polygon i, stored as i + 1.
            for (int e = 0; e < q.vertCount && !back; ++e)
                back = q.neis[e] == i + 1 && q.verts[e] == p.verts[(j + 1) % p.vertCount] &&
                       q.verts[(e + 1) % q.vertCount] == p.verts[j];
            if (!back) {
                what = "polygons " + std::to_string(i) + " and " + std::to_string(n - 1) +
                       " do not share their edge";
                return false;
            }
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode node;
        std::memcpy(&node, data + bvAt + std::int64_t{sizeof(dtBVNode)} * i, sizeof node);
        // Zero or more makes the node a leaf holding a polygon index.
        if (node.i >= h.polyCount) {
            what = "bounding volume node " + std::to_string(i) + " names a polygon that does not exist";
            return false;
        }
        // An inner node holds minus the number of nodes to skip past its subtree; Detour's
        // walk jumps by it unchecked, so it must land inside the tree or just past its end.
        if (node.i < 0 && std::int64_t{i} - node.i > h.bvNodeCount) {
            // Node 2 holding -3 continues at 2 + 3 = 5, which is just past the end of a tree of 5
            // nodes but too far for one of 4.
            what = "bounding volume node " + std::to_string(i) + " skips past the end of the tree";
            return false;
        }
    }
    return true;
}

}  // namespace

// The order and width of what is added here are part of the key; changing either makes existing
// files count as made from other input.
NavMeshBake::Key NavMeshBake::KeyOf(const NavMeshBuilder& builder, const NavMeshBuildSettings& s) {
    Sha256 h;
    static constexpr char tag[] = "grower navmesh input";
    h.Add(tag, sizeof tag);
    h.AddValue(formatVersion);
    h.AddValue(NavMeshBuilder::revision);
    h.AddValue(DT_NAVMESH_VERSION);
    // Hashed by their bytes, so even 0.0 and -0.0 give different keys. A new setting that shapes
    // the mesh must be listed here, or a file baked with another value would still match.
    for (const float v :
         {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope})
        h.AddValue(v);
    // Each array's length first, so that bytes cannot move from one array to the next.
    const auto add = [&h](const auto& values) {
        // A fixed 64-bit width, whatever size_t is. An empty array still adds its zero length.
        const std::uint64_t n = values.size();
        h.AddValue(n);
        h.Add(values.data(), n * sizeof(values[0]));
    };
    add(builder.Vertices());
    add(builder.Triangles());
    add(builder.Blocking());
    return h.Finish();
}

std::string NavMeshBake::KeyText(const Key& key) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char b : key) {
        // High half first: 0xA7 becomes "a7", and a whole key gives 64 characters.
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// A tile of 1000 bytes gives 72 + 1000 + 32 = 1104. Fields are appended in the order of the
// offsets Decode reads, and the tile must hold tile.size bytes.
std::string NavMeshBake::Encode(const Key& key, const NavTileData& tile) {
    std::string out;
    out.reserve(headerSize + static_cast<std::size_t>(tile.size) + digestSize);
    out.append(magic, sizeof magic);
    Put(out, formatVersion);
    Put(out, static_cast<std::uint32_t>(tile.size));
    out.append(reinterpret_cast<const char*>(key.data()), key.size());
    for (const Vector3& v : {tile.boundsMin, tile.boundsMax}) {
        Put(out, v.x);
        Put(out, v.y);
        Put(out, v.z);
    }
    out.append(reinterpret_cast<const char*>(tile.data.get()), static_cast<std::size_t>(tile.size));
    // Taken before the digest itself is appended, so it covers all of out so far, header included.
    Sha256 sum;
    sum.Add(out.data(), out.size());
    const Key digest = sum.Finish();
    out.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    return out;
}

NavTileData NavMeshBake::Decode(std::string_view bytes, const Key& key, std::string& why) {
    if (bytes.empty()) {
        why = "empty";
        return {};
    }
    // The size test comes first so that memcmp does not read past a short view. "GRN" alone counts
    // as cut short, "abc" as some other kind of file.
    if (bytes.size() < sizeof magic || std::memcmp(bytes.data(), magic, sizeof magic) != 0) {
        // Too short for the magic is cut short only when what there is starts like one.
        why = bytes.size() < sizeof magic && std::memcmp(bytes.data(), magic, bytes.size()) == 0
                  ? "cut short (" + std::to_string(bytes.size()) + " bytes)"
                  : "not a baked navmesh";
        return {};
    }
    // From here on all header fields and the digest are known to fit, so the fixed offsets below
    // can be read.
    if (bytes.size() < headerSize + digestSize) {
        why = "cut short (" + std::to_string(bytes.size()) + " bytes)";
        return {};
    }
    // Tested before the size field, since another version could lay out the rest differently.
    const auto version = Get<std::uint32_t>(bytes, 8);
    if (version != formatVersion) {
        why = "format version " + std::to_string(version) + ", this build reads " +
              std::to_string(formatVersion);
        return {};
    }
    const auto tileSize = Get<std::uint32_t>(bytes, 12);
    // In 64 bits, because a stored size near 4294967295 plus 104 would wrap round in 32 bits and
    // look tiny.
    const std::uint64_t expected = std::uint64_t{headerSize} + tileSize + digestSize;
    if (bytes.size() < expected) {
        why = "cut short (" + std::to_string(bytes.size()) + " bytes)";
        return {};
    }
    if (bytes.size() > expected) {
        const std::uint64_t extra = bytes.size() - expected;
        why = std::to_string(extra) + (extra == 1 ? " byte" : " bytes") + " past its end";
        return {};
    }
    Sha256 sum;
    sum.Add(bytes.data(), bytes.size() - digestSize);
    const Key digest = sum.Finish();
    if (std::memcmp(digest.data(), bytes.data() + bytes.size() - digestSize, digestSize) != 0) {
        why = "corrupt (checksum mismatch)";
        return {};
    }
    // Compared after the checksum, so a damaged key is reported as corruption and not as changed
    // geometry.
    if (std::memcmp(key.data(), bytes.data() + 16, key.size()) != 0) {
        why = "made from other geometry or settings";
        return {};
    }
    // The limit is tested first because CheckTile takes an int and the cast must not turn
    // negative.
    if (tileSize > static_cast<std::uint32_t>(std::numeric_limits<int>::max()) ||
        !CheckTile(reinterpret_cast<const unsigned char*>(bytes.data()) + headerSize,
                   static_cast<int>(tileSize), why)) {
        why = "bad tile data (" + why + ")";
        return {};
    }
    NavTileData tile;
    // These are the file header's own bounds, apart from the ones inside the tile that CheckTile
    // saw, so they get their own test.
    float bounds[6];
    std::memcpy(bounds, bytes.data() + 48, sizeof bounds);
    tile.boundsMin = Vector3(bounds[0], bounds[1], bounds[2]);
    tile.boundsMax = Vector3(bounds[3], bounds[4], bounds[5]);
    if (!Finite(bounds, 6)) {
        why = "bad tile data (bounds are not finite)";
        return {};
    }
    // Detour frees the tile's data with its own allocator once the mesh owns it.
    tile.data.reset(static_cast<unsigned char*>(dtAlloc(tileSize, DT_ALLOC_PERM)));
    if (!tile.data) {
        why = "out of memory";
        return {};
    }
    // The view may not outlive this call (Load's string ends with it), so the tile gets its own
    // copy.
    std::memcpy(tile.data.get(), bytes.data() + headerSize, tileSize);
    tile.size = static_cast<int>(tileSize);
    return tile;
}

NavTileData NavMeshBake::Load(const std::string& file, const Key& key, std::string& why) {
    std::string bytes;
    if (!AtomicFile::Read(file, bytes)) {
        // The error_code form does not throw; if the lookup itself fails it returns false and the
        // reason is "missing".
        std::error_code ec;
        why = std::filesystem::exists(file, ec) ? "unreadable" : "missing";
        return {};
    }
    return Decode(bytes, key, why);
}

// The tile is not run through CheckTile here; that happens when Decode reads it back.
bool NavMeshBake::Save(const std::string& file, const Key& key, const NavTileData& tile, std::string& error) {
    return AtomicFile::Write(file, Encode(key, tile), &error);
}

}  // namespace platform
