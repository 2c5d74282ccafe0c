/*
 * Checks the project settings and how the scene manager uses them to load scenes by build index.
 * The fixture loads the settings in its constructor, so scene order, tags, layers and collisions
 * are in place before a test body starts. The loading tests request a scene, tick the engine so
 * that the request is carried out, then look at the active scene, the recorded creation events and
 * the log. Other tests feed in bad files or unlisted tags and check what is reported and what
 * stays in force.
 */
#include <gtest/gtest.h>

#include "platform/assets/ProjectSettings.h"
#include "platform/assets/SceneReader.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "tests/platform/assets/AssetsFixture.h"

using namespace platform;

namespace {

class ProjectSettingsTest : public AssetsTest {
protected:
    // EXPECT is used because a constructor cannot contain googletest's ASSERT macros; if the load
    // fails, the test body still runs and fails further on.
    ProjectSettingsTest() { EXPECT_TRUE(ProjectSettings::Load()); }
    SceneManager& Scenes() { return engine.Scenes(); }
};

TEST_F(ProjectSettingsTest, ReadsTheFileAndAppliesLayersAndCollisions) {
    const ProjectSettings& s = ProjectSettings::Current();
    EXPECT_EQ(s.SceneCount(), 4);
    // A scene is found by its short name or by its path. With four scenes the indexes run from 0
    // to 3, and an unlisted name gives -1.
    EXPECT_EQ(s.BuildIndexOf("Main"), 1);
    EXPECT_EQ(s.BuildIndexOf("scenes/Extra.json"), 3);
    EXPECT_EQ(s.BuildIndexOf("Nope"), -1);
    EXPECT_TRUE(s.HasTag("LevelContext"));
    EXPECT_EQ(s.installers, (std::vector<std::string>{"GameInstaller"}));
    EXPECT_EQ(Layers::NameToLayer("Enemy"), 9);
    EXPECT_EQ(Layers::LayerToName(10), "PlayerProjectile");
    // Collisions are symmetric: the pair 8 and 10 is off whichever layer is named first. A layer
    // can also be kept from colliding with itself, as 9 is.
    EXPECT_FALSE(Layers::Collide(8, 10));
    EXPECT_FALSE(Layers::Collide(10, 8));
    EXPECT_FALSE(Layers::Collide(9, 9));
    EXPECT_TRUE(Layers::Collide(8, 9));
    EXPECT_EQ(Scenes().SceneCountInBuildSettings(), 4);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ProjectSettingsTest, LoadSceneByIndexSingleThenAdditive) {
    Scenes().LoadScene(0);
    engine.Tick(0.02f);
    ASSERT_NE(Scenes().GetActiveScene(), nullptr);
    EXPECT_EQ(Scenes().GetActiveScene()->name, "Boot");
    EXPECT_EQ(Events(), (std::vector<std::string>{"boot.create"}));

    Scenes().LoadScene(1);
    engine.Tick(0.02f);
    Scene* main = Scenes().GetActiveScene();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->name, "Main");
    EXPECT_EQ(main->buildIndex, 1);
    EXPECT_EQ(Scenes().GetSceneByBuildIndex(0), nullptr);  // a single load replaces the others
    EXPECT_NE(SceneObject::FindWithTag("Player"), nullptr);
    EXPECT_EQ(SceneObject::FindWithTag("Turret")->name, "BossTurret");

    Scenes().LoadScene(3, LoadSceneMode::Additive);
    engine.Tick(0.02f);
    // Comparing addresses shows that the additive load kept the very same Scene object active, and
    // did not load Main anew.
    EXPECT_EQ(Scenes().GetActiveScene(), main);
    ASSERT_NE(Scenes().GetSceneByBuildIndex(3), nullptr);
    EXPECT_NE(SceneObject::Find("ExtraThing"), nullptr);
    EXPECT_NE(SceneObject::Find("Player"), nullptr);
}

