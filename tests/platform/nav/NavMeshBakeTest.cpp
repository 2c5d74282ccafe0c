// Baked navmesh files: a level whose surface names a file made from its boxes uses that file's
// mesh, which is the mesh the build makes; any other file (missing, cut short, corrupt, made
// from other boxes or settings, or crafted with bad tile data) is not used, is warned about by
// name and reason, and the level builds its mesh as without a file.
#include <gtest/gtest.h>
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <utility>

#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavBoxes.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBake.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavWorld.h"
#include "tests/platform/nav/WalledFloor.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// The magic starts at 0, the version at 8, the tile size at 12, the key at 16 and the bounds at
// 48. Six floats of 4 bytes bring that to 72, where the tile data begins. A checksum of 32 bytes
// ends the file.
constexpr std::size_t fileHeader = 72;  // magic, version, tile size, key, bounds

// The tile data of a one-tile navmesh, as the mesh holds it (links made).
std::string TileBytes(const NavWorld& world) {
    const dtNavMesh* mesh = world.NavMesh();
    if (mesh == nullptr || mesh->getMaxTiles() < 1 || mesh->getTile(0)->data == nullptr) return {};
    const dtMeshTile* tile = mesh->getTile(0);
    // A copy, so it can still be compared after the surface has put another mesh in place of this
    // one.
    return std::string(reinterpret_cast<const char*>(tile->data), static_cast<std::size_t>(tile->dataSize));
}

// The walled floor (WalledFloor.h) and a folder for its baked file.
class NavMeshBakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        file = (folder / "Level.navmesh").string();
    }

    NavMeshSurface& BuildLevel() {
        const navtest::WalledFloor level = navtest::BuildWalledFloor();
        // Kept for the stale cases, which change the wall after the file is baked.
        wallObject = level.wall;
        return *level.surface;
    }

    // The file's bytes as grower_navbake makes them from the surface's boxes now.
    static std::string Bake(const NavMeshSurface& surface) {
        NavMeshBuilder builder;
        // Key and tile both come from this one builder, so they describe the same boxes even if
        // the level changes later.
        surface.CollectGeometry(builder);
        std::string error;
        const NavTileData tile = builder.BuildTileData(surface.Settings(), error);
        // An EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(tile.data) << error;
        return NavMeshBake::Encode(NavMeshBake::KeyOf(builder, surface.Settings()), tile);
    }

    // Builds the level without a file and keeps what the build gave; then writes its baked
    // file, changed by `spoil`, and points the surface at it.
    NavMeshSurface& LevelWithFile(const std::function<void(std::string&)>& spoil = {}) {
        NavMeshSurface& surface = BuildLevel();
        // Taken before the surface knows of the file, so this is what the level builds by itself
        // and the measure for ExpectTheBuiltMesh.
        builtTile = TileBytes(world());
        builtMin = world().BoundsMin();
        builtMax = world().BoundsMax();
        // Without this check, a level that built nothing would later compare empty with empty and
        // pass.
        EXPECT_FALSE(builtTile.empty());
        fileBytes = Bake(surface);
        // An empty std::function tests false, so a call without an argument writes the good file
        // as it is.
        if (spoil) spoil(fileBytes);
        EXPECT_TRUE(AtomicFile::Write(file, fileBytes));
        // This names the file for the next build; the test calls BuildNavMesh itself to have it
        // read.
        surface.SetBakedNavMesh(file);
        return surface;
    }

    NavWorld& world() { return engine.Service<NavWorld>(); }

    // The navmesh in use is, byte for byte, the one the build made.
    void ExpectTheBuiltMesh() {
        EXPECT_EQ(TileBytes(world()), builtTile);
        // The world keeps the bounds apart from the tile data, and the file stores them in its own
        // header, so they are compared on their own.
        EXPECT_EQ(world().BoundsMin(), builtMin);
        EXPECT_EQ(world().BoundsMax(), builtMax);
    }

    const testsupport::TempDir folder{"navbake-test"};  // before the engine: removed after it
    Engine engine;
    std::string file, fileBytes;
    SceneObject* wallObject = nullptr;
    std::string builtTile;
    Vector3 builtMin{0}, builtMax{0};
};

