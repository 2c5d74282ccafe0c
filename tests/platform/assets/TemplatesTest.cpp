/*
 * Checks how templates from JSON files become scene objects: where an instance is placed, when its
 * creation steps run, how a file's parse is reused, and how derived templates override their
 * bases. Each test calls Templates::Instantiate and then compares the returned root, the labels
 * gathered in Events() and the captured log. Trackers write their label into Events(), so the list
 * shows the order of creation as well as the label that was in force at that moment. The parse
 * cache, Events() and the ObjectsBuilt signal are reached through static functions, so what one
 * test leaves in them is not bound to its fixture object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/epsilon.hpp>

#include "platform/assets/Templates.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "tests/platform/assets/AssetsFixture.h"
#include "tests/support/CaseName.h"

using namespace platform;

namespace {

// The constructor opens a scene for the tests to build in. ObjectsBuilt is reached statically and
// outlives a test, while the handler joined below captures that test's locals by reference. The
// destructor therefore clears the signal, or a later Instantiate would call into a dead stack
// frame.
class TemplatesTest : public AssetsTest {
protected:
    TemplatesTest() { engine.Scenes().CreateScene("Game"); }
    ~TemplatesTest() override { Templates::ObjectsBuilt().Clear(); }
};

// The handler joined to ObjectsBuilt takes a snapshot in the middle of the call. The "0" it
// records is the number of events so far, which shows that the signal fires before the first
// creation step, while the root already has its name.
TEST_F(TemplatesTest, InstantiatesUnderAParentAtAWorldPoseAndRunsCreationStepsDuringTheCall) {
    SceneObject& parent = SceneObject::Create("Parent");
    parent.Transform().SetPosition({10, 0, 0});
    parent.Transform().SetEulerAngles({0, 90, 0});

    std::vector<std::string> atBuilt;
    Templates::ObjectsBuilt().Join([&](SceneObject& root) {
        atBuilt.push_back(root.name);
        atBuilt.push_back(root.UnderConstruction() ? "under construction" : "constructed");
        atBuilt.push_back(std::to_string(Events().size()));
    });

    // The parent stands at x = 10 with a yaw of 90, so a pose wrongly taken as local would show:
    // the yaw would come out as 135 instead of 45. The position check separates the two readings
    // in the same way.
    const Quaternion rotation = math::Euler(0, 45, 0);
    SceneObject* root = Templates::Instantiate(TemplateRef("templates/Projectile.json"), {1, 2, 3}, rotation,
                                               &parent.Transform());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(atBuilt, (std::vector<std::string>{"Projectile", "under construction", "0"}));
    // Both creation steps have run by the time Instantiate returns, without a tick, and the root's
    // step comes before its child's.
    EXPECT_EQ(Events(), (std::vector<std::string>{"projectile.create", "visual.create"}));

    EXPECT_EQ(root->Transform().Parent(), &parent.Transform());
    EXPECT_EQ(root->Scene(), parent.Scene());
    EXPECT_TRUE(Near(root->Transform().Position(), {1, 2, 3}));
    EXPECT_TRUE(Near(root->Transform().EulerAngles(), {0, 45, 0}));
    EXPECT_TRUE(root->ActiveInHierarchy());

    // Internal references point into this instance, not into another one.
    SceneObject* other = Templates::Instantiate(TemplateRef("templates/Projectile.json"));
    ASSERT_NE(other, nullptr);
    Mover* m = root->GetComponent<Mover>();
    EXPECT_EQ(m->_target.Get(), &root->Transform().GetChild(0)->SceneObject());
    EXPECT_EQ(m->_tracker.Get(), root->GetComponent<Tracker>());
    EXPECT_NE(other->GetComponent<Mover>()->_target.Get(), m->_target.Get());
    // Without a pose the template's own local one applies.
    EXPECT_TRUE(Near(other->Transform().LocalPosition(), {0, 1, 0}));

    // First-frame steps wait for a tick. Two instances are alive by now, root and other, hence the
    // count of 2.
    engine.Tick(0.02f);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "projectile.firstFrame"), 2);
    EXPECT_TRUE(log.Lines().empty());
}

// Covers nesting: Spawner calls Instantiate from within its own first-frame step, while the engine
// is in the middle of a tick.
TEST_F(TemplatesTest, InstantiationInsideAFirstFrameStepRunsTheInstancesCreationSteps) {
    SceneObject& host = SceneObject::Create("Host");
    Spawner& spawner = host.AddComponent<Spawner>();
    spawner._template = TemplateRef("templates/Projectile.json");
    engine.Tick(0.02f);
    ASSERT_NE(spawner.spawned, nullptr);
    EXPECT_TRUE(Near(spawner.spawned->Transform().Position(), {0, 0, 7}));
    // The two create events lie between the spawner's begin and end marks, which proves that they
    // ran inside the nested call and were not put off until later. Only the first four events are
    // compared, so the test does not fix whether the new instance gets its first frame in this
    // tick or the next.
    const std::vector<std::string> firstFrame(Events().begin(), Events().begin() + 4);
    EXPECT_EQ(firstFrame, (std::vector<std::string>{"spawner.firstFrame.begin", "projectile.create",
                                                    "visual.create", "spawner.firstFrame.end"}));
    // After a second tick the instance must have had its first-frame step exactly once, neither
    // skipped nor repeated because it was born during a tick.
    engine.Tick(0.02f);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "projectile.firstFrame"), 1);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "visual.firstFrame"), 1);
}

TEST_F(TemplatesTest, FileParsedOnceAndCached) {
    ASSERT_NE(Templates::Instantiate(TemplateRef("templates/Projectile.json")), nullptr);
    // Content changes on disk are not seen until the cache is cleared: the path's parse is reused.
    Application::SetAssetsPath(GROWER_FIXTURES_DIR "/no-such-folder");
    // The assets path now names a folder without the file, so a result here can only come from the
    // parse kept by the first call.
    EXPECT_NE(Templates::Instantiate(TemplateRef("templates/Projectile.json")), nullptr);
    Templates::ClearCache();
    // With the cache empty the path has to be read again, this time from the missing folder, and
    // that fails. This also confirms that the success above came from the cache.
    EXPECT_EQ(Templates::Instantiate(TemplateRef("templates/Projectile.json")), nullptr);
}

// One way for Instantiate to fail. The error is compared as a prefix of the logged line, so a case
// may leave off a tail that it does not want to pin down, such as the JSON parser's own message.
struct FailureCase {
    const char* name;
    const char* path;
    const char* error;
};
class TemplateFailureTest : public TemplatesTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TemplateFailureTest, ReturnsNullAndLogs) {
    // The count is taken before the call so that a failed Instantiate can be shown to leave no
    // half-built objects in the scene.
    const int before = engine.Scenes().GetActiveScene()->ObjectCount();
    EXPECT_EQ(Templates::Instantiate(TemplateRef(GetParam().path)), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    // rfind with position 0 can match only at the very start, so a result of 0 means "starts
    // with".
    EXPECT_EQ(log.Lines()[0].text.rfind(GetParam().error, 0), 0u) << log.Lines()[0].text;
    EXPECT_EQ(engine.Scenes().GetActiveScene()->ObjectCount(), before);
}

// A broken template placed again and again (a projectile per shot) is read and reported once.
class TemplateLoadFailureTest : public TemplateFailureTest {};

TEST_P(TemplateLoadFailureTest, IsReportedOnceHoweverOftenItIsPlaced) {
    // The failure is remembered along with the path: five attempts return null five times, yet
    // leave one line in the log.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Templates::Instantiate(TemplateRef(GetParam().path)), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    // A fresh cache reads the file again.
    Templates::ClearCache();
    // Clearing the cache also forgets the failure, so this attempt reports again and the total
    // goes from 1 to 2.
    EXPECT_EQ(Templates::Instantiate(TemplateRef(GetParam().path)), nullptr);
    EXPECT_EQ(log.Lines().size(), 2u);
}

// GoogleTest binds a TEST_P to the suite it names, so deriving from TemplateFailureTest shares the
// fixture but does not run ReturnsNullAndLogs again for these values. The cases here are the ones
// where a file is looked up and cannot be used.
INSTANTIATE_TEST_SUITE_P(
    Files, TemplateLoadFailureTest,
    ::testing::Values(FailureCase{"Missing", "templates/Missing.json", "template not found"},
                      FailureCase{"NotJson", "scenes/Bad.json", "not valid JSON"},
                      FailureCase{"MissingBase", "templates/MissingBase.json", "template not found"}),
    testsupport::CaseName());

// An error names the file in which the problem lies, which need not be the one asked for. In
// BaseCycle the request is for CycleA, whose base is CycleB, whose base is CycleA again. The cycle
// closes at the base key of CycleB, so the line begins with that file and then lists the chain.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateFailureTest,
    ::testing::Values(
        FailureCase{"NotSet", "", "Cannot instantiate a template reference that is not set"},
        FailureCase{"Missing", "templates/Missing.json", "template not found: templates/Missing.json"},
        FailureCase{"NotJson", "scenes/Bad.json", "scenes/Bad.json: not valid JSON: "},
        FailureCase{"MissingBase", "templates/MissingBase.json",
                    "templates/MissingBase.json: base: template not found: templates/Nope.json"},
        FailureCase{"BadBase", "templates/BadBase.json",
                    "templates/BadBase.json: base: expected a template path"},
        FailureCase{"BaseCycle", "templates/CycleA.json",
                    "templates/CycleB.json: base: the bases form a cycle: templates/CycleA.json -> "
                    "templates/CycleB.json -> templates/CycleA.json"}),
    testsupport::CaseName());

// Nesting is cut at a depth limit instead of recursing without end. The count of 1 also makes sure
// that the error is not repeated by each enclosing level on the way out.
TEST_F(TemplatesTest, ATemplateThatContainsItselfStopsWithAnError) {
    SceneObject* root = Templates::Instantiate(TemplateRef("templates/Loop.json"));
    EXPECT_NE(root, nullptr);  // the outer levels load; the nesting stops
    EXPECT_EQ(log.CountPrefix("templates/Loop.json: children[0].template: templates nested too deeply"), 1);
}

// A template with a base: the base's objects with this file's overrides, applied before any
// creation step runs.
TEST_F(TemplatesTest, ADerivedTemplateOverridesFieldsOfItsBasesObjectsById) {
    SceneObject* root = Templates::Instantiate(TemplateRef("templates/Armoured.json"));
    ASSERT_NE(root, nullptr);
    // GoogleTest evaluates the streamed text only when the check fails, and then the log holds at
    // least one line, so indexing it does no harm when the log is empty.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
    EXPECT_EQ(root->name, "Armoured");
    EXPECT_TRUE(Near(root->Transform().LocalPosition(), {0, 2, 0}));
    // The overridden label is the one the creation step saw; the added component comes after
    // the base's on the root, whose components are created before its children.
    EXPECT_EQ(Events(), (std::vector<std::string>{"armoured.create", "plate.create", "visual.create"}));

    Mover* mover = root->GetComponent<Mover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->_speed, 5.0f);
    EXPECT_EQ(mover->_stats.hp, 4);
    // Children added by the derived file come after those of the base: index 0 is the base's
    // object under a new name, index 1 is the new Plate.
    ASSERT_EQ(root->Transform().ChildCount(), 2);
    SceneObject& shell = root->Transform().GetChild(0)->SceneObject();
    SceneObject& plate = root->Transform().GetChild(1)->SceneObject();
    EXPECT_EQ(shell.name, "Shell");
    EXPECT_TRUE(Near(shell.Transform().LocalScale(), {2, 2, 2}));
    EXPECT_EQ(plate.name, "Plate");
    // An overridden reference resolves in this file (to its own child); one left alone
    // keeps pointing into this instance's base objects.
    EXPECT_EQ(mover->_target.Get(), &plate);
    EXPECT_EQ(mover->_tracker.Get(), root->GetComponent<Tracker>());
    // The root keeps one Tracker of the base (overridden) and gets the added one.
    const std::vector<Tracker*> trackers = root->GetComponents<Tracker>();
    ASSERT_EQ(trackers.size(), 2u);
    EXPECT_EQ(trackers[0]->_label, "armoured");
    EXPECT_EQ(trackers[1]->_label, "plate");

    // The base's own file is untouched by its derived ones (the parse is shared).
    SceneObject* plain = Templates::Instantiate(TemplateRef("templates/Projectile.json"));
    // The plain template is placed after the derived one on purpose. Had the overrides been
    // written into the shared parse, this instance would show the label "armoured" or a speed of
    // 5.
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->name, "Projectile");
    EXPECT_EQ(plain->GetComponent<Tracker>()->_label, "projectile");
    EXPECT_EQ(plain->GetComponent<Mover>()->_speed, 0.0f);
    EXPECT_EQ(plain->GetComponent<Mover>()->_target.Get(), &plain->Transform().GetChild(0)->SceneObject());
}

// Goes one level deeper, a template whose base is itself derived. Position, speed and target keep
// the values seen in the Armoured test, because the last file does not write them, while the name
// and the label "heavy" come from the last file.
TEST_F(TemplatesTest, ABaseMayItselfDeriveAndOnlyTheLastWordOnAFieldChangesIt) {
    SceneObject* root = Templates::Instantiate(TemplateRef("templates/Heavy.json"));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
    EXPECT_EQ(root->name, "Heavy");
    EXPECT_TRUE(Near(root->Transform().LocalPosition(), {0, 2, 0}));
    Mover* mover = root->GetComponent<Mover>();
    ASSERT_NE(mover, nullptr);
    // A struct field takes only the keys written: hp from the middle template, speed from this one.
    EXPECT_EQ(mover->_stats.hp, 4);
    EXPECT_EQ(mover->_stats.speed, 1.5f);
    EXPECT_EQ(mover->_speed, 5.0f);
    SceneObject& shell = root->Transform().GetChild(0)->SceneObject();
    EXPECT_EQ(shell.name, "Shell");
    Tracker* visual = shell.GetComponent<Tracker>();
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->_label, "heavy");
    // An override can switch a component off, not just change its reflected fields.
    EXPECT_FALSE(visual->Enabled());
    EXPECT_EQ(mover->_target.Get(), &root->Transform().GetChild(1)->SceneObject());
}

// A mistake costs only the entry it stands in: the call still returns a root, and each problem is
// logged as a warning with its file and the JSON path to the spot.
TEST_F(TemplatesTest, MistakesInOverridesAreWarningsNamingTheFileAndTheRestLoads) {
    SceneObject* root = Templates::Instantiate(TemplateRef("templates/BadOverrides.json"));
    ASSERT_NE(root, nullptr);
    std::vector<std::string> lines;
    for (const LogLine& l : log.Lines()) {
        EXPECT_EQ(l.level, LogLevel::Warning) << l.text;
        lines.push_back(l.text);
    }
    // Sorting frees the test from the order in which the loader finds the problems. The expected
    // list must be kept in the same sorted order, and since whole lists are compared, an extra
    // warning fails the test too.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "templates/BadOverrides.json: children[0].id: duplicate id 2",
                  "templates/BadOverrides.json: colour: unknown key of a derived template",
                  "templates/BadOverrides.json: overrides[0].id: no object with id 9",
                  "templates/BadOverrides.json: overrides[1].components[0]: no Mover component on object "
                  "\"Visual\" to override",
                  "templates/BadOverrides.json: overrides[1].components[1]._labl: unknown field of Tracker",
                  "templates/BadOverrides.json: overrides[1].components[2]: unknown component type "
                  "\"Trackr\"",
                  "templates/BadOverrides.json: overrides[2]: an override needs the \"id\" of an object of "
                  "the base",
                  "templates/BadOverrides.json: overrides[3].children: unknown key of an override",
              }));
    // The override that is right still applies, and the base's objects are all there.
    EXPECT_EQ(root->Transform().GetChild(0)->SceneObject().GetComponent<Tracker>()->_label, "right");
    // The root keeps the base's name.
    EXPECT_EQ(root->name, "Projectile");
}

// Each file has its own id space. Here a file with ids 2 and 3 places a derived template that uses
// the same numbers inside, and a reference must resolve among the objects of the file that wrote
// it.
TEST_F(TemplatesTest, APlacedDerivedTemplateKeepsItsIdsApartFromThoseOfTheFilePlacingIt) {
    SceneObject* root = Templates::Instantiate(TemplateRef("templates/Battery.json"));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
    ASSERT_EQ(root->Transform().ChildCount(), 2);
    SceneObject& left = root->Transform().GetChild(0)->SceneObject();
    EXPECT_EQ(left.name, "Left");
    EXPECT_EQ(left.GetComponent<Tracker>()->_label, "armoured");
    // Ids 2 and 3 of the placing file are its own objects, not the base's Visual or the
    // derived file's Plate.
    EXPECT_EQ(root->GetComponent<Mover>()->_target.Get(), &left);
    // The placed template's own reference still leads to its own second child, although the
    // placing file reuses the ids.
    EXPECT_EQ(left.GetComponent<Mover>()->_target.Get(), &left.Transform().GetChild(1)->SceneObject());
    EXPECT_EQ(root->Transform().GetChild(1)->SceneObject().name, "Right");
}

}  // namespace
