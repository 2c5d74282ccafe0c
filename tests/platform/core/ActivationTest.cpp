// Enabling and disabling components, activating parents and children, and creation steps
// deferred for objects that start inactive.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "tests/platform/core/Recorder.h"

using namespace platform;

namespace {

// Starts each test with an active parent P and its child C, each carrying a Recorder that writes
// its steps to the journal. One tick gets creation and first-frame steps over with, and the
// journal is then cleared, so a test sees only the steps it causes.
class ActivationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        engine.Scenes().CreateScene("Main");
        parent = &SceneObject::Create("P");
        child = &SceneObject::Create("C");
        child->Transform().SetParent(&parent->Transform());
        parent->AddComponent<Recorder>(&journal, false);
        child->AddComponent<Recorder>(&journal, false);
        engine.Tick(0.02f);
        journal.clear();
    }

    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* parent = nullptr;
    SceneObject* child = nullptr;
};

TEST_F(ActivationTest, DeactivatingParentDisablesChildrenAndReactivatingEnablesThem) {
    parent->SetActive(false);
    // The parent's step comes before the child's, and both happen inside SetActive without a tick.
    // The child keeps its own active flag; only its state in the hierarchy changes.
    EXPECT_EQ(journal, (Journal{"P.Disable", "C.Disable"}));
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_FALSE(child->GetComponent<Recorder>()->IsActiveAndEnabled());
    EXPECT_EQ(engine.LiveComponentCount(), 0);

    journal.clear();
    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"P.Enable", "C.Enable"})) << "creation and first frame steps run only once";
    // A further frame adds nothing: the first-frame step is not repeated after reactivation.
    engine.Tick(0.02f);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(ActivationTest, InactiveChildStaysInactiveWhenParentReturns) {
    child->SetActive(false);
    parent->SetActive(false);
    parent->SetActive(true);
    // C was already off, so switching P off and on writes no step for it. Its own flag holds it
    // back until it is activated itself.
    EXPECT_EQ(journal, (Journal{"C.Disable", "P.Disable", "P.Enable"}));
    EXPECT_FALSE(child->ActiveInHierarchy());
    child->SetActive(true);
    EXPECT_TRUE(child->ActiveInHierarchy());
    EXPECT_EQ(journal.back(), "C.Enable");
}

TEST_F(ActivationTest, ReparentingFollowsTheNewParentsActivation) {
    SceneObject& other = SceneObject::Create("Other");
    other.SetActive(false);
    // Moving under an inactive parent disables the child at once, and moving back to the root
    // enables it again.
    child->Transform().SetParent(&other.Transform());
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_EQ(journal, (Journal{"C.Disable"}));
    child->Transform().SetParent(nullptr);
    EXPECT_TRUE(child->ActiveInHierarchy());
    EXPECT_EQ(journal.back(), "C.Enable");
}

TEST_F(ActivationTest, DisabledComponentGetsNoFrameWorkAndFirstFrameWaitsForEnable) {
    // Counts its frame calls, to tell a postponed first frame from a lost one.
    struct Counter : Component {
        int frames = 0, firstFrames = 0;
        void OnFirstFrame() override { ++firstFrames; }
        void OnFrame() override { ++frames; }
    };
    Counter& c = parent->AddComponent<Counter>();
    // Disabled before any tick has run, so the first-frame step is still due and must wait for
    // SetEnabled(true).
    c.SetEnabled(false);
    engine.Tick(0.02f);
    EXPECT_EQ(c.firstFrames, 0);
    EXPECT_EQ(c.frames, 0);
    c.SetEnabled(true);
    engine.Tick(0.02f);
    engine.Tick(0.02f);
    EXPECT_EQ(c.firstFrames, 1);
    // Both ticks after enabling count, so the tick that runs the first-frame step also runs the
    // ordinary frame step.
    EXPECT_EQ(c.frames, 2);
    EXPECT_TRUE(parent->GetComponentInChildren<Counter>() == &c);
    c.SetEnabled(false);
    EXPECT_EQ(parent->GetComponentInChildren<Counter>(), nullptr) << "only enabled components count";
    EXPECT_EQ(parent->GetComponentInChildren<Counter>(true), &c);
}

TEST_F(ActivationTest, ObjectMadeInactiveDefersItsCreationStepsUntilActivated) {
    SceneObject& late = SceneObject::Create("L");
    // Must come before AddComponent: on an active object the creation steps would not be held back
    // for the activation below.
    late.SetActive(false);
    Recorder& r = late.AddComponent<Recorder>(&journal, false);
    engine.Tick(0.02f);
    EXPECT_TRUE(journal.empty());
    late.SetActive(true);
    // Activation runs creation and then enabling on the spot; the first-frame step waits for the
    // next tick.
    EXPECT_EQ(journal, (Journal{"L.Create", "L.Enable"}));
    engine.Tick(0.02f);
    EXPECT_EQ(journal.back(), "L.FirstFrame");
    EXPECT_TRUE(r.IsActiveAndEnabled());
}

TEST_F(ActivationTest, DisabledComponentOnInactiveObjectIsCreatedButNotEnabled) {
    Scene& scene = *engine.Scenes().GetActiveScene();
    SceneObject& built = SceneObject::CreateUnderConstruction("U", &scene);
    Recorder& r = built.AddComponent<Recorder>(&journal, false);
    // Done before FinishConstruction, which is when the held-back steps run. The component is
    // therefore created but never enabled.
    r.SetEnabled(false);
    built.FinishConstruction();
    EXPECT_EQ(journal, (Journal{"U.Create"}));
}

TEST_F(ActivationTest, NeverActivatedObjectIsDestroyedWithoutDestructionSteps) {
    Scene& scene = *engine.Scenes().GetActiveScene();
    SceneObject& built = SceneObject::CreateUnderConstruction("N", &scene);
    built.SetActive(false);
    built.AddComponent<Recorder>(&journal, false);
    built.FinishConstruction();
    SceneObject::Destroy(&built);
    // The tick lets a destruction put off to the frame's end take place before the journal is
    // checked. As the creation step never ran, no matching destruction step may appear.
    engine.Tick(0.02f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ActivationTest, FindWithTagSeesOnlyActiveObjects) {
    child->tag = "Player";
    EXPECT_EQ(SceneObject::FindWithTag("Player"), child);
    // The child's own flag is still set; being inactive through its parent is enough to hide it
    // from the search.
    parent->SetActive(false);
    EXPECT_EQ(SceneObject::FindWithTag("Player"), nullptr);
    EXPECT_EQ(SceneObject::FindWithTag("Nobody"), nullptr);
}

}  // namespace
