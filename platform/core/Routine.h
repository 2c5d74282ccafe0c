#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   platform::Routine Spawner::Waves() {
//       for (int i = 0; i < 3; ++i) { co_await platform::WaitSeconds(2.0f); Spawn(); }
//   }
//   StartRoutine(Waves());
//
// A routine runs at once up to its first wait. It resumes in the frame's routine step
// (after the frame work) of the first frame whose game time has reached the wait's end.
// It stops for good when its component calls StopAllRoutines, or when the component's
// object is disabled or destroyed.
#include <coroutine>
#include <exception>
#include <utility>

namespace platform {

class Routine {
public:
    struct promise_type {
        double wakeTime = 0.0;     // game time at which to resume
        long long wakeFrame = -1;  // or the frame on which to resume (NextFrame)

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (_h) _h.destroy();
    }

    Handle Release() { return std::exchange(_h, {}); }

private:
    Handle _h;
};

// Resume after this many seconds of game time.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resume in the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace platform
