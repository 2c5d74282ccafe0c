/*
 * Ticks an engine with chosen frame times and checks on which frame, and in what order, rx timers
 * and per-frame streams call their subscribers. Timers and streams are made through static
 * functions that take no engine, so they attach to the one currently running, which the fixture
 * holds as a member. Subscribing starts the work, Tick delivers it, and a handle or the
 * destruction of a tied object ends it. The last test goes without the fixture to show what
 * subscribing does when there is no engine.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/rx/Rx.h"
#include "tests/support/CaseName.h"

using namespace platform::rx;
using platform::Engine;
using platform::SceneObject;

namespace {

class RxClock : public ::testing::Test {
protected:
    void SetUp() override { platform::Log::SetConsoleEnabled(false); }
    // Ticks until `fired` is set; returns the frame on which it was, or -1 within `limit`.
    int FrameOfFiring(const bool& fired, float frameTime, int limit = 100) {
        // Frames are counted from this call and not from the engine's start, and `fired` is looked
        // at after each tick. A timer that fired before the call would therefore be reported as
        // frame 1.
        for (int frame = 1; frame <= limit; ++frame) {
            engine.Tick(frameTime);
            if (fired) return frame;
        }
        return -1;
    }
    platform::Engine engine;
};

// Records the frame step it is in, to show where rx callbacks run.
class StepRecorder : public platform::Component {
public:
    // Not owned, and used without a null check: it must be set before the object's first tick.
    std::vector<std::string>* log = nullptr;
    void OnFrame() override { log->push_back("frame"); }
    void OnLateFrame() override { log->push_back("late"); }
};

struct TimerCase {
    const char* name;
    double seconds;
    float frameTime;
    int firingFrame;
};

class TimerFrames : public RxClock, public ::testing::WithParamInterface<TimerCase> {};

}  // namespace

TEST_P(TimerFrames, FiresOnTheFirstFrameThatReachesItsDueTime) {
    const TimerCase c = GetParam();
    bool fired = false;
    // The returned handle is dropped, and the timer still fires: letting go of a handle does not
    // cancel its subscription.
    Observable::Timer(c.seconds).Subscribe([&] { fired = true; });
    EXPECT_EQ(FrameOfFiring(fired, c.frameTime), c.firingFrame);
}

// The due time is rounded up to whole frames: 0.065 s at 0.01 s is 6.5 frames, so it fires on the
// 7th. The float 0.02f is slightly less than 0.02, so three such frames add up to a little under
// 0.06 and must still count as reaching it. Zero and negative delays wait for the first tick and
// do not fire inside Subscribe.
INSTANTIATE_TEST_SUITE_P(Rx, TimerFrames,
                         ::testing::Values(TimerCase{"Zero", 0.0, 0.02f, 1},
                                           TimerCase{"ThreeFramesExactly", 0.06, 0.02f, 3},
                                           TimerCase{"SixAndAHalfFrames", 0.065, 0.01f, 7},
                                           TimerCase{"TwoAndAHalfFrames", 0.05, 0.02f, 3},
                                           TimerCase{"OneSecondOfTenthFrames", 1.0, 0.1f, 10},
                                           TimerCase{"Negative", -1.0, 0.02f, 1}),
                         testsupport::CaseName());

TEST_F(RxClock, MillisecondTimerCountsFromSubscriptionNotFromCreation) {
    // Created at t = 0. Counted from here it would be due at 30 ms and fire on the first of the
    // counted frames, not the third.
    Stream<Unit> timer = Observable::TimerMilliseconds(30);
    engine.Tick(0.01f);
    engine.Tick(0.01f);  // t = 20 ms
    bool fired = false;
    timer.Subscribe([&] { fired = true; });
    EXPECT_EQ(FrameOfFiring(fired, 0.01f), 3);  // 50 ms: due at 20 + 30
}

TEST_F(RxClock, TimerAndPerFrameStreamRunAfterFrameWorkAndBeforeLateFrame) {
    std::vector<std::string> log;
    platform::SceneObject& o = platform::SceneObject::Create("Recorder");
    o.AddComponent<StepRecorder>().log = &log;
    Observable::Timer(0.0).Subscribe([&] { log.push_back("timer"); });
    // The handle is kept because the third tick has to run without this stream. The number passed
    // in starts at 1 on the first tick.
    auto perFrame = Observable::EveryUpdate().Subscribe(
        [&](std::int64_t f) { log.push_back("update" + std::to_string(f)); });
    engine.Tick(0.02f);
    engine.Tick(0.02f);
    perFrame.Dispose();
    engine.Tick(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"frame", "timer", "update1", "late", "frame", "update2", "late",
                                             "frame", "late"}));
}

TEST_F(RxClock, DisposedTimerNeverFiresAndFiredTimerIsReleased) {
    bool fired = false;
    // Due on the second tick; it is disposed after the first, while still pending. The second
    // Dispose must do nothing.
    auto handle = Observable::Timer(0.04).Subscribe([&] { fired = true; });
    engine.Tick(0.02f);
    handle.Dispose();
    handle.Dispose();
    EXPECT_EQ(FrameOfFiring(fired, 0.02f, 10), -1);

    auto shared = std::make_shared<int>(0);
    Observable::Timer(0.0).Subscribe([shared] { ++*shared; });
    // One reference is the test's own and one belongs to the action stored with the waiting timer.
    EXPECT_EQ(shared.use_count(), 2);
    engine.Tick(0.02f);
    EXPECT_EQ(*shared, 1);
    EXPECT_EQ(shared.use_count(), 1);  // the fired timer dropped its action
    EXPECT_EQ(engine.Service<RxScheduler>().PendingTimerCount(), 0u);
}

TEST_F(RxClock, TimersDueInOneFrameFireEarliestFirstAndTimersStartedThenWaitAFrame) {
    std::vector<std::string> order;
    // Subscribed first but due last, so the expected order cannot come from subscription order.
    // That decides only between the two 10 ms timers, which are due at the same time.
    Observable::Timer(0.03).Subscribe([&] { order.push_back("30ms"); });
    Observable::Timer(0.01).Subscribe([&] {
        order.push_back("10ms");
        // Already due when it starts, yet it waits for the next tick. Otherwise a timer that
        // restarts itself with no delay would never let the frame end.
        Observable::Timer(0.0).Subscribe([&] { order.push_back("started while firing"); });
    });
    Observable::Timer(0.01).Subscribe([&] { order.push_back("10ms second"); });
    engine.Tick(0.05f);
    EXPECT_EQ(order, (std::vector<std::string>{"10ms", "10ms second", "30ms"}));
    engine.Tick(0.02f);
    EXPECT_EQ(order.back(), "started while firing");
}

TEST_F(RxClock, TimerTiedToDestroyedObjectNeverFires) {
    platform::SceneObject& owner = platform::SceneObject::Create("Owner");
    bool fired = false;
    Observable::Timer(0.05).Subscribe([&] { fired = true; }).AddTo(owner);
    engine.Tick(0.02f);
    // The timer is due on the third tick (0.06 s), and the owner is gone at the end of the second,
    // so the subscription has to end with the owner and not with a later check.
    platform::SceneObject::Destroy(&owner);
    engine.Tick(0.02f);  // destroyed at the end of this frame
    EXPECT_EQ(FrameOfFiring(fired, 0.02f, 10), -1);
    EXPECT_EQ(engine.Service<RxScheduler>().PendingTimerCount(), 0u);
}

TEST_F(RxClock, HandleDisposedBeforeItsObjectUnhooksFromIt) {
    platform::SceneObject& owner = platform::SceneObject::Create("Owner");
    int updates = 0;
    Disposable bound = Observable::EveryUpdate().Subscribe([&] { ++updates; }).AddTo(owner);
    engine.Tick(0.02f);
    // AddTo hooks the handle to the owner's `onDestroyed`. Disposing early must remove that hook,
    // or a long-lived object would gather one for each subscription that has come and gone.
    EXPECT_EQ(owner.onDestroyed.Count(), 1u);
    bound.Dispose();
    EXPECT_EQ(owner.onDestroyed.Count(), 0u);
    engine.Tick(0.02f);
    EXPECT_EQ(updates, 1);
}

TEST_F(RxClock, PerFrameSubscriberAddedDuringThePublicationStartsNextFrame) {
    std::vector<std::int64_t> late;
    Disposable lateHandle;
    Observable::EveryUpdate().Subscribe([&](std::int64_t) {
        // The outer callback runs each frame; the test for an empty handle limits it to one inner
        // subscription. The late subscriber's first number is 2, the clock's own count, not a
        // count that restarts for it.
        if (lateHandle.IsEmpty())
            lateHandle = Observable::EveryUpdate().Subscribe([&](std::int64_t f) { late.push_back(f); });
    });
    engine.Tick(0.02f);
    engine.Tick(0.02f);
    EXPECT_EQ(late, std::vector<std::int64_t>{2});
}

TEST(RxNoEngine, SubscribingToTheClockWithoutAnEngineLogsAndDoesNothing) {
    platform::Log::SetConsoleEnabled(false);
    platform::LogCapture capture;
    // Guards the test's premise: an engine left over from elsewhere would let the timer start and
    // make the checks below meaningless.
    ASSERT_FALSE(platform::Engine::HasCurrent());
    EXPECT_TRUE(Observable::Timer(1.0).Subscribe([] {}).IsEmpty());
    EXPECT_TRUE(capture.Contains("Rx: no engine is running; timer not started", platform::LogLevel::Error));
}
