#pragma once
// An engine over the fake device Java classes, stepped in 5 ms frames: the set-up of the
// tests that follow the native managers' timers through game time.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "tests/native/FakeJava.h"

class NativeFixture : public ::testing::Test {
protected:
    static constexpr float frameTime = 0.005f;  // 5 ms frames

    // Ticks 5 ms frames until game time reaches `ms`.
    void AdvanceTo(int ms) {
        while (platform::Time::GameTimeAsDouble() + 1e-6 < ms / 1000.0) engine.Tick(frameTime);
    }

    FakeJava java;
    platform::Engine engine;
};