TEST_F(NavMeshBakeTest, AFileMadeFromTheLevelGivesTheMeshTheBuildMakes) {
    NavMeshSurface& surface = LevelWithFile();
    const std::string& bytes = fileBytes;
    // Starts after the level is set up, so that only the build that reads the file is listened to.
    LogCapture log;
    ASSERT_TRUE(surface.BuildNavMesh());
    // The same mesh would also come from a silent build, so only this flag shows that the file was
    // used.
    EXPECT_TRUE(surface.NavMeshWasBaked());
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
    ExpectTheBuiltMesh();
    // The file holds Detour's tile data as the builder made it, before the mesh linked it up.
    NavMeshBuilder builder;
    surface.CollectGeometry(builder);
    std::string error;
    const NavTileData fresh = builder.BuildTileData(surface.Settings(), error);
    ASSERT_TRUE(fresh.data) << error;
    // Cuts off the 72 bytes in front and the 32 of the checksum behind. The bytes in the world
    // cannot serve for this comparison, since adding a tile to a mesh writes links into it.
    EXPECT_EQ(bytes.substr(fileHeader, bytes.size() - fileHeader - 32),
              std::string(reinterpret_cast<const char*>(fresh.data.get()), fresh.size));

    // Agents walk on it round the wall as on a built mesh.
    SceneObject& agentObject = SceneObject::Create("Agent");
    agentObject.Transform().SetPosition({0, 0, -6});
    NavMeshAgent& agent = agentObject.AddComponent<NavMeshAgent>();
    ASSERT_TRUE(agent.SetDestination({0, 0, 6}));
    engine.Tick(0.02f);
    engine.Tick(0.02f);
    // The straight way from z -6 to z 6 is 12 long. More than 14 still to go after two ticks means
    // that the path bends round the wall.
    EXPECT_GT(agent.RemainingDistance(), 14.0f);
}

// What changed in the level between baking its file and starting it.
struct StaleCase {
    std::string name;
    std::function<void(NavMeshSurface&, SceneObject& wall)> change;
};
// gtest finds this overload by the argument's type and uses it to show the parameter; without it,
// it would print the struct's raw bytes.
void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

// gtest ties a fixture to one parameter type, so the stale cases and the bad files each have a
// class of their own on the shared base.
class NavMeshStaleTest : public NavMeshBakeTest, public ::testing::WithParamInterface<StaleCase> {};

// The file was right for the level once; after the change it is not used, and the mesh is the
// one the changed level builds.
TEST_P(NavMeshStaleTest, AFileMadeBeforeTheChangeIsNotUsed) {
    NavMeshSurface& surface = BuildLevel();
    // Baked before the change, so the file is whole and correctly signed, and only its key no
    // longer fits the level.
    ASSERT_TRUE(AtomicFile::Write(file, Bake(surface)));
    GetParam().change(surface, *wallObject);
    surface.BuildNavMesh();  // no file named: the changed level's own mesh
    builtTile = TileBytes(world());
    builtMin = world().BoundsMin();
    builtMax = world().BoundsMax();

    // Named only after the changed level's mesh has been recorded; named earlier, the file would
    // already have taken part in the build that serves as the measure.
    surface.SetBakedNavMesh(file);
    LogCapture log;
    ASSERT_TRUE(surface.BuildNavMesh());
    EXPECT_FALSE(surface.NavMeshWasBaked());
    EXPECT_TRUE(log.Contains("NavMeshSurface 'Level': baked navmesh " + file +
                                 " not used (made from other geometry or settings); building it",
                             LogLevel::Warning));
    ExpectTheBuiltMesh();
}

