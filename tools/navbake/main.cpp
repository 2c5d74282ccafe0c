// grower_navbake: writes the baked navmesh file of each level (NavMeshBake), so that the game
// reads the level's navmesh instead of building it at every level start.
//
//   grower_navbake [--assets DIR] [--check] [LEVEL ...]
//
// LEVEL is a level template relative to the assets folder (default: the source tree's
// assets/); without any, the levels and the horde level of levels/LevelList.json. Each level's
// NavMeshSurface names its file (`bakedNavMesh`); the level is placed as the game places it
// (at the origin, unrotated) and its mesh built exactly as the game would build it. A file
// that already holds that mesh is left alone. With --check nothing is written: a file that is
// missing or differs is reported, and the exit code is 1.
//
// Exit codes: 0 every file is (now) current; 1 a level could not be read or built, a file
// could not be written, or (--check) a file is not current; 2 bad arguments.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "game/LevelList.h"
#include "platform/assets/DataAssets.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/assets/SceneReader.h"
#include "platform/assets/Templates.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMeshBake.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshSurface.h"

namespace {

std::vector<std::string> ListedLevels() {
    const std::string listFile = "levels/LevelList.json";
    const std::shared_ptr<LevelList> list = platform::DataAssets::Load<LevelList>(listFile);
    std::vector<std::string> out;
    if (!list) {
        std::cerr << "grower_navbake: no level list " << platform::SceneReader::AssetFile(listFile) << "\n";
        return out;
    }
    for (const platform::TemplateRef& level : list->levels)
        if (level.IsSet()) out.push_back(level.path);
    if (list->hordeLevel.IsSet()) out.push_back(list->hordeLevel.path);
    return out;
}

// Bakes one level; false when it failed or (check) its file is not current.
bool Bake(platform::Engine& engine, const std::string& level, bool check) {
    platform::Scene& scene = engine.Scenes().CreateScene("Bake " + level);
    platform::SceneObject* root = platform::Templates::Build(level, scene, nullptr, "");
    if (root == nullptr) {
        std::cerr << "grower_navbake: " << level << ": the level could not be read\n";
        return false;
    }
    // Where GameManager puts a level it instantiates.
    root->Transform().SetPositionAndRotation(platform::Vector3(0.0f),
                                             platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    const auto* surface = root->GetComponentInChildren<platform::NavMeshSurface>(true);
    if (surface == nullptr) {
        std::cerr << "grower_navbake: " << level << ": the level has no NavMeshSurface\n";
        return false;
    }
    if (surface->BakedNavMesh().empty()) {
        std::cerr << "grower_navbake: " << level << ": its NavMeshSurface names no bakedNavMesh file\n";
        return false;
    }
    platform::NavMeshBuilder builder;
    surface->CollectGeometry(builder);
    std::string error;
    const platform::NavTileData tile = builder.BuildTileData(surface->Settings(), error);
    if (!tile.data) {
        std::cerr << "grower_navbake: " << level << ": navmesh not built (" << error << ")\n";
        return false;
    }
    const platform::NavMeshBake::Key key = platform::NavMeshBake::KeyOf(builder, surface->Settings());
    const std::string bytes = platform::NavMeshBake::Encode(key, tile);
    const std::string file = platform::SceneReader::AssetFile(surface->BakedNavMesh());
    std::string old;
    if (platform::AtomicFile::Read(file, old) && old == bytes) {
        std::cout << file << ": up to date (" << bytes.size() << " bytes)\n";
        return true;
    }
    if (check) {
        std::cerr << "grower_navbake: " << file << " is not the navmesh of " << level
                  << " (run scripts/bake-navmesh)\n";
        return false;
    }
    if (!platform::AtomicFile::Write(file, bytes, &error)) {
        std::cerr << "grower_navbake: " << file << " could not be written (" << error << ")\n";
        return false;
    }
    std::cout << file << ": written (" << bytes.size() << " bytes, key "
              << platform::NavMeshBake::KeyText(key).substr(0, 16) << ")\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes the baked navmesh files of the game's levels"};
    std::string assets = GROWER_SOURCE_ASSETS_DIR;
    bool check = false;
    std::vector<std::string> levels;
    app.add_option("--assets", assets, "the content folder (default: the source tree's assets/)");
    app.add_flag("--check", check, "write nothing; fail when a file is not current");
    app.add_option("levels", levels,
                   "level templates relative to the content folder (default: the level list's)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }

    platform::Application::SetAssetsPath(assets);
    platform::Engine engine;
    if (!platform::ProjectSettings::Load("ProjectSettings.json")) {
        std::cerr << "grower_navbake: no project settings in " << assets << "\n";
        return 1;
    }
    if (levels.empty()) levels = ListedLevels();
    if (levels.empty()) return 1;
    bool ok = true;
    for (const std::string& level : levels) ok = Bake(engine, level, check) && ok;
    return ok ? 0 : 1;
}
