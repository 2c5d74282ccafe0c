// What the views show around play: the marker canvas and the crosshair only while the level
// runs, the level's number and progress in the HUD, and the match's numbers on the end views.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Time.h"
#include "tests/game/match/MatchWorld.h"
#include "tests/support/CaseName.h"

using match::MatchWorld;

namespace {

// Projectiles in flight: each lives longer than the holds below, so this counts the shots.
int ShotsInFlight(MatchWorld& w) {
    // Instances made less those waiting in the pool are the ones out: with 6 made and 2 back, 4
    // are in flight.
    platform::Pool* pool = w.ProjectilePool();
    return pool->InstanceCount("Projectile") - pool->AvailableCount("Projectile");
}

// Null from the lookup reads as hidden, so a misspelt name would read as hidden too.
bool ObjectShown(const char* name) { return platform::SceneObject::Find(name) != nullptr; }

// "markers crosshair" as 0/1 for the indicator canvas and the crosshair request.
std::string PlayOverlays() {
    // One string checks both at once: "10" would mean the canvas is up without the crosshair. The
    // first part is a std::string because two plain literals cannot be joined with +.
    return std::string(ObjectShown("Indicators") ? "1" : "0") + (platform::Crosshair::Shown() ? "1" : "0");
}

TEST(PlayViewsTest, MarkersAndCrosshairShowOnlyDuringPlay) {
    MatchWorld w;
    w.Load();
    EXPECT_EQ(PlayOverlays(), "00") << "start view";
    w.Tap();
    EXPECT_EQ(PlayOverlays(), "11") << "in play";
    // With both targets disabled no grower is left, and the next update finds the level won.
    w.DisableTargets({"Target A", "Target B"});
    w.Tick();
    ASSERT_EQ(w.Manager().CurrentState(), GameState::PlayerWon);
    EXPECT_EQ(PlayOverlays(), "00") << "win view";

    // The same world carries on through the reload, so overlays left over from the won level would
    // show up here.
    w.Ui()->OnContinue();
    w.Tick(2);
    EXPECT_EQ(PlayOverlays(), "00") << "start view after the reload";
    w.Tap();
    EXPECT_EQ(PlayOverlays(), "11");
    // The player starts with 100 hit points, so this one hit takes them all.
    w.DealDamage(100.0f);
    w.Tick();
    ASSERT_EQ(w.Manager().CurrentState(), GameState::PlayerFail);
    EXPECT_EQ(PlayOverlays(), "00") << "lose view";
}

TEST(PlayViewsTest, HudNumbersAreTheMatchCounters) {
    MatchWorld w;
    // The stored counter starts at 0, so 2 is shown as level 3. It has to be set before Load() for
    // the start view to show it.
    platform::Prefs::SetInt("LVL", 2);
    w.Load();
    EXPECT_EQ(w.TextOf("StartLevel"), "Level 3");
    w.Tap();
    EXPECT_EQ(w.TextOf("HudLevel"), "Level 3");
    EXPECT_EQ(w.TextOf("Progress"), "Growers left 2   Waves left 0");

    const float startTime = platform::Time::GameTime();
    w.Input().QueuePress({540.0f, 960.0f});
    // At one shot every fifth step, 30 frames give about six shots. The test asks for more than
    // two, so that equal counts mean something.
    w.Tick(30);
    w.Input().QueueRelease();
    w.Tick();
    // The count is kept now, because the frames waited further down can outlast the first shots.
    const int shots = ShotsInFlight(w);
    ASSERT_GT(shots, 2);
    EXPECT_EQ(w.Stats()->Shots(), shots);
    EXPECT_EQ(w.Stats()->Hits(), 0);

    w.DisableTargets({"Target A"});
    w.Tick();
    EXPECT_EQ(w.Stats()->GrowersPopped(), 1);
    EXPECT_EQ(w.TextOf("Progress"), "Growers left 1   Waves left 0");
    EXPECT_EQ(w.TextOf("WinStats"), "") << "no result before the end";

    w.DisableTargets({"Target B"});
    w.Tick();
    ASSERT_EQ(w.Manager().CurrentState(), GameState::PlayerWon);
    // Taken before the 20 extra frames: a match clock still running would be about 0.4 s ahead by
    // the check, far beyond the tolerance of just over one 0.02 s frame.
    const float seconds = platform::Time::GameTime() - startTime;
    w.Tick(20);  // the numbers hold after the end
    const MatchStats& s = *w.Stats();
    EXPECT_NEAR(s.Seconds(), seconds, 0.021f);
    EXPECT_EQ(s.Shots(), shots);
    EXPECT_EQ(s.GrowersPopped(), 2);
    EXPECT_EQ(s.AccuracyPercent(), 0);
    // This compares against the formatter itself; the wording is pinned by ResultLinesTest below.
    EXPECT_EQ(w.TextOf("WinStats"), MatchHud::ResultLines(s.Seconds(), shots, 0, 0, 2));
    EXPECT_EQ(s.LevelNumber(), 3) << "the level won, though the counter moved on";
}

struct ResultCase {
    const char* name;
    float seconds;
    int shots, hits, accuracy, popped;
    const char* text;
};

class ResultLinesTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultLinesTest, ReadLikeTheAutoplayReport) {
    const ResultCase& c = GetParam();
    // Accuracy is handed in, not worked out from shots and hits. The seconds are rounded to one
    // decimal, 41.26 to 41.3.
    EXPECT_EQ(MatchHud::ResultLines(c.seconds, c.shots, c.hits, c.accuracy, c.popped), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Game, ResultLinesTest,
    ::testing::Values(ResultCase{"Typical", 41.26f, 310, 120, 39, 14,
                                 "Time 41.3 s\nShots 310   Hits 120\nAccuracy 39 %\nGrowers popped 14"},
                      ResultCase{"NothingFired", 0.0f, 0, 0, 0, 0,
                                 "Time 0.0 s\nShots 0   Hits 0\nAccuracy 0 %\nGrowers popped 0"}),
    testsupport::CaseName());

}  // namespace
