/*
 * Answers real time from a replaceable clock, falling back to the steady clock.
 */
#include "platform/core/Time.h"

#include <chrono>

namespace platform {
namespace {
const auto processStart = std::chrono::steady_clock::now();
// Built on first call, so it is usable even during static initialisation.
std::function<double()>& Clock() {
    static std::function<double()> clock;
    return clock;
}
}  // namespace

double Time::RealtimeSinceStartup() {
    if (Clock()) return Clock()();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - processStart).count();
}

// An empty function brings the steady clock back.
void Time::SetRealClock(std::function<double()> clock) { Clock() = std::move(clock); }

}  // namespace platform
