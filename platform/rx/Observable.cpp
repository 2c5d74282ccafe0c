/*
 * Turns the current engine's scheduler into streams. Nothing is scheduled when a stream is made;
 * the lambda inside runs at subscription and looks up the scheduler then, so a stream may be
 * created before an engine exists.
 */
#include "platform/rx/Observable.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/rx/RxScheduler.h"

namespace platform::rx {

namespace {

RxScheduler* CurrentScheduler(const char* what) {
    if (!Engine::HasCurrent()) {
        Log::Error(std::string("Rx: no engine is running; ") + what + " not started");
        return nullptr;
    }
    return &Engine::Current().Service<RxScheduler>();
}

}  // namespace

Stream<Unit> Observable::Timer(double seconds) {
    // Written as a negated comparison because every comparison with NaN is false, so NaN also
    // becomes zero.
    if (!(seconds > 0.0)) seconds = 0.0;  // negative and NaN
    return Stream<Unit>([seconds](Stream<Unit>::Observer next) {
        RxScheduler* scheduler = CurrentScheduler("timer");
        if (scheduler == nullptr) return Disposable();
        // The due time is absolute: subscribing at game time 10.0 with 1.5 seconds schedules 11.5.
        return scheduler->ScheduleAt(Time::GameTimeAsDouble() + seconds,
                                     [next = std::move(next)] { next(Unit{}); });
    });
}

Stream<Unit> Observable::TimerMilliseconds(std::int64_t milliseconds) {
    return Timer(static_cast<double>(milliseconds) / 1000.0);
}

Stream<std::int64_t> Observable::EveryUpdate() {
    return Stream<std::int64_t>([](Stream<std::int64_t>::Observer next) {
        RxScheduler* scheduler = CurrentScheduler("per-frame stream");
        if (scheduler == nullptr) return Disposable();
        return scheduler->EveryFrame(std::move(next));
    });
}

}  // namespace platform::rx
