// The match over whole levels: level choice from the stored counter, the state machine and
// its guards, the views, reloads, and the errors for missing content.
#include <gtest/gtest.h>

#include "game/LevelTarget.h"
#include "tests/game/match/MatchWorld.h"
#include "tests/support/CaseName.h"

using match::MatchWorld;

namespace {

// Plays whole matches in a MatchWorld and checks what the game manager makes of them. A test sets
// the scene options and the stored "LVL" counter, calls Load, starts the level with a tap, then
// disables targets or deals damage and ticks so that the manager can react. The outcome is read
// from the manager's state, the recorded analytics events, the preferences and the views shown.
// Options and counter have to be set between the world's construction, which clears the
// preferences, and Load, which builds the scene from them. OnContinue followed by two ticks
// reloads the scene inside the same world, so its event list runs on across matches.
struct LevelChoiceCase {
    const char* name;
    int counter;
    const char* level;
    const char* number;
    int index;  // in the level list
};

class LevelChoiceTest : public ::testing::TestWithParam<LevelChoiceCase> {};

// The rows fit a list of three templates taken in turn: counter 7 gives 7 % 3 = 1, so Level1 is
// played, while the event carries level number 8.
TEST_P(LevelChoiceTest, CounterPicksTheTemplateAndTheEventsCarryCounterPlusOne) {
    MatchWorld w;
    platform::Prefs::SetInt("LVL", GetParam().counter);
    w.Load();
    EXPECT_EQ(w.LevelName(), GetParam().level);
    // The manager says which template the counter picks: the one in play.
    EXPECT_EQ(w.Manager().NextLevelIndex(), GetParam().index);
    EXPECT_EQ(w.Manager().NextLevelTemplate().path, "levels/" + std::string(GetParam().level) + ".json");
    w.Tap();
    EXPECT_EQ(w.Manager().CurrentState(), GameState::Active);
    EXPECT_EQ(w.Events(), std::vector<std::string>{std::string("start ") + GetParam().number});
}

INSTANTIATE_TEST_SUITE_P(Counters, LevelChoiceTest,
                         ::testing::Values(LevelChoiceCase{"Counter0IsLevel0", 0, "Level0", "1", 0},
                                           LevelChoiceCase{"Counter7IsLevel1", 7, "Level1", "8", 1},
                                           LevelChoiceCase{"Counter3IsLevel0", 3, "Level0", "4", 0},
                                           LevelChoiceCase{"Counter5IsLevel2", 5, "Level2", "6", 2}),
                         testsupport::CaseName());

TEST(MatchFlowTest, WinRaisesTheCounterAndTheReloadPlaysTheNextTemplate) {
    MatchWorld w;
    w.Load();
    ASSERT_EQ(w.LevelName(), "Level0");
    // The player stands at the level's placement.
    EXPECT_NEAR(w.Player()->Transform().Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(w.Player()->Transform().Position().z, -2.0f, 1e-5f);
    w.Tap();
    int wins = 0;
    // Joined after Load, because the manager exists only once the scene has been built.
    w.Manager().OnLevelWinAction.Join([&] { ++wins; });

    w.DisableTargets({"Target A"});
    w.Tick();
    // One of the two targets is still standing, so the match must go on.
    EXPECT_EQ(w.Manager().CurrentState(), GameState::Active);
    w.DisableTargets({"Target B"});
    // More frames than the win needs, to show that it is raised once and not again on later
    // frames.
    w.Tick(3);
    EXPECT_EQ(w.Manager().CurrentState(), GameState::PlayerWon);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(w.Events(), (std::vector<std::string>{"start 1", "win 1"}));
    EXPECT_EQ(platform::Prefs::GetInt("LVL"), 1);
    // After the win the next template is the one the reload will play.
    EXPECT_EQ(w.Manager().NextLevelIndex(), 1);
    EXPECT_EQ(w.Manager().NextLevelTemplate().path, "levels/Level1.json");
    // Saved at once: the file holds the new counter.
    platform::Prefs::Reload();
    EXPECT_EQ(platform::Prefs::GetInt("LVL"), 1);
    // The match is over: the "Game" map is back and the trigger released.
    EXPECT_TRUE(InputManager::inputActions->Game().enabled());
    EXPECT_FALSE(InputManager::inputActions->Player().enabled());
    EXPECT_FALSE(w.Player()->GunTriggerOn());

    // A later touch changes nothing; the continue control reloads.
    w.Tap();
    EXPECT_EQ(w.Manager().CurrentState(), GameState::PlayerWon);
    w.Ui()->OnContinue();
    // The first frame reads and activates the scene at its end, the second runs the first frames
    // of its objects, as in Load.
    w.Tick(2);
    // One read came from Load and one from the continue control; the touch after the win caused
    // none.
    EXPECT_EQ(w.sceneReads, 2);
    EXPECT_EQ(w.Manager().CurrentState(), GameState::Start);
    EXPECT_EQ(w.LevelName(), "Level1");
    // Level1 places the player at x = 1 and Level0 at x = 0, so the new level's placement was
    // applied.
    EXPECT_NEAR(w.Player()->Transform().Position().x, 1.0f, 1e-5f);
    w.Tap();
    EXPECT_EQ(w.Events(), (std::vector<std::string>{"start 1", "win 1", "start 2"}));
}

// Counter 4 gives 4 % 3 = 1, so Level1 is played as level 5. A fail leaves the counter alone, and
// the reload therefore comes back to the same template and number.
TEST(MatchFlowTest, DeathFailsOnceAndTheReloadReplaysTheSameTemplate) {
    MatchWorld w;
    platform::Prefs::SetInt("LVL", 4);
    w.Load();
    ASSERT_EQ(w.LevelName(), "Level1");
    w.Tap();
    int fails = 0;
    w.Manager().OnLevelFailAction.Join([&] { ++fails; });
    // The player has 100 hit points, so this single hit brings them to exactly 0.
    w.DealDamage(100.0f);
    w.Tick(20);  // hit points stay at 0: onDeath every late frame
    EXPECT_EQ(w.Manager().CurrentState(), GameState::PlayerFail);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(w.Events(), (std::vector<std::string>{"start 5", "fail 5"}));
    EXPECT_EQ(platform::Prefs::GetInt("LVL"), 4);
    EXPECT_TRUE(w.Manager().CurrentLevel()->LevelEnded());

    // Targets disabled after the end change nothing.
    const int left = w.Manager().CurrentLevel()->EnemiesLeft();
    w.DisableTargets({"Target A", "Target B"});
    w.Tick();
    EXPECT_EQ(w.Manager().CurrentLevel()->EnemiesLeft(), left);
    EXPECT_EQ(w.Manager().CurrentState(), GameState::PlayerFail);

    w.Ui()->OnContinue();
    w.Tick(2);
    EXPECT_EQ(w.LevelName(), "Level1");
    w.Tap();
    EXPECT_EQ(w.Events(), (std::vector<std::string>{"start 5", "fail 5", "start 5"}));
}

TEST(MatchFlowTest, AnEndedMatchKeepsItsOutcome) {
    // The last enemy dies in the frame the player's hit points run out: the win stands.
    MatchWorld w;
    w.Load();
    w.Tap();
    // The hit leaves -50 hit points and no frame runs before the targets go, so the next frame
    // meets both outcomes. The frames after it still find the player without hit points and must
    // not turn the win into a fail.
    w.DealDamage(150.0f);
    w.DisableTargets({"Target A", "Target B"});
    w.Tick(5);
    EXPECT_EQ(w.Manager().CurrentState(), GameState::PlayerWon);
    EXPECT_EQ(w.Events(), (std::vector<std::string>{"start 1", "win 1"}));
    EXPECT_NE(w.Object("WinView"), nullptr);  // found only while shown
    EXPECT_EQ(w.Object("LoseView"), nullptr);
}

TEST(MatchFlowTest, OnlyTheFirstTouchStartsTheLevel) {
    MatchWorld w;
    w.Load();
    int starts = 0;
    w.Manager().OnLevelStartAction.Join([&] { ++starts; });
    // Before the first frame wiring there is nothing to touch; after it, one start only.
    w.Tap();
    w.Tap();
    // The third touch comes from another pointer device, so the guard must hold whichever device
    // the touch comes from.
    w.Input().SetVirtualPointer(platform::PointerDevice::Mouse);
    w.Tap();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(w.Events(), std::vector<std::string>{"start 1"});
}

// The counter no longer picks the template, but it still numbers the level and goes up with the
// win: 2 is reported as level 3 and saved as 3.
TEST(MatchFlowTest, ALevelAlreadyInTheSceneIsPlayedWhateverTheCounter) {
    MatchWorld w;
    w.options.levelInScene = true;
    platform::Prefs::SetInt("LVL", 2);
    w.Load();
    EXPECT_EQ(w.LevelName(), "SceneLevel");
    // Level2 is the template that counter 2 would have picked from the list.
    EXPECT_EQ(w.Object("Level2"), nullptr);
    w.Tap();
    w.DisableTargets({"Scene Target"});
    w.Tick();
    EXPECT_EQ(w.Manager().CurrentState(), GameState::PlayerWon);
    EXPECT_EQ(w.Events(), (std::vector<std::string>{"start 3", "win 3"}));
    EXPECT_EQ(platform::Prefs::GetInt("LVL"), 3);
}

// The win belongs to the step that brings the count to 0. Two enemies less two raises win, while a
// count that starts at 0 goes to -1 and -2 and leaves the match active.
TEST(MatchFlowTest, TheDirectorsScriptSetsTheCountAndACountPastZeroRaisesNothing) {
    struct Case {
        int scripted;
        int disabled;
        GameState state;
        int left;
    };
    for (const Case c : {Case{2, 1, GameState::Active, 1}, Case{2, 2, GameState::PlayerWon, 0},
                         Case{0, 2, GameState::Active, -2}}) {
        // Each row needs a world of its own, as the scene is built from the options and a finished
        // match keeps its state.
        MatchWorld w;
        w.options.levelInScene = true;
        w.options.directorEnemies = c.scripted;
        w.Load();
        w.Tap();
        LevelContext* level = w.Manager().CurrentLevel();
        // The script holds a single wave of this many enemies, and the level takes its count from
        // it. The wave interval of 1000 seconds is far longer than the test, which raises the
        // action by hand instead.
        ASSERT_EQ(level->EnemiesLeft(), c.scripted);
        EnemyDirector* director = w.Object("Director")->GetComponent<EnemyDirector>();
        // Each raise stands for one spawned enemy going back to its pool.
        for (int i = 0; i < c.disabled; ++i) director->enemyDisabledAction.Raise();
        w.Tick();
        EXPECT_EQ(w.Manager().CurrentState(), c.state) << c.scripted << " " << c.disabled;
        EXPECT_EQ(level->EnemiesLeft(), c.left);
        // The authored level target is the director's business here, not counted.
        w.DisableTargets({"Scene Target"});
        EXPECT_EQ(level->EnemiesLeft(), c.left);
    }
}

TEST(MatchFlowTest, WithoutAnAnalyticsManagerTheMatchRunsSilently) {
    MatchWorld w;
    w.Load();
    // Taken away before the tap, since the tap already sends the start event.
    w.Manager().SetAnalyticsManager(nullptr);
    // Captures from here on, so only lines logged during play count and not those of the load.
    platform::LogCapture log;
    w.Tap();
    w.DisableTargets({"Target A", "Target B"});
    w.Tick();
    EXPECT_EQ(w.Manager().CurrentState(), GameState::PlayerWon);
    EXPECT_EQ(platform::Prefs::GetInt("LVL"), 1);
    EXPECT_TRUE(w.Events().empty());
    EXPECT_TRUE(log.Lines().empty());
}

struct MissingCase {
    const char* name;
    bool player;
    bool levelList;
    std::string levelListPath;
    std::vector<std::string> errors;
};

class MissingContentTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingContentTest, IsLoggedAndTheTouchStillStartsTheMatch) {
    MatchWorld w;
    w.options.player = GetParam().player;
    w.options.levelList = GetParam().levelList;
    // BuildMain uses the path only when levelList is true, so the rows without a list leave it
    // blank.
    w.options.levelListPath = GetParam().levelListPath;
    // Has to exist before Load, because the errors are logged while the scene starts up.
    platform::LogCapture log;
    w.Load();
    for (const std::string& e : GetParam().errors)
        EXPECT_TRUE(log.Contains(e, platform::LogLevel::Error)) << e;
    // The exact count also proves absence: a row that does not name the error expects 0, and one
    // that does expects it once, not once a frame.
    EXPECT_EQ(log.Count("No level list!"),
              std::count(GetParam().errors.begin(), GetParam().errors.end(), "No level list!"));
    EXPECT_EQ(log.Count("No player!"),
              std::count(GetParam().errors.begin(), GetParam().errors.end(), "No player!"));
    w.Tap();
    EXPECT_EQ(w.Manager().CurrentState(), GameState::Active);
    // With content missing there is still nothing to win or lose, so the state must hold over
    // further frames.
    w.Tick(10);
    EXPECT_EQ(w.Manager().CurrentState(), GameState::Active);
}

// A list without templates and a template without a LevelContext end in the same error as no list
// at all.
INSTANTIATE_TEST_SUITE_P(
    Content, MissingContentTest,
    ::testing::Values(
        MissingCase{"NoLevelList", true, false, "", {"No level list!"}},
        MissingCase{"NoPlayer", false, true, "levels/LevelList.json", {"No player!"}},
        MissingCase{"NoPlayerAndNoLevelList", false, false, "", {"No level list!", "No player!"}},
        MissingCase{"EmptyLevelList", true, true, "levels/EmptyList.json", {"No level list!"}},
        MissingCase{"LevelWithoutLevelContext", true, true, "levels/SceneryList.json", {"No level list!"}}),
    testsupport::CaseName());

struct UnbuiltNavMeshCase {
    const char* name;
    const char* level;  // the template the list holds, under levels/
    const char* reason;
};

class UnbuiltNavMeshTest : public ::testing::TestWithParam<UnbuiltNavMeshCase> {};

// Enemies could not walk in it: the level is never started, never won and never saved as won.
TEST_P(UnbuiltNavMeshTest, LeavesTheLevelUnplayableAndUnwon) {
    const std::string file = std::string("levels/") + GetParam().level + ".json";
    MatchWorld w;
    // Each case has a list file named after its template, with "List" added: NavmeshTooWide is
    // reached through NavmeshTooWideList.json.
    w.options.levelListPath = std::string("levels/") + GetParam().level + "List.json";
    platform::LogCapture log;
    w.Load();
    ASSERT_EQ(w.LevelName(), GetParam().level);
    EXPECT_TRUE(w.Manager().NoPlayableLevel());
    EXPECT_TRUE(log.Contains(
        "The level " + file + " cannot be played: its navmesh was not built (" + GetParam().reason + ")",
        platform::LogLevel::Error))
        << file;
    w.Tick(1);
    const auto* startLevel = platform::SceneObject::Find("StartLevel");
    ASSERT_NE(startLevel, nullptr);
    EXPECT_EQ(startLevel->GetComponent<platform::Text>()->text, "Level 1\ncannot be played")
        << "the player is not told";

    w.Tap();
    EXPECT_EQ(w.Manager().CurrentState(), GameState::Start) << "the touch started it";
    // In a playable level this would bring the count to 0 and win, so the state must still be
    // Start afterwards.
    w.DisableTargets({"Target A"});
    w.Tick(3);
    EXPECT_EQ(w.Manager().CurrentState(), GameState::Start) << "its last target won it";
    EXPECT_TRUE(w.Events().empty());
    // The world's constructor deleted all preferences, so the key could exist only if this match
    // had written it. Reading the value would not do, as a missing counter plays like 0.
    EXPECT_FALSE(platform::Prefs::HasKey("LVL"));
    EXPECT_FALSE(std::filesystem::exists(platform::Prefs::FilePath())) << "progress was saved";
}

// The reason is matched as part of the logged message, so a change to its wording or numbers has
// to be made here too.
INSTANTIATE_TEST_SUITE_P(
    Levels, UnbuiltNavMeshTest,
    ::testing::Values(UnbuiltNavMeshCase{"NoGround", "NavmeshWithoutGround", "no ground"},
                      UnbuiltNavMeshCase{"TooWide", "NavmeshTooWide",
                                         "the boxes span 1000 x 10 m, more than 4096 cells a side"}),
    testsupport::CaseName());

// Without templates to choose from nothing comes next.
TEST(MatchFlowTest, WithoutALevelListNoTemplateComesNext) {
    for (const char* list : {"", "levels/EmptyList.json"}) {
        MatchWorld w;
        // A blank path leaves the manager's list field unset; the other path gives it a list with
        // no templates. Both must answer with index -1 and an unset template.
        w.options.levelList = list[0] != '\0';
        w.options.levelListPath = list;
        platform::LogCapture log;
        w.Load();
        EXPECT_EQ(w.Manager().NextLevelIndex(), -1) << list;
        EXPECT_FALSE(w.Manager().NextLevelTemplate().IsSet()) << list;
    }
}

TEST(MatchFlowTest, ViewsFollowTheMatch) {
    MatchWorld w;
    w.Load();
    // One digit for each view, in the order start, in game, win, lose. Find passes over inactive
    // objects, so 1 means the view is shown: "0100" is the in-game view alone.
    auto shown = [&] {
        std::string s;
        for (const char* v : {"StartView", "InGameView", "WinView", "LoseView"})
            s += platform::SceneObject::Find(v) != nullptr ? '1' : '0';
        return s;
    };
    // Authored all active; the first frame leaves only the start view.
    EXPECT_EQ(shown(), "1000");
    w.Tap();
    EXPECT_EQ(shown(), "0100");
    w.DisableTargets({"Target A", "Target B"});
    w.Tick();
    EXPECT_EQ(shown(), "0010");

    // The reload builds the views anew, all active again, so the first frame has to hide three of
    // them a second time before the losing match.
    w.Ui()->OnContinue();
    w.Tick(2);
    EXPECT_EQ(shown(), "1000");
    w.Tap();
    w.DealDamage(100.0f);
    w.Tick();
    EXPECT_EQ(shown(), "0001");
}

TEST(MatchFlowTest, PlayerHealthBarFollowsDamage) {
    MatchWorld w;
    w.Load();
    platform::Image* bar = w.HealthBar()->BarVisual();
    EXPECT_FLOAT_EQ(bar->FillAmount(), 1.0f);  // the authored fill until the first hit
    w.DealDamage(30.0f);
    // No frame runs in between: the hit itself moves the bar, and 70 of 100 hit points fill 0.7 of
    // it.
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.7f);
    w.DealDamage(80.0f);
    // 30 and 80 make 110 damage. The fill stops at 0, while the hit points go on below it to -10.
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.0f);
    EXPECT_EQ(w.Player()->HitPoints(), -10);
}

}  // namespace