// Takes the settings by value and changes one member of the copy, so the surface sees nothing
// until SetSettings. The pointer to member lets one function serve cellSize, agentRadius and
// agentMaxSlope.
NavMeshBuildSettings With(NavMeshBuildSettings s, float NavMeshBuildSettings::*field, float value) {
    s.*field = value;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, NavMeshStaleTest,
    ::testing::Values(StaleCase{"WallMoved",
                                [](NavMeshSurface&, SceneObject& w) {
                                    // Only the transform changes and the marker stays as it was,
                                    // so the key has to cover where a box stands.
                                    w.Transform().SetPosition({0, 1.5f, 0.25f});
                                }},
                      StaleCase{"WallTurnedOff", [](NavMeshSurface&, SceneObject& w) { w.SetActive(false); }},
                      StaleCase{"WallMarkerDisabled",
                                [](NavMeshSurface&, SceneObject& w) {
                                    // The object stays active and only its component is switched
                                    // off, which the key has to notice as well.
                                    w.GetComponent<NavMeshObstacleVolume>()->SetEnabled(false);
                                }},
                      StaleCase{"WallResized",
                                [](NavMeshSurface&, SceneObject& w) {
                                    w.GetComponent<NavMeshObstacleVolume>()->SetSize({1, 1, 2});
                                }},
                      StaleCase{"GroundAdded",
                                [](NavMeshSurface& s, SceneObject&) {
                                    // The boxes already there are left alone, so the key must also
                                    // change when one is added.
                                    SceneObject& step = SceneObject::Create("Step");
                                    step.Transform().SetParent(&s.Transform());
                                    step.Transform().SetPosition({15, -0.5f, 0});
                                    step.AddComponent<NavGround>().SetSize({10, 1, 10});
                                }},
                      StaleCase{"CellSize",
                                [](NavMeshSurface& s, SceneObject&) {
                                    // From here on the boxes stay the same and one setting
                                    // differs, so a key made from geometry alone would wrongly
                                    // accept the file.
                                    s.SetSettings(With(s.Settings(), &NavMeshBuildSettings::cellSize, 0.25f));
                                }},
                      StaleCase{"AgentRadius",
                                [](NavMeshSurface& s, SceneObject&) {
                                    s.SetSettings(
                                        With(s.Settings(), &NavMeshBuildSettings::agentRadius, 0.6f));
                                }},
                      StaleCase{"MaxSlope",
                                [](NavMeshSurface& s, SceneObject&) {
                                    s.SetSettings(
                                        With(s.Settings(), &NavMeshBuildSettings::agentMaxSlope, 30.0f));
                                }}),
    testsupport::CaseName());

// A file that is bad in itself, made from the good file of the level.
struct BadFileCase {
    std::string name;
    std::function<void(std::string& bytes)> spoil;  // the good file's bytes, changed in place
    std::string reason;                             // what the warning says
    // Deletes the file after it has been written and named, so the surface points at a path with
    // nothing there.
    bool removeFile = false;
};
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class NavMeshBadFileTest : public NavMeshBakeTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(NavMeshBadFileTest, IsNotUsedAndTheLevelBuildsItsMesh) {
    const BadFileCase& c = GetParam();
    NavMeshSurface& surface = LevelWithFile(c.spoil);
    if (c.removeFile) std::filesystem::remove(file);

    LogCapture log;
    ASSERT_TRUE(surface.BuildNavMesh());
    EXPECT_FALSE(surface.NavMeshWasBaked());
    // Exactly one line: the refusal is reported once, and building the mesh instead adds neither
    // an error nor a second warning.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    // Lengths and offsets vary with the mesh; the reason's fixed part is compared.
    const std::string& text = log.Lines()[0].text;
    const std::string opening = "NavMeshSurface 'Level': baked navmesh " + file + " not used (" + c.reason;
    const std::string closing = "); building it";
    // With 0 as the last position, rfind can match only at the start, so this is a test for a
    // prefix. The reason "cut short" thus also fits "cut short (n bytes)".
    EXPECT_EQ(text.rfind(opening, 0), 0u) << text;
    EXPECT_TRUE(text.size() >= closing.size() && text.ends_with(closing)) << text;
    ExpectTheBuiltMesh();
}

