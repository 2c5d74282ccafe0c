// The frame order: creation steps, first frames, physics steps, frame and late frame work,
// and deferred destruction.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "tests/platform/core/Recorder.h"
#include "tests/support/CaseName.h"

using namespace platform;

namespace {

// Shared by the tests that read the journal, in which every Recorder notes its steps as object
// name, dot, step.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }

    // A scene built the way the loader builds one: every object first made under
    // construction, then the roots finished together.
    Scene& BuildScene() {
        Scene& scene = engine.Scenes().CreateScene("Main");
        SceneObject& a = SceneObject::CreateUnderConstruction("A", &scene);
        SceneObject& child = SceneObject::CreateUnderConstruction("A1", &scene);
        SceneObject& b = SceneObject::CreateUnderConstruction("B", &scene);
        // Parenting comes before finishing, so that A1 is no longer among the roots and is reached
        // through A.
        child.Transform().SetParent(&a.Transform());
        a.AddComponent<Recorder>(&journal);
        child.AddComponent<Recorder>(&journal);
        b.AddComponent<Recorder>(&journal);
        EXPECT_TRUE(journal.empty()) << "no step may run while objects are under construction";
        // Finishing a root also finishes what hangs below it: only A and B are visited here, yet
        // A1 gets its creation steps between theirs.
        for (SceneObject* root : scene.GetRootObjects()) root->FinishConstruction();
        return scene;
    }

    // Gives the position of the first matching entry. A missing entry gives -1, which sorts before
    // every real position; keep that in mind when comparing two results.
    static int IndexOf(const Journal& j, const std::string& entry) {
        auto it = std::find(j.begin(), j.end(), entry);
        return it == j.end() ? -1 : static_cast<int>(it - j.begin());
    }

    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
};

// Creation goes object by object, with Create and Enable together, while a tick goes step by step
// across all objects.
TEST_F(LifecycleTest, SceneRunsCreationThenFirstFrameThenPhysicsThenFrameThenLate) {
    BuildScene();
    EXPECT_EQ(journal, (Journal{"A.Create", "A.Enable", "A1.Create", "A1.Enable", "B.Create", "B.Enable"}));

    journal.clear();
    // A frame of 0.02 holds exactly one physics step, so each object has one Physics entry.
    engine.Tick(0.02f);
    EXPECT_EQ(journal, (Journal{"A.FirstFrame", "A1.FirstFrame", "B.FirstFrame",  //
                                "A.Physics", "A1.Physics", "B.Physics",           //
                                "A.Frame", "A1.Frame", "B.Frame",                 //
                                "A.Late", "A1.Late", "B.Late"}));

    journal.clear();
    engine.Tick(0.02f);
    EXPECT_EQ(IndexOf(journal, "A.FirstFrame"), -1) << "the first frame step runs once";
    // Three recorders with one physics, one frame and one late entry each.
    EXPECT_EQ(journal.size(), 9u);
}

// Work done for many objects at once in place of their own hooks runs where those hooks would.
TEST_F(LifecycleTest, FrameHooksRunAroundTheComponentsSteps) {
    BuildScene();
    Engine::Hooks& hooks = engine.FrameHooks();
    hooks.physicsStepStart.Join([this] { journal.push_back("physicsStepStart"); });
    hooks.physicsStep.Join([this] { journal.push_back("physicsStep"); });
    hooks.frameStart.Join([this] { journal.push_back("frameStart"); });
    hooks.afterFrame.Join([this] { journal.push_back("afterFrame"); });
    hooks.afterLateFrame.Join([this] { journal.push_back("afterLateFrame"); });
    // This tick uses up the first frame steps, so that after clearing, the journal holds only what
    // repeats in every frame.
    engine.Tick(0.02f);
    journal.clear();
    engine.Tick(0.02f);
    EXPECT_EQ(journal, (Journal{"physicsStepStart", "A.Physics", "A1.Physics", "B.Physics", "physicsStep",  //
                                "frameStart", "A.Frame", "A1.Frame", "B.Frame", "afterFrame",               //
                                "A.Late", "A1.Late", "B.Late", "afterLateFrame"}));
}

