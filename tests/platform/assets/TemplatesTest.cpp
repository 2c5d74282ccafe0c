#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/assets/Templates.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "tests/platform/assets/AssetsFixture.h"
#include "tests/support/CaseName.h"

using namespace platform;

namespace {

class TemplatesTest : public AssetsTest {
protected:
    TemplatesTest() { engine.Scenes().CreateScene("Game"); }
    ~TemplatesTest() override { Templates::ObjectsBuilt().Clear(); }
};

TEST_F(TemplatesTest, InstantiatesUnderAParentAtAWorldPoseAndRunsCreationStepsDuringTheCall) {
    SceneObject& parent = SceneObject::Create("Parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});

    std::vector<std::string> atBuilt;
    Templates::ObjectsBuilt().Join([&](SceneObject& root) {
        atBuilt.push_back(root.name);
        atBuilt.push_back(root.UnderConstruction() ? "under construction" : "constructed");
        atBuilt.push_back(std::to_string(Events().size()));
    });

    const Quaternion rotation = math::Euler(0, 45, 0);
    SceneObject* root = Templates::Instantiate(TemplateRef("templates/Projectile.json"), {1, 2, 3}, rotation,
                                               &parent.transform());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(atBuilt, (std::vector<std::string>{"Projectile", "under construction", "0"}));
    EXPECT_EQ(Events(), (std::vector<std::string>{"projectile.create", "visual.create"}));

    EXPECT_EQ(root->transform().parent(), &parent.transform());
    EXPECT_EQ(root->scene(), parent.scene());
    EXPECT_TRUE(Near(root->transform().position(), {1, 2, 3}));
    EXPECT_TRUE(Near(root->transform().eulerAngles(), {0, 45, 0}));
    EXPECT_TRUE(root->activeInHierarchy());

    // Internal references point into this instance, not into another one.
    SceneObject* other = Templates::Instantiate(TemplateRef("templates/Projectile.json"));
    ASSERT_NE(other, nullptr);
    Mover* m = root->GetComponent<Mover>();
    EXPECT_EQ(m->_target.Get(), &root->transform().GetChild(0)->sceneObject());
    EXPECT_EQ(m->_tracker.Get(), root->GetComponent<Tracker>());
    EXPECT_NE(other->GetComponent<Mover>()->_target.Get(), m->_target.Get());
    // Without a pose the template's own local one applies.
    EXPECT_TRUE(Near(other->transform().localPosition(), {0, 1, 0}));

    engine.Tick(0.02f);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "projectile.firstFrame"), 2);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TemplatesTest, InstantiationInsideAFirstFrameStepRunsTheInstancesCreationSteps) {
    SceneObject& host = SceneObject::Create("Host");
    Spawner& spawner = host.AddComponent<Spawner>();
    spawner._template = TemplateRef("templates/Projectile.json");
    engine.Tick(0.02f);
    ASSERT_NE(spawner.spawned, nullptr);
    EXPECT_TRUE(Near(spawner.spawned->transform().position(), {0, 0, 7}));
    const std::vector<std::string> firstFrame(Events().begin(), Events().begin() + 4);
    EXPECT_EQ(firstFrame, (std::vector<std::string>{"spawner.firstFrame.begin", "projectile.create",
                                                    "visual.create", "spawner.firstFrame.end"}));
    engine.Tick(0.02f);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "projectile.firstFrame"), 1);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "visual.firstFrame"), 1);
}

TEST_F(TemplatesTest, FileParsedOnceAndCached) {
    ASSERT_NE(Templates::Instantiate(TemplateRef("templates/Projectile.json")), nullptr);
    // Content changes on disk are not seen until the cache is cleared: the path's parse is reused.
    Application::SetAssetsPath(GROWER_FIXTURES_DIR "/no-such-folder");
    EXPECT_NE(Templates::Instantiate(TemplateRef("templates/Projectile.json")), nullptr);
    Templates::ClearCache();
    EXPECT_EQ(Templates::Instantiate(TemplateRef("templates/Projectile.json")), nullptr);
}

struct FailureCase {
    const char* name;
    const char* path;
    const char* error;
};
class TemplateFailureTest : public TemplatesTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TemplateFailureTest, ReturnsNullAndLogs) {
    const int before = engine.Scenes().GetActiveScene()->ObjectCount();
    EXPECT_EQ(Templates::Instantiate(TemplateRef(GetParam().path)), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text.rfind(GetParam().error, 0), 0u) << log.Lines()[0].text;
    EXPECT_EQ(engine.Scenes().GetActiveScene()->ObjectCount(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateFailureTest,
    ::testing::Values(FailureCase{"NotSet", "", "Cannot instantiate a template reference that is not set"},
                      FailureCase{"Missing", "templates/Missing.json",
                                  "template not found: templates/Missing.json"},
                      FailureCase{"NotJson", "scenes/Bad.json", "scenes/Bad.json: not valid JSON: "}),
    testsupport::CaseName());

TEST_F(TemplatesTest, ATemplateThatContainsItselfStopsWithAnError) {
    SceneObject* root = Templates::Instantiate(TemplateRef("templates/Loop.json"));
    EXPECT_NE(root, nullptr);  // the outer levels load; the nesting stops
    EXPECT_EQ(log.CountPrefix("templates/Loop.json: children[0].template: templates nested too deeply"), 1);
}

}  // namespace