// Changes the key or the tile data inside the file and signs the file again, as a crafted
// file would be: only the key or the check of the tile's own structure can refuse it.
using Craft = std::function<void(NavMeshBake::Key&, unsigned char* tile, const dtMeshHeader&)>;
std::function<void(std::string&)> Resigned(Craft change) {
    // The change is captured by value, since the function returned here is stored in a test case
    // and runs long after this call has ended.
    return [change](std::string& bytes) {
        const std::size_t size = bytes.size() - fileHeader - 32;
        NavTileData tile;
        tile.data.reset(static_cast<unsigned char*>(dtAlloc(static_cast<int>(size), DT_ALLOC_PERM)));
        tile.size = static_cast<int>(size);
        std::memcpy(tile.data.get(), bytes.data() + fileHeader, size);
        // A copy taken before the change. The crafts find their sections from these good counts,
        // even when they overwrite the counts in the tile.
        dtMeshHeader header;
        std::memcpy(&header, tile.data.get(), sizeof header);
        NavMeshBake::Key key;
        std::memcpy(key.data(), bytes.data() + 16, key.size());
        change(key, tile.data.get(), header);
        float bounds[6];
        // The bounds go back in as they were, so that only the key or the tile differs from the
        // good file.
        std::memcpy(bounds, bytes.data() + 48, sizeof bounds);
        tile.boundsMin = {bounds[0], bounds[1], bounds[2]};
        tile.boundsMax = {bounds[3], bounds[4], bounds[5]};
        // Encode makes the checksum anew over the changed content, so the file gets past that
        // check and reaches the ones behind it.
        bytes = NavMeshBake::Encode(key, tile);
    };
}
std::function<void(std::string&)> CraftTile(
    std::function<void(unsigned char* tile, const dtMeshHeader&)> change) {
    // The key is passed on untouched, so the file still counts as made from this level and only
    // the check of the tile's structure is left to refuse it.
    return Resigned(
        [change](NavMeshBake::Key&, unsigned char* tile, const dtMeshHeader& h) { change(tile, h); });
}

