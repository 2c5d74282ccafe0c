// Scene loading through a scene reader that builds objects in code: single and additive
// loads, held-back activation, reloads, unloads and objects that survive loads.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "tests/platform/core/Recorder.h"

using namespace platform;

namespace {

// Drives scene loads through a reader that builds small scenes in code, and checks them by the
// order and number of journal entries. A load or unload is requested first and carried out by a
// later tick, so the tests request, tick and then look. Recorders write their hooks into the
// shared journal, tags tell the scenes apart, and weak references show whether an object has gone.
// One scene index is made to fail, to cover the error path.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        // Scene i holds two roots, "S<i>a" (with a child) and "S<i>b", each with a recorder.
        engine.Scenes().SetSceneReader(
            [this](int index, Scene& scene) {
                ++reads;
                scene.name = "Scene" + std::to_string(index);
                const std::string base = "S" + std::to_string(index);
                // Built in this way, an object does not run its creation hooks yet; they follow
                // when the scene is activated. The test of the held-back load depends on that.
                SceneObject& a = SceneObject::CreateUnderConstruction(base + "a", &scene);
                SceneObject& child = SceneObject::CreateUnderConstruction(base + "a1", &scene);
                SceneObject& b = SceneObject::CreateUnderConstruction(base + "b", &scene);
                child.Transform().SetParent(&a.Transform());
                // Passing false keeps the per-frame entries out of the journal, so whole journals
                // can be compared without counting frames.
                for (SceneObject* o : {&a, &child, &b}) o->AddComponent<Recorder>(&journal, false);
                a.tag = "Main" + std::to_string(index);
                return index != 3;  // scene 3 is unreadable
            },
            4);
        // Joined so that the journal also shows when the scene is announced: after its objects are
        // built and before the first creation hook.
        engine.Scenes().sceneObjectsBuilt.Join([this](Scene& s) { journal.push_back("built " + s.name); });
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(0.02f);
    }
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
    }
    Scene* Active() { return engine.Scenes().GetActiveScene(); }

    Journal journal;
    int reads = 0;
    // Declared after the journal and therefore destroyed before it, so recorders that still run
    // hooks while the engine is torn down have a valid journal to write to.
    Engine engine;
};