TEST_F(LifecycleTest, ObjectMadeInsideFirstFrameIsCreatedAtOnceAndJoinsThatFrame) {
    BuildScene();
    // Root 0 is A, because BuildScene makes it before B.
    Recorder* a = engine.Scenes().GetActiveScene()->GetRootObjects()[0]->GetComponent<Recorder>();
    a->onFirstFrame = [this](Recorder&) { SceneObject::Create("C").AddComponent<Recorder>(&journal); };
    journal.clear();
    engine.Tick(0.02f);

    const int aFirst = IndexOf(journal, "A.FirstFrame");
    // A's own entry is written before its callback runs, so C's creation must follow directly,
    // ahead of any other object's first frame step.
    EXPECT_EQ(IndexOf(journal, "C.Create"), aFirst + 1);
    EXPECT_EQ(IndexOf(journal, "C.Enable"), aFirst + 2);
    EXPECT_LT(IndexOf(journal, "C.FirstFrame"), IndexOf(journal, "A.Physics"));
    EXPECT_LT(IndexOf(journal, "C.Physics"), IndexOf(journal, "C.Frame"));
}

TEST_F(LifecycleTest, FirstFrameOfLateComerWaitsForNextTickAndPhysicsSeesFixedStep) {
    engine.Scenes().CreateScene("Main");
    SceneObject& a = SceneObject::Create("A");
    // Stays negative if no physics step runs, which then fails the comparison with the fixed step.
    float seenInPhysics = -1.0f;
    // Writes through a pointer to a local of the test, which is valid because the ticks that run
    // its physics step all happen inside the test body.
    struct Probe : Component {
        float* seen;
        explicit Probe(float* s) : seen(s) {}
        void OnPhysicsStep() override { *seen = Time::DeltaTime(); }
    };
    a.AddComponent<Probe>(&seenInPhysics);
    Recorder& r = a.AddComponent<Recorder>(&journal);
    r.onFrame = [this](Recorder&) {
        // The count is already 1 during the first tick. Without the condition the second tick
        // would make another Late object.
        if (Time::FrameCount() == 1) SceneObject::Create("Late").AddComponent<Recorder>(&journal);
    };
    engine.Tick(0.05f);
    // Inside a physics step DeltaTime answers the fixed step; once the tick is over it answers the
    // frame time again.
    EXPECT_FLOAT_EQ(seenInPhysics, Time::fixedDeltaTime);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_EQ(IndexOf(journal, "Late.Frame"), -1)
        << "made during the frame work: no frame work until its first frame";
    EXPECT_EQ(IndexOf(journal, "Late.Late"), -1);
    journal.clear();
    engine.Tick(0.05f);
    // The journal cannot be empty here, since A's recorder writes in every tick. Being first means
    // the waiting first frame step runs even before A's physics.
    EXPECT_EQ(journal.front(), "Late.FirstFrame");
}

// The length of stepsPerFrame also sets how many ticks are run, one expected count for each.
struct StepCase {
    const char* name;
    float frameTime;
    std::vector<int> stepsPerFrame;
};

class PhysicsStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(PhysicsStepTest, FixedStepsPerFrameAccumulateFrameTime) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    std::vector<int> steps;
    for (std::size_t i = 0; i < GetParam().stepsPerFrame.size(); ++i) {
        // The engine's counter is a running total, so the steps of one tick are the difference
        // around it.
        const auto before = engine.PhysicsStepCount();
        engine.Tick(GetParam().frameTime);
        steps.push_back(static_cast<int>(engine.PhysicsStepCount() - before));
    }
    EXPECT_EQ(steps, GetParam().stepsPerFrame);
}

// Time left over is carried to the next frame. At 0.05 the first frame takes two steps of 0.02 and
// keeps 0.01; the second then has 0.06 and takes three. At a sixtieth the first frame falls short,
// and the remainder carries each later one over the line. The fourth quarter must complete a step,
// so rounding in the sum may not hold it back.
INSTANTIATE_TEST_SUITE_P(FrameTimes, PhysicsStepTest,
                         ::testing::Values(StepCase{"Exact", 0.02f, {1, 1, 1, 1}},                 //
                                           StepCase{"Half", 0.01f, {0, 1, 0, 1}},                  //
                                           StepCase{"Quarter", 0.005f, {0, 0, 0, 1, 0, 0, 0, 1}},  //
                                           StepCase{"Sixtieth", 1.0f / 60.0f, {0, 1, 1, 1, 1}},    //
                                           StepCase{"Double", 0.04f, {2, 2, 2}},                   //
                                           StepCase{"TwoAndAHalf", 0.05f, {2, 3, 2, 3}},           //
                                           StepCase{"Paused", 0.0f, {0, 0, 0}}),
                         testsupport::CaseName());

