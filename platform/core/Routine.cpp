/*
 * Stores in the routine's promise when to resume: a game time for WaitSeconds, a frame number for
 * NextFrame.
 */
#include "platform/core/Routine.h"

#include "platform/core/Time.h"

namespace platform {

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wakeTime = Time::GameTimeAsDouble() + static_cast<double>(seconds);
    // Clears the frame an earlier NextFrame left.
    h.promise().wakeFrame = -1;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wakeFrame = Time::FrameCount() + 1;
}

}  // namespace platform