TEST_F(SceneManagerTest, SingleLoadReplacesLoadedScenesAndRunsCreationBeforeFirstFrames) {
    engine.Scenes().LoadScene(0);
    EXPECT_EQ(Active(), nullptr) << "a load happens at the end of the frame";
    Tick();
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->buildIndex, 0);
    // Each object is created and enabled before the next one starts, and a child comes straight
    // after its parent: S0a, then its child S0a1, then the second root S0b.
    EXPECT_EQ(journal, (Journal{"built Scene0", "S0a.Create", "S0a.Enable", "S0a1.Create", "S0a1.Enable",
                                "S0b.Create", "S0b.Enable"}));
    Ref<SceneObject> old(SceneObject::FindWithTag("Main0"));
    ASSERT_TRUE(old);

    journal.clear();
    engine.Scenes().LoadScene(1);
    Tick();
    // The first frames of scene 0 ran at the start of this tick; then scene 0 went away.
    EXPECT_EQ(journal.front(), "S0a.FirstFrame");
    EXPECT_FALSE(old);
    EXPECT_EQ(Count("S0a.Destroy"), 1);
    // The load happens at the end of the tick, after that tick's first frames have run, so the new
    // objects have to wait for the next one.
    EXPECT_EQ(Count("S1a.FirstFrame"), 0);
    EXPECT_EQ(engine.Scenes().LoadedScenes().size(), 1u);
    EXPECT_EQ(Active()->buildIndex, 1);
    Tick();
    EXPECT_EQ(Count("S1b.FirstFrame"), 1);
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsTheActiveSceneAndUnloadRemovesOnlyItsScene) {
    engine.Scenes().LoadScene(0);
    Tick();
    auto op = engine.Scenes().LoadSceneAsync(2, LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    int completed = 0;
    // Joined before the tick that finishes the load; the completion is raised during that tick.
    op->completed.Join([&](AsyncOperation&) { ++completed; });
    Tick();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(engine.Scenes().LoadedScenes().size(), 2u);
    EXPECT_EQ(Active()->buildIndex, 0);
    EXPECT_NE(SceneObject::FindWithTag("Main0"), nullptr);
    EXPECT_NE(SceneObject::FindWithTag("Main2"), nullptr);

    auto unload = engine.Scenes().UnloadSceneAsync(op->Scene());
    ASSERT_TRUE(unload);
    Tick();
    EXPECT_TRUE(unload->isDone);
    EXPECT_EQ(SceneObject::FindWithTag("Main2"), nullptr);
    EXPECT_EQ(Count("S2a1.Destroy"), 1);
    EXPECT_NE(SceneObject::FindWithTag("Main0"), nullptr);
}

TEST_F(SceneManagerTest, HeldBackLoadWaitsAtNinetyPercentUntilAllowed) {
    engine.Scenes().LoadScene(0);
    Tick();
    auto op = engine.Scenes().LoadSceneAsync(1);
    // Has to be set before the next tick, which would otherwise activate the scene.
    op->allowSceneActivation = false;
    int completed = 0;
    op->completed.Join([&](AsyncOperation&) { ++completed; });
    Tick(5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    // One read is for scene 0 and one for scene 1; five ticks of waiting must not call the reader
    // again.
    EXPECT_EQ(reads, 2) << "read once, then held";
    EXPECT_EQ(Count("S1a.Create"), 0) << "no creation step before activation";
    EXPECT_EQ(Active()->buildIndex, 0);
    EXPECT_NE(SceneObject::FindWithTag("Main0"), nullptr);

    op->allowSceneActivation = true;
    Tick();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Active()->buildIndex, 1);
    EXPECT_EQ(SceneObject::FindWithTag("Main0"), nullptr);
    // Further ticks would show a completion that is raised more than once.
    Tick(3);
    EXPECT_EQ(completed, 1);
}

TEST_F(SceneManagerTest, ReloadingTheActiveSceneMakesFreshObjects) {
    engine.Scenes().LoadScene(1);
    Tick();
    // Both generations carry the same tag, so looking it up cannot tell them apart; this reference
    // to the old object can.
    Ref<SceneObject> first(SceneObject::FindWithTag("Main1"));
    engine.Scenes().LoadScene(Active()->buildIndex);
    Tick();
    Ref<SceneObject> second(SceneObject::FindWithTag("Main1"));
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    // Two creations and one destruction leave a single living copy of the object.
    EXPECT_EQ(Count("S1a.Create"), 2);
    EXPECT_EQ(Count("S1a.Destroy"), 1);
    EXPECT_EQ(engine.Scenes().LoadedScenes().size(), 1u);
}

TEST_F(SceneManagerTest, ObjectMarkedToSurviveOutlivesSingleLoads) {
    engine.Scenes().LoadScene(0);
    Tick();
    SceneObject& keeper = SceneObject::Create("Keeper");
    SceneObject& keeperChild = SceneObject::Create("KeeperChild");
    keeperChild.Transform().SetParent(&keeper.Transform());
    keeper.tag = "Keeper";
    keeper.AddComponent<Recorder>(&journal, false);
    SceneObject::DontDestroyOnLoad(keeper);
    Ref<SceneObject> keeperRef(&keeper), childRef(&keeperChild);

    LogCapture log;
    // The call is refused with a warning for a child, but the child survives all the same, because
    // it moved to the persistent scene together with its root.
    SceneObject::DontDestroyOnLoad(keeperChild);
    EXPECT_TRUE(
        log.Contains("DontDestroyOnLoad only works for root objects: KeeperChild", LogLevel::Warning));

    engine.Scenes().LoadScene(1);
    Tick();
    // A second load shows that the object is kept for good and not merely spared once.
    engine.Scenes().LoadScene(2);
    Tick();
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(childRef);
    EXPECT_EQ(SceneObject::FindWithTag("Keeper"), &keeper);
    EXPECT_EQ(Count("Keeper.Destroy"), 0);
    EXPECT_EQ(keeper.Scene(), &engine.Scenes().PersistentScene());
    EXPECT_EQ(keeperChild.Scene(), &engine.Scenes().PersistentScene());
}

TEST_F(SceneManagerTest, ChildParentedIntoAnotherSceneLeavesWithThatScene) {
    engine.Scenes().LoadScene(0);
    Tick();
    auto op = engine.Scenes().LoadSceneAsync(2, LoadSceneMode::Additive);
    Tick();
    SceneObject& visitor = SceneObject::Create("Visitor");  // in the active scene, 0
    SceneObject* host = SceneObject::FindWithTag("Main2");
    // Parenting moves the object into its new parent's scene, so unloading scene 2 takes it along
    // although it was made in scene 0.
    visitor.Transform().SetParent(&host->Transform());
    EXPECT_EQ(visitor.Scene(), op->Scene());
    Ref<SceneObject> ref(&visitor);
    engine.Scenes().UnloadSceneAsync(op->Scene());
    Tick();
    EXPECT_FALSE(ref);
}

TEST_F(SceneManagerTest, BadBuildIndexAndUnreadableSceneAreLogged) {
    LogCapture log;
    // The reader was registered with a count of 4, so the valid indices are 0 to 3. Others give a
    // null operation, which callers have to check for.
    EXPECT_EQ(engine.Scenes().LoadSceneAsync(7), nullptr);
    EXPECT_EQ(engine.Scenes().LoadSceneAsync(-1), nullptr);
    EXPECT_TRUE(log.Contains(
        "Scene with build index 7 couldn't be loaded because it is not in the build list", LogLevel::Error));
    // Index 3 is in range, so there is an operation and it completes; the reader's false return
    // shows as a logged error and an empty scene.
    auto op = engine.Scenes().LoadSceneAsync(3);
    Tick();
    EXPECT_TRUE(log.Contains("Scene 3 could not be read; it loads empty", LogLevel::Error));
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(engine.Scenes().UnloadSceneAsync(nullptr), nullptr);
}

TEST_F(SceneManagerTest, ObjectsMadeWhileAUnloadTearsDownAreTornDownToo) {
    struct SpawnOnDisable : Component {
        Journal* journal;
        explicit SpawnOnDisable(Journal* j) : journal(j) {}
        void OnDisable() override {
            // The namespace is needed because inside a component the plain name finds the
            // inherited SceneObject() accessor instead of the type.
            platform::SceneObject::Create("Effect").AddComponent<Recorder>(journal, false);
        }
    };
    engine.Scenes().LoadScene(0);
    Tick();
    // Put on an object of scene 0, so its disable hook runs in the middle of that scene's teardown
    // and adds an object which was not there when the teardown began.
    SceneObject::FindWithTag("Main0")->AddComponent<SpawnOnDisable>(&journal);
    engine.Scenes().LoadScene(1);
    Tick();
    EXPECT_EQ(Count("Effect.Create"), 1);
    // One creation matched by one destruction shows that the late object went with the old scene
    // and did not leak into scene 1.
    EXPECT_EQ(Count("Effect.Destroy"), 1);
    EXPECT_EQ(SceneObject::Find("Effect"), nullptr);
}

}  // namespace
