// Every file the game ships under assets/, read with the readers the game uses: the project
// settings, each scene (with the templates it places), each template (with its bases and the
// templates it places) and each data asset. A typo in any of them is only a logged line when
// the game runs; here any warning or error fails the file's case. Paths written in the
// content must name files that exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/DataAssets.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/assets/SceneReader.h"
#include "platform/assets/Templates.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "tests/e2e/content/ShippedContentFixture.h"
#include "tests/support/CaseName.h"

namespace {

namespace fs = std::filesystem;

// Every JSON file under the assets folder, relative to it, in a stable order.
std::vector<std::string> ShippedJsonFiles() {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(GROWER_ASSETS_DIR))
        if (e.is_regular_file() && e.path().extension() == ".json")
            out.push_back(fs::relative(e.path(), GROWER_ASSETS_DIR).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

nlohmann::json ParseFile(const std::string& path) {
    std::ifstream in(fs::path(GROWER_ASSETS_DIR) / path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str(), nullptr, false, true);
}

// The warnings and errors of a log, one per line.
std::string Problems(const platform::LogCapture& log) {
    std::string out;
    for (const platform::LogLine& l : log.Lines())
        if (l.level == platform::LogLevel::Warning || l.level == platform::LogLevel::Error)
            out += l.text + "\n";
    return out;
}

// Every string in the file that looks like a path to a file of the assets folder.
void CollectPaths(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        const std::string ext = fs::path(s).extension().string();
        if (s.find('/') != std::string::npos && s.find(' ') == std::string::npos &&
            (ext == ".json" || ext == ".mp4" || ext == ".png" || ext == ".navmesh"))
            out.push_back(s);
    } else if (j.is_structured()) {
        for (const auto& v : j) CollectPaths(v, out);
    }
}

class ShippedContentTest : public contenttest::ShippedContentFixture {};

TEST_P(ShippedContentTest, ReadsWithoutAWarning) {
    ASSERT_TRUE(settingsLoaded) << Problems(log);
    const std::string path = GetParam();
    const nlohmann::json json = ParseFile(path);
    ASSERT_FALSE(json.is_discarded()) << path << " is not JSON";
    ASSERT_TRUE(json.is_object()) << path;
    platform::Scene& scene = engine.Scenes().CreateScene("Check");

    if (path == "ProjectSettings.json") {
        // Read by the fixture.
    } else if (path.rfind("scenes/", 0) == 0) {
        EXPECT_TRUE(platform::SceneReader::ReadFile(path, scene));
        EXPECT_GT(scene.ObjectCount(), 0) << path << " holds no object";
    } else if (json.contains("type")) {
        // A data asset names its type; reading it as that type checks every field.
        ASSERT_TRUE(json["type"].is_string()) << path;
        const platform::TypeInfo* info = platform::TypeRegistry::Find(json["type"].get<std::string>());
        ASSERT_NE(info, nullptr) << path << ": unknown type " << json["type"];
        EXPECT_NE(platform::DataAssets::LoadAsset(path, typeid(platform::DataAsset)), nullptr) << path;
    } else {
        EXPECT_NE(platform::Templates::Build(path, scene, nullptr, ""), nullptr) << path;
        EXPECT_GT(scene.ObjectCount(), 0) << path << " holds no object";
    }
    EXPECT_EQ(Problems(log), "");
}

TEST_P(ShippedContentTest, EveryPathItNamesIsAFileOfTheAssetsFolder) {
    const nlohmann::json json = ParseFile(GetParam());
    ASSERT_FALSE(json.is_discarded());
    std::vector<std::string> paths;
    CollectPaths(json, paths);
    for (const std::string& p : paths)
        EXPECT_TRUE(fs::is_regular_file(fs::path(GROWER_ASSETS_DIR) / p)) << GetParam() << " names " << p;
}

// "scenes/Main.json" -> "scenes_Main".
std::string FileLabel(const std::string& path) { return fs::path(path).replace_extension().generic_string(); }

INSTANTIATE_TEST_SUITE_P(Assets, ShippedContentTest, ::testing::ValuesIn(ShippedJsonFiles()),
                         testsupport::CaseName(&FileLabel));

// The guard itself: the list covers every kind of file the game reads.
TEST(ShippedContentList, HoldsTheSettingsScenesTemplatesLevelsAndData) {
    const std::vector<std::string> files = ShippedJsonFiles();
    for (const char* expected :
         {"ProjectSettings.json", "scenes/Boot.json", "scenes/Main.json", "templates/Grower.json",
          "templates/GrowerRunner.json", "levels/Level1.json", "levels/LevelList.json",
          "levels/data/Grower.json", "Resources/Ombrevale/AnalyticsSettings.json"})
        EXPECT_NE(std::find(files.begin(), files.end(), expected), files.end()) << expected;
}

}  // namespace
