// Timed routines: waits in game time, and the ways a routine stops.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "tests/platform/core/Recorder.h"
#include "tests/support/CaseName.h"

using namespace platform;

namespace {

// Sets a flag when the routine's frame is destroyed, so tests see it stopped for good.
struct FrameGuard {
    // Not owned: the flag must still exist when the routine's frame is destroyed.
    bool* gone;
    ~FrameGuard() { *gone = true; }
};

// Notes the game time at each resume. The journal is optional; while it is null no order is
// recorded, so tests that look at times alone can leave it unset.
class Ticker : public Component {
public:
    std::vector<float> resumedAt;
    bool frameGone = false;
    Journal* journal = nullptr;

    Routine Every(float seconds, int times) {
        // Lives in the routine's own frame, so it is destroyed both when the loop finishes and
        // when the frame is dropped during a wait.
        FrameGuard guard{&frameGone};
        for (int i = 0; i < times; ++i) {
            co_await WaitSeconds(seconds);
            resumedAt.push_back(Time::GameTime());
            if (journal) journal->push_back("Resume");
        }
    }
    Routine StopsItself() {
        FrameGuard guard{&frameGone};
        co_await WaitSeconds(0.1f);
        resumedAt.push_back(Time::GameTime());
        // Called from within the routine it stops. The frame cannot be destroyed while its code is
        // running, so the body goes on to the next wait and ends there.
        StopAllRoutines();
        co_await WaitSeconds(0.1f);
        resumedAt.push_back(-1.0f);  // never reached
    }
    void OnFrame() override {
        if (journal) journal->push_back("Frame");
    }
    void OnLateFrame() override {
        if (journal) journal->push_back("Late");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        // Comes before the object is created, so that there is a scene for it to belong to.
        engine.Scenes().CreateScene("Main");
        object = &SceneObject::Create("T");
        ticker = &object->AddComponent<Ticker>();
    }
    void Run(int frames, float frameTime = 0.1f) {
        for (int i = 0; i < frames; ++i) engine.Tick(frameTime);
    }

