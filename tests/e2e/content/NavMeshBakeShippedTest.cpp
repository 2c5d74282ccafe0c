// The shipped levels' baked navmesh files: every level of the level list names one, starting
// the level (as GameManager starts it) uses it, and its mesh is byte for byte the mesh the
// builder makes from the level today, so that autoplay outcomes and recorded replays are those
// of a built mesh. A failure here means a level, its navmesh settings or the builder changed
// after the files were made: run scripts/bake-navmesh and commit the files it writes.
#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/DataAssets.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/assets/SceneReader.h"
#include "platform/assets/Templates.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMeshBake.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavWorld.h"
#include "tests/e2e/content/ShippedContentFixture.h"
#include "tests/support/CaseName.h"

namespace {

namespace fs = std::filesystem;

// The levels the game plays: the list's levels and its horde level.
std::vector<std::string> ShippedLevels() {
    std::ifstream in(fs::path(GROWER_ASSETS_DIR) / "levels/LevelList.json");
    const nlohmann::json list = nlohmann::json::parse(in, nullptr, false, true);
    std::vector<std::string> out;
    if (!list.is_object()) return out;
    for (const auto& level : list.value("levels", nlohmann::json::array()))
        if (level.is_string()) out.push_back(level.get<std::string>());
    if (list.contains("hordeLevel") && list["hordeLevel"].is_string()) out.push_back(list["hordeLevel"]);
    return out;
}

std::string Bytes(const unsigned char* data, int size) {
    return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string NavMeshLines(const platform::LogCapture& log) {
    std::string out;
    for (const platform::LogLine& l : log.Lines())
        if (l.text.find("NavMeshSurface") != std::string::npos) out += l.text + "\n";
    return out;
}

class NavMeshBakeShippedTest : public contenttest::ShippedContentFixture {};

TEST_P(NavMeshBakeShippedTest, StartingTheLevelUsesItsBakedFileWhichHoldsTheMeshTheBuilderMakes) {
    ASSERT_TRUE(settingsLoaded);
    const std::string level = GetParam();
    // Where and how GameManager places the level it plays.
    platform::SceneObject* root = platform::Templates::Instantiate(
        platform::TemplateRef(level), platform::Vector3(0.0f), platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(root, nullptr) << level;
    const auto* surface = root->GetComponentInChildren<platform::NavMeshSurface>();
    ASSERT_NE(surface, nullptr) << level;
    ASSERT_FALSE(surface->BakedNavMesh().empty()) << level << " names no baked navmesh file";
    EXPECT_TRUE(surface->NavMeshWasBaked()) << NavMeshLines(log) << "run scripts/bake-navmesh";
    EXPECT_EQ(NavMeshLines(log), "");

    const platform::NavWorld& world = engine.Service<platform::NavWorld>();
    ASSERT_NE(world.NavMesh(), nullptr);
    const dtMeshTile* inUse = static_cast<const dtNavMesh*>(world.NavMesh())->getTile(0);
    ASSERT_NE(inUse->header, nullptr);

    // The mesh the level would build without its file, as it builds today.
    platform::NavMeshBuilder builder;
    surface->CollectGeometry(builder);
    std::string error;
    const platform::NavMeshPtr built = builder.Build(surface->Settings(), error);
    ASSERT_NE(built, nullptr) << error;
    const dtMeshTile* builtTile = static_cast<const dtNavMesh*>(built.get())->getTile(0);
    EXPECT_EQ(Bytes(inUse->data, inUse->dataSize), Bytes(builtTile->data, builtTile->dataSize))
        << "the navmesh in use differs from the built one: run scripts/bake-navmesh";
    EXPECT_EQ(world.BoundsMin(), builder.BoundsMin());
    EXPECT_EQ(world.BoundsMax(), builder.BoundsMax());
    const dtNavMeshParams* usedParams = world.NavMesh()->getParams();
    const dtNavMeshParams* builtParams = built->getParams();
    EXPECT_EQ(Bytes(reinterpret_cast<const unsigned char*>(usedParams), sizeof(dtNavMeshParams)),
              Bytes(reinterpret_cast<const unsigned char*>(builtParams), sizeof(dtNavMeshParams)));

    // And the file is exactly what grower_navbake writes for the level now.
    const platform::NavTileData fresh = builder.BuildTileData(surface->Settings(), error);
    ASSERT_TRUE(fresh.data) << error;
    std::string file;
    ASSERT_TRUE(platform::AtomicFile::Read(platform::SceneReader::AssetFile(surface->BakedNavMesh()), file));
    EXPECT_TRUE(file == platform::NavMeshBake::Encode(
                            platform::NavMeshBake::KeyOf(builder, surface->Settings()), fresh))
        << surface->BakedNavMesh() << " is not current: run scripts/bake-navmesh";
}

// "levels/Level1.json" -> "Level1".
std::string LevelLabel(const std::string& path) { return fs::path(path).stem().string(); }

INSTANTIATE_TEST_SUITE_P(Levels, NavMeshBakeShippedTest, ::testing::ValuesIn(ShippedLevels()),
                         testsupport::CaseName(&LevelLabel));

TEST(NavMeshBakeShippedList, HoldsTheFiveLevelsAndTheHorde) { EXPECT_EQ(ShippedLevels().size(), 6u); }

}  // namespace
