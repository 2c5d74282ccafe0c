/*
 * Drives the frame-rate text, the delayed show, the canvas fade and the pulsing scale through an
 * engine, and checks what each one leaves on its scene object. A test builds the objects, sets the
 * components' fields, then passes chosen frame times to Tick and reads back the text, active flag,
 * alpha or scale. Time moves only by those amounts, so the number of ticks decides which side of a
 * threshold a check falls on. Setup order matters for the delayed show, which needs its fields set
 * before its object is first switched on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/DelayedActivation.h"
#include "game/FadeIn.h"
#include "game/Pulse.h"
#include "game/ShowFps.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/WorldCanvas.h"
#include "platform/ui/Text.h"
#include "tests/support/Authoring.h"
#include "tests/support/CaseName.h"

using Ombrevale::GameName::ShowFps;
using platform::SceneObject;

namespace {

class Feedback : public ::testing::Test {
protected:
    Feedback() { platform::Log::SetConsoleEnabled(false); }
    platform::Engine engine;
};

using testsupport::Author;

// Points the authored text reference at `text` (the only text on its object), through the
// field's declaration.
void BindText(ShowFps& fps, platform::Text& text) {
    testsupport::AuthorRef(fps, "_fpsText", text.SceneObject());
}

// One steady frame time, the number of frames in a measurement, and the whole number the text
// should then show.
struct FpsCase {
    const char* name;
    float frameTime;
    int granularity;
    std::string shown;
};

// Feedback already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class FpsMeasurement : public Feedback, public ::testing::WithParamInterface<FpsCase> {};

}  // namespace

TEST_P(FpsMeasurement, FirstValueAppearsOnTheFrameAfterAMeasurement) {
    const FpsCase& c = GetParam();
    platform::SceneObject& o = platform::SceneObject::Create("Fps");
    auto& text = o.AddComponent<platform::Text>();
    auto& fps = o.AddComponent<ShowFps>();
    BindText(fps, text);
    Author(fps, "_granularity", c.granularity);

    // With granularity 20, ticks 1 to 20 leave the text empty and tick 21 writes the first value.
    for (int frame = 1; frame <= c.granularity; ++frame) {
        engine.Tick(c.frameTime);
        ASSERT_EQ(text.text, "") << "frame " << frame;
    }
    engine.Tick(c.frameTime);
    EXPECT_EQ(text.text, c.shown);
    // Clearing the text proves that the next value is newly written and not left over.
    text.text.clear();
    // Tick 21 already counted as the first frame of the second measurement, so 20 more ticks are
    // enough to end it.
    for (int frame = 0; frame < c.granularity; ++frame) engine.Tick(c.frameTime);
    EXPECT_EQ(text.text, c.shown);  // the next measurement covers the frames since then
}

INSTANTIATE_TEST_SUITE_P(Game, FpsMeasurement,
                         ::testing::Values(FpsCase{"Steady50", 0.02f, 20, "50"},
                                           FpsCase{"ThirtyMillisecondsTruncates", 0.03f, 20, "33"},
                                           FpsCase{"GranularityOne", 0.25f, 1, "4"}),
                         testsupport::CaseName());

TEST_F(Feedback, FpsAveragesTheFrameTimesOfOneMeasurement) {
    platform::SceneObject& o = platform::SceneObject::Create("Fps");
    auto& text = o.AddComponent<platform::Text>();
    auto& fps = o.AddComponent<ShowFps>();
    BindText(fps, text);
    Author(fps, "_granularity", 4);
    for (float t : {0.01f, 0.01f, 0.03f, 0.03f}) engine.Tick(t);  // mean 0.02 s
    // Were this frame counted, the result would be 5 frames in 0.58 s, about 8, and not 4 frames
    // in 0.08 s.
    engine.Tick(0.5f);  // ends the measurement before recording this frame
    EXPECT_EQ(text.text, "50");
    fps.CalcFPS();  // one 0.5 s frame
    EXPECT_EQ(text.text, "2");
    fps.CalcFPS();  // nothing measured: no finite rate
    EXPECT_EQ(text.text, "0");
}

TEST_F(Feedback, DelayedActivationShowsTheTargetAfterEachEnable) {
    platform::SceneObject& holder = platform::SceneObject::Create("Holder");
    // The holder is off while target and delay are set, so its first enable already sees both.
    holder.SetActive(false);
    platform::SceneObject& target = platform::SceneObject::Create("Target");
    auto& delayed = holder.AddComponent<DelayedActivation>();
    delayed.target = &target;
    delayed.delay = 0.5f;
    holder.SetActive(true);
    EXPECT_FALSE(target.ActiveSelf());  // hidden at creation
    // Four ticks make 0.4 s, short of the 0.5 s delay; the fifth reaches it.
    for (int i = 0; i < 4; ++i) engine.Tick(0.1f);
    EXPECT_FALSE(target.ActiveSelf());
    engine.Tick(0.1f);
    EXPECT_TRUE(target.ActiveSelf());

    // A later enable does not hide the target again.
    holder.SetActive(false);
    holder.SetActive(true);
    EXPECT_TRUE(target.ActiveSelf());

    // Disabling the object stops a running wait; each enable starts one with the values then.
    target.SetActive(false);
    delayed.delay = 0.2f;
    holder.SetActive(false);
    holder.SetActive(true);
    engine.Tick(0.1f);
    holder.SetActive(false);
    // One second is well past the 0.2 s delay, so a wait that survived the disable would have
    // shown the target here.
    for (int i = 0; i < 10; ++i) engine.Tick(0.1f);
    EXPECT_FALSE(target.ActiveSelf());
    // The wait starts afresh: the 0.1 s that passed before the disable does not count, so two
    // ticks are needed again.
    holder.SetActive(true);
    engine.Tick(0.1f);
    EXPECT_FALSE(target.ActiveSelf());
    engine.Tick(0.1f);
    EXPECT_TRUE(target.ActiveSelf());
}

TEST_F(Feedback, DelayedActivationOnItsOwnObjectHidesItForGood) {
    platform::SceneObject& o = platform::SceneObject::Create("Self");
    o.SetActive(false);
    auto& delayed = o.AddComponent<DelayedActivation>();
    delayed.target = &o;
    delayed.delay = 0.1f;
    o.SetActive(true);
    EXPECT_FALSE(o.ActiveSelf());
    // Hiding the target switches off the component's own object, so no wait is left to bring it
    // back, even after 2 s.
    for (int i = 0; i < 20; ++i) engine.Tick(0.1f);
    EXPECT_FALSE(o.ActiveSelf());
    EXPECT_EQ(delayed.RunningRoutineCount(), 0);
}

namespace {

// A pooled health bar fades in each time it is shown: from nothing to full over the duration.
TEST_F(Feedback, FadeInRampsTheCanvasEachTimeItsObjectIsShown) {
    platform::SceneObject& bar = platform::SceneObject::Create("Bar");
    auto& canvas = bar.AddComponent<platform::WorldCanvas>();
    Author(bar.AddComponent<FadeIn>(), "_duration", 0.2f);
    EXPECT_EQ(canvas.alpha, 0.0f);
    for (int i = 0; i < 5; ++i) engine.Tick(0.02f);
    EXPECT_GT(canvas.alpha, 0.3f);
    EXPECT_LT(canvas.alpha, 1.0f);
    // Eleven ticks make 0.22 s, past the 0.2 s duration, so alpha must stop at exactly 1.
    for (int i = 0; i < 6; ++i) engine.Tick(0.02f);
    EXPECT_EQ(canvas.alpha, 1.0f);
    bar.SetActive(false);
    bar.SetActive(true);
    EXPECT_EQ(canvas.alpha, 0.0f) << "a re-used bar fades in again";
}

// The marker's dot breathes between its scales, in step with the game time.
TEST_F(Feedback, PulseBreathesBetweenItsScales) {
    platform::SceneObject& dot = platform::SceneObject::Create("Dot");
    Pulse& pulse = dot.AddComponent<Pulse>();
    Author(pulse, "_minScale", 0.5f);
    Author(pulse, "_maxScale", 1.5f);
    Author(pulse, "_period", 0.8f);
    // One period runs from the smallest scale to the largest and back: 0.5 at 0 s, the middle 1.0
    // at 0.2 s, 1.5 at 0.4 s and 0.5 again at 0.8 s.
    EXPECT_FLOAT_EQ(pulse.ScaleAt(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(pulse.ScaleAt(0.4f), 1.5f);
    EXPECT_NEAR(pulse.ScaleAt(0.2f), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(pulse.ScaleAt(0.8f), 0.5f);
    for (int i = 0; i < 10; ++i) engine.Tick(0.02f);
    EXPECT_NEAR(dot.Transform().LocalScale().x, pulse.ScaleAt(platform::Time::GameTime()), 1e-5f);
}

}  // namespace