    Engine engine;
    // Both pointers are borrowed and dangle once a test destroys the object.
    SceneObject* object = nullptr;
    Ticker* ticker = nullptr;
};

TEST_F(RoutineTest, ResumesInTheFirstFrameWhoseGameTimeReachedTheWait) {
    ticker->StartRoutine(ticker->Every(0.25f, 3));
    EXPECT_EQ(ticker->RunningRoutineCount(), 1);
    Run(10);  // 0.1 s frames: waits end at 0.25, 0.5, 0.75 of game time after the start
    ASSERT_EQ(ticker->resumedAt.size(), 3u);
    // Waits counted from the resume fall due at 0.25, 0.55 and 0.85, which the 0.1 s frames reach
    // at 0.3, 0.6 and 0.9. Counted from the due times they would give 0.3, 0.5 and 0.8 instead.
    EXPECT_NEAR(ticker->resumedAt[0], 0.3f, 1e-4f);
    EXPECT_NEAR(ticker->resumedAt[1], 0.6f, 1e-4f);  // the next wait counts from the resume
    EXPECT_NEAR(ticker->resumedAt[2], 0.9f, 1e-4f);
    EXPECT_TRUE(ticker->frameGone) << "a finished routine releases its frame";
    EXPECT_EQ(ticker->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, ExactWaitResumesOnItsFrameAfterTheFrameWork) {
    Journal journal;
    ticker->journal = &journal;
    ticker->StartRoutine(ticker->Every(0.2f, 1));
    Run(1);
    // Drops the entries of the first frame so that the order within the due frame is compared
    // alone.
    journal.clear();
    Run(1);  // game time 0.2: due now
    EXPECT_EQ(journal, (Journal{"Frame", "Resume", "Late"}));
}

TEST_F(RoutineTest, PausedGameTimeHoldsRoutines) {
    ticker->StartRoutine(ticker->Every(0.1f, 1));
    // Twenty frames of zero length: frames pass but game time does not, so a wait counted in
    // frames would be caught here.
    Run(20, 0.0f);
    EXPECT_TRUE(ticker->resumedAt.empty());
    Run(1, 0.1f);
    EXPECT_EQ(ticker->resumedAt.size(), 1u);
}

enum class Stop { StopAllRoutines, DeactivateObject, DeactivateParent, DestroyObject };

class RoutineStopTest : public RoutineTest, public ::testing::WithParamInterface<Stop> {};

TEST_P(RoutineStopTest, StoppedRoutineNeverResumesAndReleasesItsFrame) {
    SceneObject& parent = SceneObject::Create("Parent");
    object->Transform().SetParent(&parent.Transform());
    // A hundred turns is far more than the frames run below, so the routine cannot finish by
    // itself and be mistaken for a stopped one.
    ticker->StartRoutine(ticker->Every(0.1f, 100));
    Run(3);
    ASSERT_EQ(ticker->resumedAt.size(), 3u);
    // Taken while the object is alive; it turns false when the component is gone, so the check
    // below need not touch the raw pointer.
    Ref<Ticker> ref(ticker);
    switch (GetParam()) {
        case Stop::StopAllRoutines:
            ticker->StopAllRoutines();
            break;
        case Stop::DeactivateObject:
            object->SetActive(false);
            break;
        case Stop::DeactivateParent:
            parent.SetActive(false);
            break;
        case Stop::DestroyObject:
            SceneObject::Destroy(object);
            break;
    }
    Run(1);
    if (GetParam() == Stop::DestroyObject) {
        EXPECT_FALSE(ref);
        // Leaves here because the object and ticker pointers no longer refer to anything.
        return;
    }
    EXPECT_TRUE(ticker->frameGone);
    EXPECT_EQ(ticker->RunningRoutineCount(), 0);
    // Switches both back on whichever case ran. A routine that had merely been suspended would
    // then resume during the five frames that follow.
    object->SetActive(true);
    parent.SetActive(true);
    Run(5);
    EXPECT_EQ(ticker->resumedAt.size(), 3u) << "reactivating does not restart a stopped routine";
}

const char* StopName(Stop stop) {
    switch (stop) {
        case Stop::StopAllRoutines:
            return "StopAllRoutines";
        case Stop::DeactivateObject:
            return "DeactivateObject";
        case Stop::DeactivateParent:
            return "DeactivateParent";
        case Stop::DestroyObject:
            return "DestroyObject";
    }
    return "UnknownStop";
}

INSTANTIATE_TEST_SUITE_P(Ways, RoutineStopTest,
                         ::testing::Values(Stop::StopAllRoutines, Stop::DeactivateObject,
                                           Stop::DeactivateParent, Stop::DestroyObject),
                         testsupport::CaseName(&StopName));

TEST_F(RoutineTest, RoutineThatStopsItselfEndsAtItsNextWait) {
    ticker->StartRoutine(ticker->StopsItself());
    Run(5);
    EXPECT_EQ(ticker->resumedAt.size(), 1u);
    EXPECT_TRUE(ticker->frameGone);
}

TEST_F(RoutineTest, RoutineStartedOnInactiveObjectDoesNotRun) {
    object->SetActive(false);
    ticker->StartRoutine(ticker->Every(0.1f, 1));
    // The flag can be set only after the guard was made, so the body ran as far as its first wait;
    // what never runs is the part after it.
    EXPECT_TRUE(ticker->frameGone);
    object->SetActive(true);
    Run(3);
    EXPECT_TRUE(ticker->resumedAt.empty());
}

TEST_F(RoutineTest, StopAllRoutinesLeavesOtherComponentsRoutines) {
    // A second component on the same object, to show that stopping goes by component and not by
    // object.
    Ticker& other = object->AddComponent<Ticker>();
    ticker->StartRoutine(ticker->Every(0.1f, 10));
    other.StartRoutine(other.Every(0.1f, 10));
    Run(1);
    ticker->StopAllRoutines();
    Run(2);
    EXPECT_EQ(ticker->resumedAt.size(), 1u);
    EXPECT_EQ(other.resumedAt.size(), 3u);
}

}  // namespace
