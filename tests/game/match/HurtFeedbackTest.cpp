// The player's hurt feedback: a flash and a shake that grow with the damage, never move the
// camera (the aim through the screen centre stays), fade out, and a pulse at low health.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/match/MatchWorld.h"
#include "tests/support/CaseName.h"

using match::MatchWorld;

namespace {

class HurtFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.Load();
        w.Tap();
    }
    // The largest shake seen over a few frames (its path crosses zero now and then).
    float PeakShake(int frames) {
        float peak = 0.0f;
        for (int i = 0; i < frames; ++i) {
            w.Tick();
            const platform::Vector2 s = w.ViewEffects()->shake;
            peak = std::max(peak, std::max(std::fabs(s.x), std::fabs(s.y)));
        }
        return peak;
    }
    MatchWorld w;
};

TEST_F(HurtFeedbackTest, DamageFlashesAndShakesThePictureNotTheCamera) {
    const platform::Ray before = w.Camera()->ScreenPointToRay({540.0f, 960.0f, 0.0f});
    const platform::Vector3 cameraAt = w.Camera()->Transform().Position();
    EXPECT_EQ(w.ViewEffects()->vignette.a, 0.0f);

    w.DealDamage(8.0f);
    const float flash = w.Hurt()->Flash();
    EXPECT_GT(flash, 0.0f);
    EXPECT_GT(PeakShake(3), 1.0f);
    EXPECT_GT(w.ViewEffects()->vignette.a, 0.0f);
    EXPECT_GT(w.ViewEffects()->vignette.r, w.ViewEffects()->vignette.g) << "the flash is red";
    const platform::Ray during = w.Camera()->ScreenPointToRay({540.0f, 960.0f, 0.0f});
    EXPECT_EQ(w.Camera()->Transform().Position(), cameraAt);
    EXPECT_EQ(during.origin, before.origin);
    EXPECT_EQ(during.direction, before.direction);

    w.Tick(30);  // 0.6 s: both are over
    EXPECT_EQ(w.ViewEffects()->vignette.a, 0.0f);
    EXPECT_EQ(w.ViewEffects()->shake, platform::Vector2(0.0f));
}

struct DamageCase {
    const char* name;
    float smaller, bigger;  // two hits; the bigger one must shake at least as hard
};

class HurtScaleTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(HurtScaleTest, BiggerHitsShakeHarder) {
    auto peakFor = [](float damage) {
        MatchWorld w;
        w.Load();
        w.Tap();
        w.DealDamage(damage);
        return w.Hurt()->ShakeAmplitude();
    };
    const float small = peakFor(GetParam().smaller), big = peakFor(GetParam().bigger);
    EXPECT_GT(small, 0.0f);
    EXPECT_GE(big, small);
    EXPECT_LE(big, 18.0f) << "capped";
}

INSTANTIATE_TEST_SUITE_P(Game, HurtScaleTest,
                         ::testing::Values(DamageCase{"RunnerThenGrower", 3.0f, 4.0f},
                                           DamageCase{"GrowerThenBrute", 4.0f, 8.0f},
                                           DamageCase{"BruteThenHuge", 8.0f, 60.0f}),
                         testsupport::CaseName());

TEST_F(HurtFeedbackTest, LowHealthPulsesWhileTheLevelRuns) {
    w.DealDamage(60.0f);
    w.Tick(40);
    EXPECT_EQ(w.Hurt()->Pulse(), 0.0f) << "40 % left is not low";
    w.DealDamage(15.0f);  // 25 % left
    float lowest = 1.0f, highest = 0.0f;
    w.Tick(20);                     // past the flash
    for (int i = 0; i < 60; ++i) {  // over one pulse period and more
        w.Tick();
        lowest = std::min(lowest, w.ViewEffects()->vignette.a);
        highest = std::max(highest, w.ViewEffects()->vignette.a);
    }
    EXPECT_GT(highest, 0.1f);
    EXPECT_LT(lowest, highest * 0.5f) << "it pulses rather than stays";

    w.DealDamage(30.0f);  // dead: the lose view has no pulse
    w.Tick(40);
    EXPECT_EQ(w.Hurt()->Pulse(), 0.0f);
    EXPECT_EQ(w.ViewEffects()->vignette.a, 0.0f);
}

TEST_F(HurtFeedbackTest, AHealShowsNothing) {
    w.Hurt()->OnHealthChanged(0.9f);
    w.Tick(30);
    w.Hurt()->OnHealthChanged(1.0f);
    EXPECT_EQ(w.Hurt()->Flash(), 0.0f);
    EXPECT_EQ(w.Hurt()->ShakeAmplitude(), 0.0f);
}

}  // namespace
