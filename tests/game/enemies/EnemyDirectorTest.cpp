/*
 * Runs a director against a script and checks what it releases: a starting group at once, then
 * timed waves, with each enemy sent to a point in the player area. The fixture's EnemyWorld
 * supplies the engine and pools, SetUp adds the areas and the director, and one frame must pass
 * before a test starts the script. Tests change the script they share with the director, call
 * StartScript, step game time and then look for enemies under the pool's object. The last tests
 * build their own engine to try another kind of enemy, data read from files, and the areas' random
 * points and outlines.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "EnemyWorld.h"
#include "game/AreaBound.h"
#include "game/Enemy.h"
#include "game/EnemyDirector.h"
#include "game/EnemyScript.h"
#include "game/LevelTarget.h"
#include "game/SpawnAreas.h"
#include "platform/assets/DataAssets.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/pool/Pool.h"
#include "platform/pool/PoolRegistry.h"
#include "platform/render/DebugDraw.h"

using enemies::Author;
using enemies::AuthorRef;
using enemies::EnemyWorld;
using platform::Vector3;

namespace {

// A level's director with a start area, three wave areas far apart (so an enemy's area
// shows in its x) and a player area, all 2 x 2 units.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The director holds this same object, so a test can change its fields after SetUp and the
        // director sees the new values.
        script = std::make_shared<EnemyScript>();
        script->startEnemyCount = 3;
        script->waveInterval = 2.0f;
        // Waves come 2 s apart: 4 enemies at 2 s, none at 4 s and 5 at 6 s. With the 3 starting
        // enemies the script totals 12.
        script->waveEnemyCount = {4, 0, 5};

        platform::SceneObject& level = platform::SceneObject::Create("Level");
        startArea = &MakeArea("Start", {0, 0, 20});
        // The centres land at x = -100, 0 and 100, all at z = 30. AreaOf depends on these places,
        // so change both together.
        for (int i = 0; i < 3; ++i) waveAreas.push_back(&MakeArea("Wave", {-100.0f + 100.0f * i, 0, 30}));
        playerArea = &MakeArea("PlayerArea", {0, 0, 4});
        SpawnAreas& areas = level.AddComponent<SpawnAreas>();
        AuthorRef(areas, "startArea", startArea->SceneObject());
        std::vector<platform::SceneObject*> refs;
        nlohmann::json list = nlohmann::json::array();
        for (AreaBound* a : waveAreas) {
            refs.push_back(&a->SceneObject());
            // The number is taken after the push, so the list reads 1, 2, 3 and counts into refs
            // from one.
            list.push_back({{"ref", refs.size()}});
        }
        Author(areas, "spawnAreas", list, refs);

        director = &level.AddComponent<EnemyDirector>();
        director->SetScript(script);
        AuthorRef(*director, "_enemySpawnAreas", level);
        AuthorRef(*director, "_playerPosition", playerArea->SceneObject());
        Author(*director, "_enemyTemplate", EnemyWorld::ENEMY);
        director->enemyDisabledAction.Set([this] { ++disabled; });
        world.Tick();  // first frames: the director finds its pool
    }
    // A side of 2 puts points at most 1 unit from the centre, which is where the 1.0 limits in the
    // tests come from.
    AreaBound& MakeArea(const char* name, Vector3 at) {
        platform::SceneObject& o = platform::SceneObject::Create(name);
        o.Transform().SetPosition(at);
        AreaBound& a = o.AddComponent<AreaBound>();
        a.width = 2.0f;
        a.height = 2.0f;
        return a;
    }
    // The live enemies, with the wave area each stands in (-1 for the start area).
    std::vector<Grower*> Enemies() const {
        std::vector<Grower*> out;
        // The instantiator parents new instances to the pool, so a search below the pool's object
        // finds them.
        platform::SceneObject& pool = world.Pool(EnemyWorld::ENEMY).SceneObject();
        pool.GetComponentsInChildren(out);
        return out;
    }
    // The start area reaches z = 21 at most and the wave areas begin at z = 29, so 25 separates
    // them. In x, 150 is added and the result cut to a whole number: -99 gives 0.51 and so 0, 1
    // gives 1.51 and so 1, 100 gives 2.5 and so 2. This holds only while an enemy is still near
    // its release point.
    static int AreaOf(const Grower& g) {
        const Vector3 p = g.Transform().Position();
        if (p.z < 25.0f) return -1;
        return static_cast<int>((p.x + 150.0f) / 100.0f);
    }
    // Runs frames of 0.02 s up to this game time.
    void RunUntil(float seconds) {
        while (platform::Time::GameTime() + 0.001f < seconds) world.Tick();
    }

    // Declared first, so it is built before the other members and destroyed after them. The raw
    // pointers below own nothing; they point at components living in this world's scene.
    EnemyWorld world;
    std::shared_ptr<EnemyScript> script;
    AreaBound* startArea = nullptr;
    std::vector<AreaBound*> waveAreas;
    AreaBound* playerArea = nullptr;
    EnemyDirector* director = nullptr;
    int disabled = 0;
};

TEST_F(DirectorTest, ReleasesStartingEnemiesThenTimedWavesEachInOneArea) {
    EXPECT_EQ(director->GetEnemyCountOfScript(), 12);
    // SetUp has already run a frame, so game time is not zero here and the wave times are measured
    // from this value.
    const float start = platform::Time::GameTime();
    director->StartScript();
    // No frame runs between the start and this check: the starting enemies are released inside
    // StartScript itself.
    ASSERT_EQ(Enemies().size(), 3u);
    for (Grower* g : Enemies()) {
        EXPECT_EQ(AreaOf(*g), -1);
        const Vector3 p = g->Transform().Position();
        EXPECT_LE(std::abs(p.x), 1.0f);
        EXPECT_LE(std::abs(p.z - 20.0f), 1.0f);
        // Facing the world's -Z, whatever the player's position.
        EXPECT_NEAR(glm::dot(g->Transform().Forward(), Vector3(0, 0, -1)), 1.0f, 1e-5f);
    }

    // One frame short of the 2 s interval, so the wave must not be out yet; the next frame brings
    // its 4 enemies, making 7.
    RunUntil(start + 1.98f);
    EXPECT_EQ(Enemies().size(), 3u);
    RunUntil(start + 2.0f);
    std::vector<Grower*> now = Enemies();
    ASSERT_EQ(now.size(), 7u);
    // Sets drop duplicates, so their sizes tell how many different areas and different target x
    // values occurred. Starting enemies give -1 and are left out of the areas.
    std::set<int> waveArea;
    std::set<float> destinations;
    for (Grower* g : now) {
        if (AreaOf(*g) >= 0) waveArea.insert(AreaOf(*g));
        const Vector3 d = g->SceneObject().GetComponent<platform::NavMeshAgent>()->Destination();
        EXPECT_LE(std::abs(d.x), 1.0f);
        EXPECT_LE(std::abs(d.z - 4.0f), 1.0f);
        destinations.insert(d.x);
    }
    EXPECT_EQ(waveArea.size(), 1u) << "a wave stands in one area";
    EXPECT_EQ(destinations.size(), 7u) << "every enemy walks to its own point";

    // The second wave is empty, so the count stays at 7, yet it uses up its interval and the
    // routine goes on to the third.
    RunUntil(start + 4.0f);
    EXPECT_EQ(Enemies().size(), 7u);
    EXPECT_EQ(director->RunningRoutineCount(), 1);
    RunUntil(start + 6.0f);
    EXPECT_EQ(Enemies().size(), 12u);
    // The last wave is out at 6 s; the routine is looked at one frame later, when it has had the
    // chance to finish.
    world.Tick();
    EXPECT_EQ(director->RunningRoutineCount(), 0) << "the routine ends after the last wave";
    RunUntil(start + 12.0f);
    EXPECT_EQ(Enemies().size(), 12u);
}

TEST_F(DirectorTest, EmptyWaveStillDrawsAnAreaIndex) {
    // A seed whose first two area draws differ: the second wave lands in the second draw's
    // area only if the empty first wave drew one too (nothing else draws in between).
    std::uint64_t seed = 1;
    int second = 0;
    // Draws from the same range the director needs for three areas, and stops at the first seed
    // where a skipped draw would show up as a wrong area.
    for (;; ++seed) {
        platform::Random::InitState(seed);
        const int first = platform::Random::Range(0, 3);
        second = platform::Random::Range(0, 3);
        if (first != second) break;
    }
    // Starting enemies would take random numbers for their points and shift the sequence before
    // the first wave draws its area.
    script->startEnemyCount = 0;
    script->waveEnemyCount = {0, 5};
    // The search above has used up draws, so the seed is set again to let the director repeat
    // first and second.
    platform::Random::InitState(seed);
    director->StartScript();
    // Two intervals of 2 s: the empty wave at 2 s, then the 5 enemies at 4 s.
    RunUntil(platform::Time::GameTime() + 4.0f);
    ASSERT_EQ(Enemies().size(), 5u);
    for (Grower* g : Enemies()) EXPECT_EQ(AreaOf(*g), second);
}

TEST_F(DirectorTest, NegativeWaveSpawnsNothingAndStillCounts) {
    script->waveEnemyCount = {-2, 1};
    // The total adds the values as they stand: 3 - 2 + 1 = 2, although 4 enemies end up on the
    // field.
    EXPECT_EQ(director->GetEnemyCountOfScript(), 2);
    director->StartScript();
    // The negative wave takes its full interval without releasing or removing anything; the single
    // enemy follows 2 s later.
    RunUntil(platform::Time::GameTime() + 2.0f);
    EXPECT_EQ(Enemies().size(), 3u);
    RunUntil(platform::Time::GameTime() + 2.0f);
    EXPECT_EQ(Enemies().size(), 4u);
}

TEST_F(DirectorTest, TotalWrapsLikeThirtyTwoBitAddition) {
    script->startEnemyCount = std::numeric_limits<std::int32_t>::max();
    script->waveEnemyCount = {1};
    // 2147483647 + 1 comes out as -2147483648. Only the sum is asked for and the script is never
    // started, so no enemies are made.
    EXPECT_EQ(director->GetEnemyCountOfScript(), std::numeric_limits<std::int32_t>::min());
}

TEST_F(DirectorTest, StartingCountIsReturnedAsReadAlsoWhenNothingSpawns) {
    // The return value is the script's number and not a count of what was spawned. Only this first
    // call releases enemies; -4 and 0 add none, which leaves 3 at the end.
    EXPECT_EQ(director->SpawnStartingEnemies(), 3);
    script->startEnemyCount = -4;
    EXPECT_EQ(director->SpawnStartingEnemies(), -4);
    script->startEnemyCount = 0;
    EXPECT_EQ(director->SpawnStartingEnemies(), 0);
    EXPECT_EQ(Enemies().size(), 3u);
}

TEST_F(DirectorTest, NoWavesEndsTheRoutineAtOnce) {
    script->waveEnemyCount.clear();
    EXPECT_EQ(director->GetEnemyCountOfScript(), 3);
    director->StartScript();
    // Checked without a frame in between: the routine runs inside StartScript up to its first
    // wait, and with no waves it has nothing to wait for.
    EXPECT_EQ(director->RunningRoutineCount(), 0);
    EXPECT_EQ(Enemies().size(), 3u);
}

TEST_F(DirectorTest, StoppedScriptReleasesNothingMore) {
    director->StartScript();
    RunUntil(platform::Time::GameTime() + 1.0f);
    // Stopped at 1 s, before the first wave is due. The 10 s that follow would have covered all
    // three waves, and the enemies already out stay.
    director->StopScript();
    RunUntil(platform::Time::GameTime() + 10.0f);
    EXPECT_EQ(Enemies().size(), 3u);
}

TEST_F(DirectorTest, SecondStartRunsASecondRoutineBesideTheFirst) {
    director->StartScript();
    RunUntil(platform::Time::GameTime() + 1.0f);
    // The second start does not replace the first. It releases another 3 enemies and keeps its own
    // timing, so the two first waves come at 2 s and 3 s, 4 enemies each.
    director->StartScript();
    EXPECT_EQ(Enemies().size(), 6u);
    EXPECT_EQ(director->RunningRoutineCount(), 2);
    RunUntil(platform::Time::GameTime() + 1.0f);
    EXPECT_EQ(Enemies().size(), 10u);  // the first routine's first wave
    RunUntil(platform::Time::GameTime() + 1.0f);
    EXPECT_EQ(Enemies().size(), 14u);  // the second routine's first wave
}

TEST_F(DirectorTest, ReusedEnemiesCarryOnlyTheCurrentDisabledAction) {
    script->waveEnemyCount.clear();
    director->StartScript();
    // Enemies returns its own list of pointers, so despawning inside the loop does not disturb the
    // walk through it.
    std::vector<Grower*> first = Enemies();
    for (Grower* g : first) world.Pool(EnemyWorld::ENEMY).Despawn(g->SceneObject());
    EXPECT_EQ(disabled, 3);

    int later = 0;
    // Had the re-used enemies kept the old action beside the new one, disabled would climb to 6 in
    // the next round instead of staying at 3.
    director->enemyDisabledAction.Set([&later] { ++later; });
    director->StartScript();
    EXPECT_EQ(world.enemiesMade, 3) << "the pool re-used the enemies";
    for (Grower* g : Enemies()) world.Pool(EnemyWorld::ENEMY).Despawn(g->SceneObject());
    EXPECT_EQ(disabled, 3);
    EXPECT_EQ(later, 3);

    // An empty action leaves the re-used enemies with no listener.
    director->enemyDisabledAction.Clear();
    director->StartScript();
    for (Grower* g : Enemies()) world.Pool(EnemyWorld::ENEMY).Despawn(g->SceneObject());
    EXPECT_EQ(later, 3);
}

TEST_F(DirectorTest, MissingPoolIsLoggedNotFatal) {
    platform::SceneObject::Destroy(&world.Pool(EnemyWorld::ENEMY).SceneObject());
    world.Tick();
    // Capturing begins just before the call, so the message looked for comes from this spawn. The
    // return value is still the script's 3, though there is no pool to spawn from.
    platform::LogCapture log;
    EXPECT_EQ(director->SpawnStartingEnemies(), 3);
    EXPECT_TRUE(log.Contains("No object pool named \"Enemy\"!", platform::LogLevel::Error));
}

// A kind of enemy that is no Grower: it only records where it is sent.
class Walker final : public Enemy {
public:
    void MoveTo(const Vector3& destination) override { sentTo.push_back(destination); }
    std::int32_t HitsTaken() const override { return 0; }
    bool IsBeaten() const override { return false; }
    // One entry for each MoveTo call, so a test can tell being sent once from being sent twice.
    std::vector<Vector3> sentTo;
};

// The director works with whatever enemy its template holds: it sends it walking into the
// player area and wires its level target, with no knowledge of the kind.
TEST(DirectorKindsTest, AnyEnemyKindIsSentWalkingAndCounted) {
    platform::Engine engine;
    platform::Log::SetConsoleEnabled(false);
    // Builds a Walker whatever the template's path says. LevelTarget is added because the director
    // reports a disabled enemy through it.
    engine.Service<platform::PoolRegistry>().SetInstantiator(
        [](const platform::TemplateRef& t, platform::Transform& parent) {
            platform::SceneObject& o =
                platform::SceneObject::CreateUnderConstruction(t.path, parent.SceneObject().Scene());
            o.AddComponent<Walker>();
            o.AddComponent<LevelTarget>();
            o.Transform().SetParent(&parent);
            o.SetActive(false);
            o.FinishConstruction();
            return &o;
        });
    platform::SceneObject& poolObject = platform::SceneObject::Create("Enemy Pool");
    platform::Pool& pool = poolObject.AddComponent<platform::Pool>();
    // Named by the director's own constant, so the pool it looks up is this one.
    pool.SetPoolName(EnemyDirector::ENEMY_POOL_NAME);

    platform::SceneObject& level = platform::SceneObject::Create("Level");
    platform::SceneObject& start = platform::SceneObject::Create("Start");
    start.Transform().SetPosition({0, 0, 20});
    // The start area keeps its default size: only the destinations are checked, so only the player
    // area needs known sides.
    start.AddComponent<AreaBound>();
    platform::SceneObject& player = platform::SceneObject::Create("PlayerArea");
    player.Transform().SetPosition({0, 0, 4});
    AreaBound& playerArea = player.AddComponent<AreaBound>();
    playerArea.width = 2.0f;
    playerArea.height = 2.0f;
    SpawnAreas& areas = level.AddComponent<SpawnAreas>();
    // No wave areas are set. No frame runs after StartScript below, so no timed wave can come due.
    AuthorRef(areas, "startArea", start);
    EnemyDirector& director = level.AddComponent<EnemyDirector>();
    auto script = std::make_shared<EnemyScript>();
    script->startEnemyCount = 2;
    director.SetScript(script);
    AuthorRef(director, "_enemySpawnAreas", level);
    AuthorRef(director, "_playerPosition", player);
    Author(director, "_enemyTemplate", "Walker");
    int disabled = 0;
    director.enemyDisabledAction.Set([&disabled] { ++disabled; });
    // Gives the director the frame it needs to find its pool, as in the fixture.
    engine.Tick(0.02f);

    // Covers the spawn, the walk order and the despawn, but not the setup above, so the empty log
    // at the end speaks for those steps alone.
    platform::LogCapture log;
    director.StartScript();
    std::vector<Walker*> walkers;
    poolObject.GetComponentsInChildren(walkers);
    ASSERT_EQ(walkers.size(), 2u);
    for (Walker* w : walkers) {
        ASSERT_EQ(w->sentTo.size(), 1u);
        EXPECT_LE(std::abs(w->sentTo[0].x), 1.0f);
        EXPECT_LE(std::abs(w->sentTo[0].z - 4.0f), 1.0f);
        // Returning the enemy to the pool is what fires the action, once for each walker, hence
        // the 2 below.
        pool.Despawn(w->SceneObject());
    }
    EXPECT_EQ(disabled, 2);
    EXPECT_TRUE(log.Lines().empty());
}

// The authored forms: the director's script and the grower's data by path.
TEST(AuthoredDataTest, ScriptAndEnemyDataLoadByPath) {
    platform::Engine engine;
    platform::Log::SetConsoleEnabled(false);
    // Must be set before the paths below are used, since they are relative to it. The cache is
    // emptied so nothing loaded earlier can answer for these files.
    platform::Application::SetAssetsPath(GROWER_FIXTURES_DIR "/game");
    platform::DataAssets::ClearCache();
    platform::SceneObject& o = platform::SceneObject::Create("Director");
    EnemyDirector& director = o.AddComponent<EnemyDirector>();
    Author(director, "_script", "enemies/WaveScript.json");
    // The total is read without running a frame, so the script has to be there as soon as the
    // field is set.
    EXPECT_EQ(director.GetEnemyCountOfScript(), 12);
    ASSERT_NE(director.Script(), nullptr);
    EXPECT_FLOAT_EQ(director.Script()->waveInterval, 2.0f);

    Grower& grower = o.AddComponent<Grower>();
    Author(grower, "_enemyData", "enemies/EnemyData.json");
    ASSERT_NE(grower.Data(), nullptr);
    // These match the values EnemyWorld fills in by code, so the file and the built arena describe
    // the same enemy.
    EXPECT_EQ(grower.Data()->hitpoints, 4);
    EXPECT_FLOAT_EQ(grower.Data()->endScale, 2.0f);
    EXPECT_FLOAT_EQ(grower.Data()->attackInterval, 1.5f);
}

// Random points: within the rectangle, along the object's own axes, forward draw first.
TEST(AreaBoundTest, RandomPointsFollowTheObjectsAxesAndDrawOrder) {
    platform::Engine engine;
    platform::SceneObject& o = platform::SceneObject::Create("Area");
    o.Transform().SetPosition({5, 1, 7});
    o.Transform().SetEulerAngles({0, 90, 0});  // forward = +X, right = -Z
    AreaBound& a = o.AddComponent<AreaBound>();
    // Height runs along forward and width along right, each split in half around the centre: 2
    // units either way in x here, 5 in z.
    a.height = 4.0f;
    a.width = 10.0f;
    platform::Random::InitState(3);
    const Vector3 p = a.GenRandomPointOnArea();
    // The same seed again replays the two numbers the call above used, the first for forward and
    // the second for right. With u = 0.5 and v = 0.5 the point would be x = 6, z = 4.5.
    platform::Random::InitState(3);
    const float u = platform::Random::Range(-1.0f, 1.0f);
    const float v = platform::Random::Range(-1.0f, 1.0f);
    EXPECT_NEAR(p.x, 5.0f + 2.0f * u, 1e-4f);
    EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    EXPECT_NEAR(p.z, 7.0f - 5.0f * v, 1e-4f);

    // With no size, whatever is drawn is multiplied by zero, so each point is the centre.
    a.width = 0.0f;
    a.height = 0.0f;
    for (int i = 0; i < 5; ++i) {
        const Vector3 c = a.GenRandomPointOnArea();
        EXPECT_NEAR(glm::distance(c, Vector3(5, 1, 7)), 0.0f, 1e-5f);
    }
}

TEST(AreaBoundTest, OutlinesItselfInRedDebugLines) {
    platform::Engine engine;
    platform::SceneObject& o = platform::SceneObject::Create("Area");
    o.Transform().SetPosition({1, 0, 2});
    AreaBound& a = o.AddComponent<AreaBound>();
    a.width = 4.0f;
    a.height = 2.0f;
    // Drawing is switched on before the frame because the outline is made during it. Both the
    // switch and the lines are shared by the whole program, so they are reset again after the copy
    // is taken.
    platform::DebugDraw::SetEnabled(true);
    platform::DebugDraw::Clear();
    engine.Tick(0.02f);
    const std::vector<platform::DebugLine> lines = platform::DebugDraw::Lines();
    platform::DebugDraw::SetEnabled(false);
    platform::DebugDraw::Clear();
    ASSERT_EQ(lines.size(), 4u);
    // Centre (1, 2) with width 4 in x and height 2 in z gives x from -1 to 3 and z from 1 to 3.
    // Each line runs to the next corner, and the remainder by 4 leads the last one back to the
    // first.
    const Vector3 corners[] = {{-1, 0, 1}, {3, 0, 1}, {3, 0, 3}, {-1, 0, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(glm::distance(lines[i].from, corners[i]), 0.0f, 1e-5f) << i;
        EXPECT_NEAR(glm::distance(lines[i].to, corners[(i + 1) % 4]), 0.0f, 1e-5f) << i;
        EXPECT_EQ(lines[i].color, (platform::Color{1, 0, 0, 1}));
    }
}

}  // namespace