// The polygons follow the header and the vertices.
unsigned char* Poly(unsigned char* tile, const dtMeshHeader& h, int i) {
    // A vertex is three floats, hence 12 bytes. Detour pads each section to a multiple of 4, so
    // every step over one has to go through dtAlign4.
    return tile + dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(12 * h.vertCount) + sizeof(dtPoly) * i;
}
// The detail meshes follow the links; their triangles follow the detail vertices.
unsigned char* DetailMesh(unsigned char* tile, const dtMeshHeader& h, int i) {
    // Steps over the whole link section, which has room for maxLinkCount links whether they are in
    // use or not.
    return Poly(tile, h, 0) + dtAlign4(sizeof(dtPoly) * h.polyCount) +
           dtAlign4(sizeof(dtLink) * h.maxLinkCount) + sizeof(dtPolyDetail) * i;
}
unsigned char* DetailTris(unsigned char* tile, const dtMeshHeader& h) {
    return DetailMesh(tile, h, 0) + dtAlign4(sizeof(dtPolyDetail) * h.detailMeshCount) +
           dtAlign4(12 * h.detailVertCount);
}
// The bounding volume tree follows the detail triangles.
unsigned char* BvNode(unsigned char* tile, const dtMeshHeader& h, int i) {
    // A detail triangle takes 4 bytes: three vertex numbers and one byte of edge flags.
    return DetailTris(tile, h) + dtAlign4(4 * h.detailTriCount) + sizeof(dtBVNode) * i;
}
// Callers spell out T because it sets how many bytes are written: a plain int put into a two-byte
// field would run over its neighbour. Copying with memcpy works at any alignment.
template <class T>
void SetField(unsigned char* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

// The cases move inwards: first the file's length, magic and version, then the checksum, then the
// key, and last the structure of the tile behind a valid checksum. Cutting at 100 bytes into the
// tile leaves 72 + 100 = 172 bytes, the number its reason gives. A tile size of all ones must read
// as a file that is too short, not wrap round to a small sum.
INSTANTIATE_TEST_SUITE_P(
    Files, NavMeshBadFileTest,
    ::testing::Values(
        BadFileCase{"Missing", [](std::string&) {}, "missing", true},
        BadFileCase{"Empty", [](std::string& b) { b.clear(); }, "empty"},
        BadFileCase{"CutInTheMagic", [](std::string& b) { b.resize(5); }, "cut short (5 bytes)"},
        BadFileCase{"CutInTheHeader", [](std::string& b) { b.resize(40); }, "cut short (40 bytes)"},
        BadFileCase{"CutInTheTile", [](std::string& b) { b.resize(fileHeader + 100); },
                    "cut short (172 bytes)"},
        BadFileCase{"LastByteMissing", [](std::string& b) { b.pop_back(); }, "cut short"},
        BadFileCase{"OneByteTooMany", [](std::string& b) { b.push_back('\0'); }, "1 byte past its end"},
        BadFileCase{"Garbage",
                    [](std::string& b) {
                        unsigned x = 12345;
                        // The fixed seed gives the same bytes on each run, and unsigned arithmetic
                        // may wrap. The top byte is taken because the low bits of such a generator
                        // repeat after a few steps. The length stays that of the good file.
                        for (char& ch : b) ch = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
                    },
                    "not a baked navmesh"},
        BadFileCase{"Text", [](std::string& b) { b = "{\"navmesh\": []}\n"; }, "not a baked navmesh"},
        BadFileCase{"OtherFormatVersion", [](std::string& b) { b[8] = 2; },
                    "format version 2, this build reads 1"},
        BadFileCase{"HugeTileSize", [](std::string& b) { std::memset(&b[12], 0xff, 4); }, "cut short"},
        BadFileCase{"FlippedTileByte", [](std::string& b) { b[fileHeader + 200] ^= 0x10; },
                    "corrupt (checksum mismatch)"},
        BadFileCase{"FlippedChecksumByte", [](std::string& b) { b.back() ^= 1; },
                    "corrupt (checksum mismatch)"},
        BadFileCase{"FlippedBoundsByte", [](std::string& b) { b[50] ^= 1; }, "corrupt (checksum mismatch)"},
        BadFileCase{"OtherKey",
                    Resigned([](NavMeshBake::Key& k, unsigned char*, const dtMeshHeader&) { k[5] ^= 1; }),
                    "made from other geometry or settings"},
        BadFileCase{"NotDetourData",
                    CraftTile([](unsigned char* t, const dtMeshHeader&) { SetField<int>(t, 0x12345678); }),
                    "bad tile data (not Detour tile data of version 7)"},
        BadFileCase{"MorePolygonsThanTheDataHolds", CraftTile([](unsigned char* t, const dtMeshHeader& h) {
                        // All three counts rise together, so they still agree with one another and
                        // only the size of the data gives them away.
                        SetField<int>(t + offsetof(dtMeshHeader, polyCount), h.polyCount + 1);
                        SetField<int>(t + offsetof(dtMeshHeader, detailMeshCount), h.polyCount + 1);
                        SetField<int>(t + offsetof(dtMeshHeader, offMeshBase), h.polyCount + 1);
                    }),
                    "bad tile data (its counts need"},
        BadFileCase{"BoundingVolumeScaleOverflows", CraftTile([](unsigned char* t, const dtMeshHeader&) {
                        // Detour multiplies coordinates by this factor and keeps the results in 16
                        // bits, which a factor of 1e9 overflows.
                        SetField<float>(t + offsetof(dtMeshHeader, bvQuantFactor), 1e9f);
                    }),
                    "bad tile data (bad bounding volume scale)"},
        BadFileCase{
            "BoundingVolumeNodeSkipsPastTheTree", CraftTile([](unsigned char* t, const dtMeshHeader& h) {
                // A negative i tells Detour to skip that many nodes when a box is missed. The
                // smallest int is the extreme case, as its positive counterpart does not fit in an
                // int.
                SetField<int>(BvNode(t, h, 0) + offsetof(dtBVNode, i), std::numeric_limits<int>::min());
            }),
            "bad tile data (bounding volume node 0 skips past the end of the tree)"},
        BadFileCase{"NoLinks", CraftTile([](unsigned char* t, const dtMeshHeader&) {
                        // Detour ends its list of free links at element maxLinkCount - 1 when it
                        // adds a tile, which with 0 would lie before the array.
                        SetField<int>(t + offsetof(dtMeshHeader, maxLinkCount), 0);
                    }),
                    "bad tile data (impossible counts)"},
        BadFileCase{"PolygonVertexOutOfRange", CraftTile([](unsigned char* t, const dtMeshHeader& h) {
                        // Vertices are numbered from 0, so vertCount is the first number that
                        // names none.
                        SetField<unsigned short>(Poly(t, h, 0) + offsetof(dtPoly, verts),
                                                 static_cast<unsigned short>(h.vertCount));
                    }),
                    "bad tile data (polygon 0 names a vertex or neighbour that does not exist)"},
        BadFileCase{"NeighbourOutOfRange", CraftTile([](unsigned char* t, const dtMeshHeader& h) {
                        // Neighbours are stored as polygon number plus one, with 0 for none. So
                        // polyCount is the last good value and polyCount + 1 the first bad one.
                        SetField<unsigned short>(Poly(t, h, 0) + offsetof(dtPoly, neis),
                                                 static_cast<unsigned short>(h.polyCount + 1));
                    }),
                    "bad tile data (polygon 0 names a vertex or neighbour that does not exist)"},
        BadFileCase{"PolygonTurnedInsideOut", CraftTile([](unsigned char* t, const dtMeshHeader& h) {
                        dtPoly p;
                        std::memcpy(&p, Poly(t, h, 0), sizeof p);
                        // Both numbers still name real vertices, so the range check passes and
                        // only the shape of the outline is wrong.
                        std::swap(p.verts[0], p.verts[1]);
                        std::memcpy(Poly(t, h, 0), &p, sizeof p);
                    }),
                    "bad tile data (polygon 0 is not convex)"},
        BadFileCase{"NeighbourAcrossAnotherEdge", CraftTile([](unsigned char* t, const dtMeshHeader& h) {
                        // The first inner edge of the mesh names the polygon after its real neighbour.
                        for (int i = 0; i < h.polyCount; ++i) {
                            dtPoly p;
                            std::memcpy(&p, Poly(t, h, i), sizeof p);
                            // An inner edge has a neighbour in this tile: 0 marks an outer edge,
                            // and DT_EXT_LINK one that borders another tile.
                            for (int j = 0; j < p.vertCount; ++j)
                                if (p.neis[j] != 0 && (p.neis[j] & DT_EXT_LINK) == 0) {
                                    // The stored value is already one above the polygon's number,
                                    // so this moves on by one and wraps: with 10 polygons, 4
                                    // becomes 5 and 10 becomes 1. The result is in range and never
                                    // 0, so only comparing the two polygons' edges can find it.
                                    p.neis[j] = static_cast<unsigned short>(p.neis[j] % h.polyCount + 1);
                                    std::memcpy(Poly(t, h, i), &p, sizeof p);
                                    return;
                                }
                        }
                    }),
                    "bad tile data (polygons "},
        BadFileCase{"PolygonWithTooManySides", CraftTile([](unsigned char* t, const dtMeshHeader& h) {
                        // One more than the 6 corners a Detour polygon has room for. Polygon 1 is
                        // used so that the number in the reason is shown to follow the polygon.
                        SetField<unsigned char>(Poly(t, h, 1) + offsetof(dtPoly, vertCount), 7);
                    }),
                    "bad tile data (polygon 1 is malformed)"},
        BadFileCase{"VertexNotFinite", CraftTile([](unsigned char* t, const dtMeshHeader&) {
                        // Four bytes into the first vertex is its y.
                        SetField<float>(t + dtAlign4(sizeof(dtMeshHeader)) + 4, INFINITY);
                    }),
                    "bad tile data (a vertex is not finite or lies too far out)"},
        BadFileCase{"VertexFarOut", CraftTile([](unsigned char* t, const dtMeshHeader&) {
                        // 1e30 is a finite float, so a check for infinity alone would let this x
                        // through.
                        SetField<float>(t + dtAlign4(sizeof(dtMeshHeader)), 1e30f);
                    }),
                    "bad tile data (a vertex is not finite or lies too far out)"},
        BadFileCase{"DetailMeshWithoutTriangles", CraftTile([](unsigned char* t, const dtMeshHeader& h) {
                        // Needs a level with at least three detail meshes, since number 2 is the
                        // third.
                        SetField<unsigned char>(DetailMesh(t, h, 2) + offsetof(dtPolyDetail, triCount), 0);
                    }),
                    "bad tile data (detail mesh 2 has no triangle on the polygon's outline)"},
        BadFileCase{"DetailOutlineFlagsCleared", CraftTile([](unsigned char* t, const dtMeshHeader& h) {
                        // The fourth byte of each triangle says which of its edges lie on the
                        // polygon's outline. The triangles themselves stay valid, so only the
                        // missing flags can be the reason.
                        for (int i = 0; i < h.detailTriCount; ++i) DetailTris(t, h)[i * 4 + 3] = 0;
                    }),
                    "bad tile data (detail mesh 0 has no triangle on the polygon's outline)"},
        BadFileCase{"DetailTriangleVertexOutOfRange",
                    CraftTile([](unsigned char* t, const dtMeshHeader& h) { DetailTris(t, h)[1] = 200; }),
                    "bad tile data (detail mesh 0 names a vertex that does not exist)"}),
    testsupport::CaseName());

}  // namespace
