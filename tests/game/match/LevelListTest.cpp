// The level list's choice of level from the count of levels won, with and without a horde
// level, and the horde level played by the match: its name in the views, its gun in the
// player's hands and its pool warmed up before the first touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/LevelList.h"
#include "game/PoolWarmup.h"
#include "tests/game/match/MatchWorld.h"
#include "tests/support/CaseName.h"

using match::MatchWorld;

namespace {

// Checks how a count of levels won turns into a level, first on a bare list and then in a whole
// match. The list tests build five templates in memory and compare what Pick returns with rows
// worked out by hand. The match tests store the count in the preferences, load a MatchWorld and
// read the level, its texts, the gun and the projectile pool back from the scene. Counts of levels
// won start at 0 and level numbers at 1, so the two differ by one.
std::unique_ptr<LevelList> FiveLevels(int hordeEvery, bool withHorde = true) {
    auto made = std::make_unique<LevelList>();
    LevelList& list = *made;
    for (int i = 1; i <= 5; ++i) list.levels.emplace_back("levels/Level" + std::to_string(i) + ".json");
    if (withHorde) list.hordeLevel = "levels/Horde.json";
    list.hordeEvery = hordeEvery;
    return made;
}

struct PickCase {
    const char* name;
    int hordeEvery;
    bool withHorde;
    int levelsWon;
    int index;  // 5: the horde level
};

class LevelPickTest : public ::testing::TestWithParam<PickCase> {};

// The expected index is the count won, less the horde levels already passed, modulo the five
// templates. With a horde every 5, a count of 11 has passed the hordes at 5 and 10, so 9 % 5 gives
// index 4.
TEST_P(LevelPickTest, CountOfLevelsWonPicksTheTemplate) {
    const PickCase& c = GetParam();
    const auto made = FiveLevels(c.hordeEvery, c.withHorde);
    const LevelList& list = *made;
    const LevelList::Choice choice = list.Pick(c.levelsWon);
    EXPECT_EQ(choice.index, c.index);
    EXPECT_EQ(choice.horde, c.index == 5);
    // Index 5 lies past the end of levels, so the list is indexed only for the normal rows.
    EXPECT_EQ(choice.level.path, c.index == 5 ? "levels/Horde.json" : list.levels[c.index].path);
    // IsHordeLevel takes a level number, not a count: 5 wins ask about level 6. The row with -1
    // asks about level 0, which must not be a horde.
    EXPECT_EQ(list.IsHordeLevel(c.levelsWon + 1), choice.horde);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, LevelPickTest,
    ::testing::Values(
        PickCase{"FirstLevel", 5, true, 0, 0}, PickCase{"FifthLevelIsTheLastTemplate", 5, true, 4, 4},
        PickCase{"SixthLevelIsTheHorde", 5, true, 5, 5},
        PickCase{"SeventhLevelStartsTheListAgain", 5, true, 6, 0}, PickCase{"TenthLevel", 5, true, 9, 3},
        PickCase{"EleventhLevelIsTheHorde", 5, true, 10, 5},
        PickCase{"TwelfthLevelTakesTheTemplateTheHordeHeldBack", 5, true, 11, 4},
        PickCase{"ThirteenthLevel", 5, true, 12, 0}, PickCase{"SixteenthLevelIsTheHorde", 5, true, 15, 5},
        PickCase{"ShorterPeriod", 3, true, 3, 5}, PickCase{"AfterAShorterPeriod", 3, true, 4, 3},
        PickCase{"NoHordeLevelTheListRepeats", 5, false, 5, 0},
        PickCase{"NoPeriodTheListRepeats", 0, true, 7, 2},
        PickCase{"NegativeCounterStillPicksATemplate", 5, true, -1, 4}),
    testsupport::CaseName());

TEST(LevelListTest, NormalLevelsKeepTheirOrderAroundTheHordeLevels) {
    const auto made = FiveLevels(5);
    const LevelList& list = *made;
    std::vector<int> normal;
    std::vector<int> hordeNumbers;
    // Sixty counts give 11 horde levels and 49 normal ones, so the five templates go round nine
    // times and more.
    for (int won = 0; won < 60; ++won) {
        const LevelList::Choice c = list.Pick(won);
        if (c.horde)
            hordeNumbers.push_back(won + 1);
        else
            normal.push_back(c.index);
    }
    EXPECT_EQ(hordeNumbers, (std::vector<int>{6, 11, 16, 21, 26, 31, 36, 41, 46, 51, 56}));
    // A horde level uses up no template: level 5 plays index 4, level 6 is the horde and level 7
    // plays index 0.
    for (std::size_t i = 0; i < normal.size(); ++i) ASSERT_EQ(normal[i], static_cast<int>(i % 5)) << i;
    EXPECT_EQ(list.FirstHordeLevel(), 6);
    // 0 stands for no horde level at all, since level numbers begin at 1.
    EXPECT_EQ(FiveLevels(5, false)->FirstHordeLevel(), 0);
}

struct MatchCase {
    const char* name;
    int counter;
    const char* level;
    const char* hudLine;
};

class HordeMatchTest : public ::testing::TestWithParam<MatchCase> {};

// The rows fit two templates with a horde after every second win: counter 3 has passed one horde,
// so (3 - 1) % 2 goes back to Level0.
TEST_P(HordeMatchTest, TheCounterPicksTheHordeOnItsLevelNumbers) {
    MatchWorld w;
    w.options.levelListPath = "levels/HordeList.json";
    // Must follow the building of the world, whose constructor deletes all preferences, and
    // precede Load, which builds the scene that plays the counter.
    platform::Prefs::SetInt("LVL", GetParam().counter);
    w.Load();
    w.Tick();
    EXPECT_EQ(w.LevelName(), GetParam().level);
    EXPECT_EQ(w.TextOf("StartLevel"), GetParam().hudLine);
    const bool horde = std::string(GetParam().level) == "Horde";
    // Nothing has been won since the load, so the next level is still the one in play.
    EXPECT_EQ(w.Manager().NextLevel().horde, horde);
    // The horde level hands over its gun; the others leave the player's own.
    EXPECT_EQ(w.Player()->GunPellets(), horde ? 3 : 1);
    EXPECT_FLOAT_EQ(w.Player()->GunSpread(), horde ? 12.0f : 0.0f);
    EXPECT_FLOAT_EQ(w.Player()->GunCooldown(), horde ? 0.04f : 0.1f);
    EXPECT_FLOAT_EQ(w.Player()->ProjectileSpeed(), horde ? 30.0f : 20.0f);
    EXPECT_EQ(w.Player()->ProjectileTemplate().path, "Projectile");  // the gun names none
    // Its pool is warm before the first touch.
    EXPECT_EQ(w.ProjectilePool()->AvailableCount("Projectile"), horde ? 30 : 0);
}

INSTANTIATE_TEST_SUITE_P(Counters, HordeMatchTest,
                         ::testing::Values(MatchCase{"FirstLevel", 0, "Level0", "Level 1"},
                                           MatchCase{"SecondLevel", 1, "Level1", "Level 2"},
                                           MatchCase{"ThirdLevelIsTheHorde", 2, "Horde", "Level 3: Horde"},
                                           MatchCase{"FourthLevelGoesBackToTheList", 3, "Level0", "Level 4"},
                                           MatchCase{"FifthLevelIsTheHorde", 4, "Horde", "Level 5: Horde"}),
                         testsupport::CaseName());

TEST(HordeMatchTest, TheHordeGunFiresItsPelletsFannedOutAtItsCadence) {
    MatchWorld w;
    w.options.levelListPath = "levels/HordeList.json";
    platform::Prefs::SetInt("LVL", 2);
    w.Load();
    // This touch only starts the level and is released again, so no projectile is out before the
    // press below.
    w.Tap();
    w.Tick(10);
    platform::Pool* pool = w.ProjectilePool();
    const auto flying = [&] {
        return pool->InstanceCount("Projectile") - pool->AvailableCount("Projectile");
    };
    // No release is queued, so the trigger stays held for the rest of the test.
    w.Input().QueuePress({540.0f, 960.0f});
    w.Tick();
    ASSERT_EQ(flying(), 3);
    // Yaws of the three velocities about the world's vertical axis: 6 degrees apart.
    std::vector<float> yaws;
    for (platform::Transform* child : pool->SceneObject().Transform().Children()) {
        // Projectiles waiting in the pool are inactive children of the same object; skipping them
        // leaves the three in flight.
        if (!child->SceneObject().ActiveSelf()) continue;
        const platform::Vector3 v = child->SceneObject().GetComponent<platform::Rigidbody>()->Velocity();
        EXPECT_NEAR(glm::length(v), 30.0f, 1e-3f);
        yaws.push_back(glm::degrees(std::atan2(v.x, v.z)));
    }
    std::sort(yaws.begin(), yaws.end());
    // Three pellets share a spread of 12 degrees over two gaps, 6 degrees each.
    EXPECT_NEAR(yaws[1] - yaws[0], 6.0f, 1e-3f);
    EXPECT_NEAR(yaws[2] - yaws[1], 6.0f, 1e-3f);
    // A cooldown of 0.04 s fires on every second 0.02 s step: three more shots in six steps.
    w.Tick(6);
    // Four volleys of three pellets: 3 from the first step and 9 from the six steps after it.
    EXPECT_EQ(flying(), 12);
    // ShotsFired counts pellets, not volleys.
    EXPECT_EQ(w.Player()->ShotsFired(), 12);
}

TEST(PoolWarmupTest, WithoutItsPoolItLogsAndMakesNothing) {
    // Load is not called, so the main scene and its pools are never built.
    MatchWorld w;
    platform::LogCapture log;
    platform::SceneObject& o = platform::SceneObject::Create("Warmup");
    PoolWarmup& warmup = o.AddComponent<PoolWarmup>();
    match::Author(warmup, "_pool", "Enemy");
    match::Author(warmup, "_preloads", nlohmann::json::array({{{"template", "Projectile"}, {"count", 5}}}));
    w.Tick();
    EXPECT_EQ(log.Count("PoolWarmup: no object pool named \"Enemy\""), 1);
    EXPECT_EQ(warmup.Made(), 0);
}

}  // namespace