TEST_F(ProjectSettingsTest, HeldBackActivationKeepsProgressAtNinetyPercent) {
    auto op = Scenes().LoadSceneAsync(1);
    ASSERT_NE(op, nullptr);
    op->allowSceneActivation = false;
    // Several ticks show that progress stays at 0.9 for as long as activation is held back, with
    // no object to be found and no creation step run.
    for (int i = 0; i < 3; ++i) engine.Tick(0.02f);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneObject::Find("Player"), nullptr);
    EXPECT_TRUE(Events().empty());

    // The handler joins while the operation is still held, so the count of 1 shows that completion
    // is announced once, at the activating tick.
    int completed = 0;
    op->completed.Join([&](AsyncOperation&) { ++completed; });
    op->allowSceneActivation = true;
    engine.Tick(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(completed, 1);
    ASSERT_NE(SceneObject::Find("Player"), nullptr);
    // Creation steps of every object, template instances included, ran at activation.
    EXPECT_NE(std::find(Events().begin(), Events().end(), "projectile.create"), Events().end());
}

TEST_F(ProjectSettingsTest, ReloadingTheActiveSceneByItsBuildIndexMakesNewObjects) {
    Scenes().LoadScene(1);
    engine.Tick(0.02f);
    // A Ref turns false once its object is destroyed, whereas a raw pointer would dangle and could
    // even equal the address of the new Player.
    Ref<SceneObject> before(SceneObject::Find("Player"));
    ASSERT_TRUE(before);
    Scenes().LoadScene(Scenes().GetActiveScene()->buildIndex);
    engine.Tick(0.02f);
    EXPECT_FALSE(before);
    SceneObject* after = SceneObject::Find("Player");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(Scenes().GetActiveScene()->name, "Main");
    EXPECT_EQ(Scenes().LoadedScenes().size(), 1u);
    // References inside the new copy point at the new objects.
    EXPECT_EQ(after->GetComponent<Mover>()->_target.Get(), SceneObject::Find("Gun"));
}

TEST_F(ProjectSettingsTest, ABadSceneFileLoadsEmptyWithAnErrorNamingTheFile) {
    Scenes().LoadScene(2);
    engine.Tick(0.02f);
    Scene* s = Scenes().GetActiveScene();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->buildIndex, 2);
    EXPECT_EQ(s->ObjectCount(), 0);
    // Only the start is matched, since the JSON parser's own message follows it. The scene is
    // still created with build index 2, but holds no objects.
    EXPECT_EQ(log.CountPrefix("scenes/Bad.json: not valid JSON: "), 1);
    EXPECT_TRUE(log.Contains("Scene 2 could not be read; it loads empty", LogLevel::Error));
}

TEST_F(ProjectSettingsTest, AMissingOrBadSettingsFileIsLoggedAndKeepsTheCurrentOne) {
    EXPECT_FALSE(ProjectSettings::Load("NoSettings.json"));
    EXPECT_TRUE(log.Contains("NoSettings.json: project settings not found", LogLevel::Error));
    EXPECT_FALSE(ProjectSettings::Load("scenes/Bad.json"));
    // Neither failed load replaced the settings read by the constructor, so the four scenes
    // remain.
    EXPECT_EQ(ProjectSettings::Current().SceneCount(), 4);

    // Read fills a separate object. An unknown key is only a warning, so the call still returns
    // true.
    ProjectSettings s;
    log.Clear();
    ASSERT_TRUE(ProjectSettings::Read("scenes/Warnings.json", s));
    EXPECT_TRUE(log.Contains("scenes/Warnings.json: objects: unknown key of the project settings",
                             LogLevel::Warning));
}

TEST_F(ProjectSettingsTest, ATagMissingFromTheSettingsIsWarnedAbout) {
    Scene& scene = Scenes().CreateScene("Target");
    ASSERT_TRUE(
        SceneReader::ReadText(R"({"objects": [{"name": "A", "tag": "Nope"}, {"name": "B", "tag": "Player"},
                                                      {"name": "C", "tag": "LevelContext"}]})",
                              "inline.json", scene));
    // One line for three objects: "Player" and "LevelContext" are listed tags, so only objects[0]
    // is reported.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text,
              "inline.json: objects[0].tag: tag \"Nope\" is not in the project settings");
}

}  // namespace
