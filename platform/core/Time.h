#pragma once
// Game time and real time.
//
// Game time advances by the frame time at the start of each Engine::Tick; the fixed
// physics step is 0.02 s. Real time is the process clock since start (replaceable in tests).
#include <cstdint>
#include <functional>

namespace platform {

class Time {
public:
    static constexpr float fixedDeltaTime = 0.02f;

    // Seconds of game time since the engine started.
    static float GameTime() { return static_cast<float>(_time); }
    static double GameTimeAsDouble() { return _time; }
    // The frame time of the current frame (the fixed step inside physics steps).
    static float DeltaTime() { return _inPhysicsStep ? fixedDeltaTime : _deltaTime; }
    static float FrameDeltaTime() { return _deltaTime; }
    static std::int64_t FrameCount() { return _frameCount; }
    static bool InPhysicsStep() { return _inPhysicsStep; }

    // Seconds since process start on the real clock (or the clock installed for tests).
    static double RealtimeSinceStartup();
    static void SetRealClock(std::function<double()> clock);

private:
    friend class Engine;
    static inline double _time = 0.0;
    static inline float _deltaTime = 0.0f;
    static inline std::int64_t _frameCount = 0;
    static inline bool _inPhysicsStep = false;
};

}  // namespace platform
