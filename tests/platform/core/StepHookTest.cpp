// The per-step hooks reach every component whose type overrides them, however the override is
// declared and however the component was made, and keep the order components became live in
// while others come and go.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "tests/support/CaseName.h"

using namespace platform;

namespace {

using Journal = std::vector<std::string>;
Journal* journal = nullptr;

void Note(const Component& c, const char* hook) { journal->push_back(c.SceneObject().name + "." + hook); }

// Overrides only OnFrame, publicly.
class FrameOnly : public Component {
public:
    void OnFrame() override { Note(*this, "Frame"); }
};

// Overrides the physics step where the engine's callers cannot see it.
class PrivatePhysics : public Component {
private:
    void OnPhysicsStep() override { Note(*this, "Physics"); }
};

// Inherits its late frame work from a base it adds nothing to.
class LateBase : public Component {
public:
    void OnLateFrame() override { Note(*this, "Late"); }
};
class LateDerived : public LateBase {};

// A base whose hook is replaced further down: the most derived override runs.
class Layered : public FrameOnly {
protected:
    void OnFrame() override { Note(*this, "LayeredFrame"); }
};

// Overrides nothing per step.
class Quiet : public Component {};

// Overrides every step hook and switches them on and off from outside.
class Switching : public Component {
public:
    void Want(std::uint8_t hooks, bool wanted) { SetHooksWanted(hooks, wanted); }
    void OnPhysicsStep() override { Note(*this, "Physics"); }
    void OnFrame() override { Note(*this, "Frame"); }
    void OnLateFrame() override { Note(*this, "Late"); }
};

struct HookCase {
    std::string name;
    std::function<Component&(SceneObject&)> add;
    Journal oneTick;  // what one 0.02 s tick (one physics step) writes
};

class StepHooks : public ::testing::TestWithParam<HookCase> {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        journal = &_journal;
    }
    void TearDown() override { journal = nullptr; }
    Journal _journal;
};

TEST_P(StepHooks, EveryOverriddenHookRunsOncePerStep) {
    Engine engine;
    engine.Scenes().CreateScene("Main");
    SceneObject& o = SceneObject::Create("O");
    GetParam().add(o);
    engine.Tick(0.02f);  // first frame
    _journal.clear();
    engine.Tick(0.02f);
    EXPECT_EQ(_journal, GetParam().oneTick);
}

INSTANTIATE_TEST_SUITE_P(
    Core, StepHooks,
    ::testing::Values(
        HookCase{"PublicOverride",
                 [](SceneObject& o) -> Component& { return o.AddComponent<FrameOnly>(); },
                 {"O.Frame"}},
        HookCase{"PrivateOverride",
                 [](SceneObject& o) -> Component& { return o.AddComponent<PrivatePhysics>(); },
                 {"O.Physics"}},
        HookCase{"InheritedOverride",
                 [](SceneObject& o) -> Component& { return o.AddComponent<LateDerived>(); },
                 {"O.Late"}},
        HookCase{"ProtectedOverrideOfAnOverride",
                 [](SceneObject& o) -> Component& { return o.AddComponent<Layered>(); },
                 {"O.LayeredFrame"}},
        HookCase{"MadeWithoutItsType",
                 [](SceneObject& o) -> Component& {
                     return o.AddComponent(std::unique_ptr<Component>(std::make_unique<LateDerived>()));
                 },
                 {"O.Late"}},
        HookCase{"NothingToDo", [](SceneObject& o) -> Component& { return o.AddComponent<Quiet>(); }, {}}),
    testsupport::CaseName());

TEST_F(StepHooks, OrderSurvivesComponentsLeavingAndComingBack) {
    Engine engine;
    engine.Scenes().CreateScene("Main");
    std::vector<Component*> all;
    for (int i = 0; i < 12; ++i) {
        SceneObject& o = SceneObject::Create("C" + std::to_string(i));
        o.AddComponent<Quiet>();  // live but never called: the list has entries to skip
        all.push_back(&o.AddComponent<FrameOnly>());
    }
    engine.Tick(0.02f);
    // Most leave (far more holes than entries left), one comes back: it is called after the
    // others, once, and so are the ones that stayed, in their order.
    for (int i = 0; i < 12; ++i)
        if (i % 4 != 0) all[i]->SetEnabled(false);
    all[5]->SetEnabled(true);
    engine.Tick(0.02f);  // C5's first frame
    _journal.clear();
    engine.Tick(0.02f);
    EXPECT_EQ(_journal, (Journal{"C0.Frame", "C4.Frame", "C8.Frame", "C5.Frame"}));
    for (int i = 0; i < 12; ++i) all[i]->SetEnabled(true);
    engine.Tick(0.02f);
    _journal.clear();
    engine.Tick(0.02f);
    ASSERT_EQ(_journal.size(), 12u) << "each live component once";
    EXPECT_EQ(engine.LiveComponentCount(), 24);
}

