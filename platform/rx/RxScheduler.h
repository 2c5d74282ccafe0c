#pragma once
// The engine service that runs this library's timers and per-frame stream on the main
// thread, in the frame's step 4 (the engine's afterFrame hook, after OnFrame and routines).
//
// Each frame it first fires the timers whose due time (game time) has been reached, earliest
// due first and, among equal ones, in the order they were started; then it publishes the
// frame number to the per-frame subscribers. A timer started while timers fire is first
// looked at in the next frame; a per-frame subscriber added during the per-frame publication
// is first called in the next frame. Game time is summed from single-precision frame times,
// so "reached" allows a microsecond of rounding (like routine waits): a 60 ms timer fires
// after three 20 ms frames.
//
// Reach it through Engine::Current().Service<RxScheduler>(), or use Observable's factories.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Notification.h"
#include "platform/rx/Disposable.h"
#include "platform/rx/ObserverList.h"

namespace platform::rx {

class RxScheduler final : public EngineService {
public:
    explicit RxScheduler(Engine& engine);
    ~RxScheduler() override;

    // Runs the action once, in the first step 4 whose game time has reached dueTime.
    // Disposing the handle before then cancels it.
    Disposable ScheduleAt(double dueTime, std::function<void()> action);
    // Calls the observer with the frame number in every step 4 from now on (one added during
    // the per-frame publication starts with the next frame).
    Disposable EveryFrame(std::function<void(const std::int64_t&)> observer);

    // Timers started and neither fired nor disposed.
    std::size_t PendingTimerCount() const;
    std::size_t FrameObserverCount() const { return _frames->Count(); }

private:
    struct Timer {
        double due;
        std::uint64_t order;
        std::function<void()> action;
        bool active;
    };
    void AfterFrame();
    void Insert(std::shared_ptr<Timer> timer);

    Engine& _engine;
    Notification<>::Token _hook = 0;
    std::vector<std::shared_ptr<Timer>> _timers;    // sorted by (due, order)
    std::vector<std::shared_ptr<Timer>> _incoming;  // started while timers fire
    std::uint64_t _nextOrder = 0;
    bool _firing = false;
    std::shared_ptr<detail::ObserverList<std::int64_t>> _frames;
};

}  // namespace platform::rx
