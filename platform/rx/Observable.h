#pragma once
// Streams made by the engine's clock, all delivered on the main thread in the frame's
// step 4 by the current engine's RxScheduler (see there for ordering):
//
//   Observable::Timer(1.5)            one Unit, 1.5 s of game time after subscribing
//   Observable::TimerMilliseconds(65) the same in milliseconds
//   Observable::EveryUpdate()         the frame number, in every step 4 after subscribing
//
// Timers are one-shot and cold: each subscription starts its own, counted from the moment
// it subscribes, and it never fires before its time; a negative or NaN duration counts as
// zero (fires in the next step 4). Subscribing with no engine logs an error and returns an
// empty handle.
#include <cstdint>

#include "platform/rx/Stream.h"
#include "platform/rx/Unit.h"

namespace platform::rx {

class Observable {
public:
    static Stream<Unit> Timer(double seconds);
    static Stream<Unit> TimerMilliseconds(std::int64_t milliseconds);
    static Stream<std::int64_t> EveryUpdate();
};

}  // namespace platform::rx