TEST_F(StepHooks, SwitchedOffHooksAreSkippedAndSwitchingThemLeavesTheOrder) {
    Engine engine;
    engine.Scenes().CreateScene("Main");
    Switching& a = SceneObject::Create("A").AddComponent<Switching>();
    Switching& b = SceneObject::Create("B").AddComponent<Switching>();
    engine.Tick(0.02f);
    a.Want(Component::FrameHook | Component::LateFrameHook, false);
    _journal.clear();
    engine.Tick(0.02f);
    EXPECT_EQ(_journal, (Journal{"A.Physics", "B.Physics", "B.Frame", "B.Late"}));
    // The setting outlives a disable (A comes back after B, as any component that comes back).
    a.SetEnabled(false);
    a.SetEnabled(true);
    _journal.clear();
    engine.Tick(0.02f);
    EXPECT_EQ(_journal, (Journal{"B.Physics", "A.Physics", "B.Frame", "B.Late"}));
    // Switching hooks on and off moves nobody.
    a.Want(Component::LateFrameHook, true);
    b.Want(Component::PhysicsStepHook, false);
    _journal.clear();
    engine.Tick(0.02f);
    EXPECT_EQ(_journal, (Journal{"A.Physics", "B.Frame", "B.Late", "A.Late"}));
}

TEST_F(StepHooks, AHookSwitchedOnByAnEarlierComponentRunsInTheSameStep) {
    Engine engine;
    engine.Scenes().CreateScene("Main");
    struct Waker : Component {
        Switching* other = nullptr;
        void OnFrame() override { other->Want(Component::FrameHook, true); }
    };
    Waker& waker = SceneObject::Create("W").AddComponent<Waker>();
    Switching& late = SceneObject::Create("S").AddComponent<Switching>();
    waker.other = &late;
    late.Want(Component::AllHooks, false);
    engine.Tick(0.02f);  // first frames: W switches S on before S's turn
    EXPECT_EQ(_journal, (Journal{"S.Frame"}));
}

// The quit hook reaches every live component (past its first frame) whose type takes it, in
// the order they became live, among components that take no hook at all: those are live
// without an entry in the passes' list, and switching them on and off keeps the count.
class QuitOnly : public Component {
public:
    void OnApplicationQuit() override { Note(*this, "Quit"); }
};
class PrivateQuit : public Component {
    void OnApplicationQuit() override { Note(*this, "PrivateQuit"); }
};

TEST_F(StepHooks, QuitReachesTheComponentsThatTakeItAmongQuietOnes) {
    Engine engine;
    engine.Scenes().CreateScene("Main");
    SceneObject& a = SceneObject::Create("A");
    Quiet& quiet = a.AddComponent<Quiet>();
    a.AddComponent<QuitOnly>();
    SceneObject::Create("B").AddComponent<PrivateQuit>();
    SceneObject& c = SceneObject::Create("C");
    c.AddComponent(std::unique_ptr<Component>(std::make_unique<QuitOnly>()));
    SceneObject& d = SceneObject::Create("D");
    d.AddComponent<Quiet>();
    engine.Tick(0.02f);
    EXPECT_EQ(engine.LiveComponentCount(), 5);
    quiet.SetEnabled(false);
    d.SetActive(false);
    EXPECT_FALSE(quiet.IsLive());
    EXPECT_EQ(engine.LiveComponentCount(), 3);
    quiet.SetEnabled(true);
    d.SetActive(true);
    EXPECT_TRUE(quiet.IsLive());
    EXPECT_EQ(engine.LiveComponentCount(), 5);
    _journal.clear();
    engine.Tick(0.02f);
    EXPECT_TRUE(_journal.empty());
    engine.Quit();
    EXPECT_EQ(_journal, (Journal{"A.Quit", "B.PrivateQuit", "C.Quit"}));
}

}  // namespace
