// Content files nested past the depth limit are bad files, reported with their path before
// anything walks them; content nested within it reads as usual.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/assets/DataAssets.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/assets/SceneReader.h"
#include "platform/assets/Templates.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "tests/platform/assets/AssetsFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

constexpr int deep = 60000;  // far past the stack of any recursive walk under ASan

// Nested(3) gives "[[[]]]", which is well-formed JSON, so depth is the only thing a reader can
// object to.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// An object entry whose children nest `depth` levels.
std::string ChildChain(int depth) {
    // A depth of 1 gives {"name":"Level0","children":[{"name":"Leaf"}]}, so the chain holds depth
    // + 1 objects. It is built with loops because recursion to the depths used here could itself
    // exhaust the stack.
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"name":"Level)" + std::to_string(i) + R"(","children":[)";
    s += R"({"name":"Leaf"})";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

class DeepContentTest : public AssetsTest {
protected:
    // Makes sure a scene exists before a reader runs; the template reader below is not handed one.
    DeepContentTest() { engine.Scenes().CreateScene("Game"); }

    std::string WriteFile(const std::string& name, const std::string& text) const {
        const std::string path = _dir + "/" + name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a reader opens it. Binary mode writes the text byte for byte.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Must stay above _dir, which is initialized from it: members are initialized in the order
    // they are declared.
    testsupport::TempDir _folder{"grower-deep"};
    std::string _dir = _folder.String();
};

struct DeepCase {
    const char* name;
    std::string text;
    // Reads the file at this path; true when the reader reported success.
    std::function<bool(const std::string&, Engine&)> read;
};

class DeepFileTest : public DeepContentTest, public ::testing::WithParamInterface<DeepCase> {};

TEST_P(DeepFileTest, IsABadFileNamedInOneError) {
    const std::string path = WriteFile("Deep.json", GetParam().text);
    EXPECT_FALSE(GetParam().read(path, engine));
    // One line only: parsing fails before any object is built, so no later step can add a
    // complaint of its own.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(path + ": not valid JSON: nested deeper than 128 levels"),
              std::string::npos)
        << log.Lines()[0].text;
}

// This and the next three functions give the readers one signature and turn their results, a bool
// or a pointer that is null on failure, into true for success.
bool ReadScene(const std::string& path, Engine& engine) {
    return SceneReader::ReadFile(path, engine.Scenes().CreateScene("Target"));
}
bool ReadTemplate(const std::string& path, Engine&) {
    return Templates::Instantiate(TemplateRef(path)) != nullptr;
}
bool ReadDataAsset(const std::string& path, Engine&) { return DataAssets::Load<EnemyData>(path) != nullptr; }
bool ReadSettings(const std::string& path, Engine&) {
    ProjectSettings s;
    return ProjectSettings::Read(path, s);
}

// The depth sits in a different place from case to case: in a component's field value, in nested
// children, or in a list such as `tags` or `scenes`. At 60000 levels they are all far beyond the
// 128 allowed.
INSTANTIATE_TEST_SUITE_P(
    Readers, DeepFileTest,
    ::testing::Values(DeepCase{"SceneFieldValue",
                               R"({"objects":[{"components":[{"type":"Mover","_speed":)" + Nested(deep) +
                                   "}]}]}",
                               ReadScene},
                      DeepCase{"SceneChildren", R"({"objects":[)" + ChildChain(deep) + "]}", ReadScene},
                      DeepCase{"Template", ChildChain(deep), ReadTemplate},
                      DeepCase{"DataAsset", R"({"tags":)" + Nested(deep) + "}", ReadDataAsset},
                      DeepCase{"ProjectSettings", R"({"scenes":)" + Nested(deep) + "}", ReadSettings}),
    testsupport::CaseName());

TEST_F(DeepContentTest, ChildrenNestedWithinTheLimitAllLoad) {
    // Each level of children takes two levels of JSON (the array and the entry).
    const std::string path = WriteFile("Tree.json", R"({"objects":[)" + ChildChain(60) + "]}");
    // The file is 123 levels deep: two for the outer object and its array, 2 x 60 for the children
    // and one for the leaf. That is just under the limit of 128.
    Scene& scene = engine.Scenes().CreateScene("Target");
    EXPECT_TRUE(SceneReader::ReadFile(path, scene));
    // Sixty nested levels plus the leaf.
    EXPECT_EQ(scene.ObjectCount(), 61);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DeepContentTest, HugeKeysAndNamesAreCutInWarnings) {
    // Used twice, as an unknown key of the object and as an unknown component type, which is why
    // two warnings are expected. Neither stops the scene from loading.
    const std::string longName(100000, 'x');
    const std::string path =
        WriteFile("Long.json",
                  R"({"objects":[{")" + longName + R"(":1,"components":[{"type":")" + longName + R"("}]}]})");
    Scene& scene = engine.Scenes().CreateScene("Target");
    EXPECT_TRUE(SceneReader::ReadFile(path, scene));
    ASSERT_EQ(log.Lines().size(), 2u);
    for (const LogLine& line : log.Lines()) {
        // A warning that repeated the whole name would run past 100000 characters. The " bytes)"
        // looked for next is part of the note that goes with a shortened name.
        EXPECT_LT(line.text.size(), 1200u);
        EXPECT_NE(line.text.find(" bytes)"), std::string::npos) << line.text;
    }
}

}  // namespace