TEST_F(LifecycleTest, GameTimeAdvancesByFrameTime) {
    for (int i = 0; i < 10; ++i) engine.Tick(0.1f);
    // Ten float additions of 0.1 need not give exactly 1, hence the margin; the frame count is
    // exact.
    EXPECT_NEAR(Time::GameTime(), 1.0f, 1e-5f);
    EXPECT_EQ(Time::FrameCount(), 10);
}

TEST_F(LifecycleTest, DestroyedObjectIsTornDownAtEndOfFrameAndTestsMissing) {
    Scene& scene = BuildScene();
    engine.Tick(0.02f);
    SceneObject* a = scene.GetRootObjects()[0];
    // The Refs are taken before the destruction because they can still be tested afterwards, while
    // the raw pointer must not be used once the tick has run.
    Ref<SceneObject> aRef(a);
    Ref<SceneObject> childRef(&a->Transform().GetChild(0)->SceneObject());
    Ref<Recorder> compRef(a->GetComponent<Recorder>());
    a->tag = "Target";

    journal.clear();
    SceneObject::Destroy(a);
    // The two checks differ on purpose: IsAlive and the tag search give the object up at once,
    // while a Ref holds until the teardown.
    EXPECT_FALSE(a->IsAlive());
    EXPECT_EQ(SceneObject::FindWithTag("Target"), nullptr);
    EXPECT_TRUE(aRef) << "the object stays until the end of the frame";
    engine.Tick(0.02f);

    EXPECT_FALSE(aRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    // Only B is left, as A took its child along.
    EXPECT_EQ(scene.ObjectCount(), 1);
    // Disable steps of the hierarchy, then destruction steps, children first.
    const int aDisable = IndexOf(journal, "A.Disable");
    const int childDisable = IndexOf(journal, "A1.Disable");
    const int childDestroy = IndexOf(journal, "A1.Destroy");
    const int aDestroy = IndexOf(journal, "A.Destroy");
    // B.Late is the last entry of the ordinary frame work, so anything behind it belongs to the
    // end of the frame.
    EXPECT_GT(aDisable, IndexOf(journal, "B.Late")) << "destruction waits for the end of the frame";
    EXPECT_LT(aDisable, childDisable);
    EXPECT_LT(childDisable, childDestroy);
    EXPECT_LT(childDestroy, aDestroy);
    EXPECT_EQ(IndexOf(journal, "B.Destroy"), -1);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    engine.Scenes().CreateScene("Main");
    SceneObject& a = SceneObject::Create("A");
    // Both recorders write under the same object name, so a single A.Destroy entry below proves
    // that one was torn down, once, and the other not at all.
    Recorder& first = a.AddComponent<Recorder>(&journal, false);
    a.AddComponent<Recorder>(&journal, false);
    Ref<Recorder> ref(&first);
    SceneObject::Destroy(&first);
    SceneObject::Destroy(&first);  // twice is harmless
    engine.Tick(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(a.Components().size(), 1u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.Destroy"), 1);
    EXPECT_TRUE(a.IsAlive());
}

TEST_F(LifecycleTest, DestroyInsideDestroyStepIsCarriedOutInTheSameFrame) {
    engine.Scenes().CreateScene("Main");
    SceneObject& a = SceneObject::Create("A");
    SceneObject& b = SceneObject::Create("B");
    Ref<SceneObject> bRef(&b);
    SceneObject* bPtr = &b;
    // Runs while A is being torn down, so B is added to the destructions when they are already
    // under way. B is still there at that moment, which keeps the captured pointer valid.
    a.onDestroyed.Join([bPtr] { SceneObject::Destroy(bPtr); });
    SceneObject::Destroy(&a);
    engine.Tick(0.02f);
    EXPECT_FALSE(bRef);
}

TEST_F(LifecycleTest, EngineShutdownTearsDownEverythingIncludingPendingDestroys) {
    // Declared outside the block, since the local engine writes to it while being destroyed at the
    // closing brace.
    Journal j;
    {
        Engine local;
        local.Scenes().CreateScene("Main");
        SceneObject& a = SceneObject::Create("A");
        a.AddComponent<Recorder>(&j, false);
        SceneObject& b = SceneObject::Create("B");
        b.AddComponent<Recorder>(&j, false);
        // No tick follows, so this request is still waiting when the engine goes. The counts of 1
        // show that B is neither forgotten nor torn down a second time with the rest.
        SceneObject::Destroy(&b);
    }
    EXPECT_EQ(std::count(j.begin(), j.end(), "A.Destroy"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "B.Destroy"), 1);
}

}  // namespace
