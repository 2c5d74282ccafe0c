/*
 * Follows a pooled enemy through its life: contacts take hit points and swell the body, the last
 * point leads to death on a physics step, and the pool hands the same object out again. Hits set
 * target values at once, while the visible scale, blend shapes and walk value reach them through a
 * tween of 0.075 s, so tests read targets right after Hit and settled values after a Tick. The
 * health bar, particle burst, haptics and agent radius are checked along the way. The last tests
 * build a nav mesh or spawn a crowd to check arrival and spacing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EnemyWorld.h"
#include "platform/nav/NavBoxes.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavWorld.h"
#include "tests/support/CaseName.h"

using enemies::EnemyWorld;
using Ombrevale::Native::HapticImpactType;
using platform::Vector3;

namespace {

class GrowerTest : public ::testing::Test {
protected:
    // Frames until a running tween has settled (0.075 s), without a physics step when asked.
    void Settle() { world.Tick(0.1f); }
    // Weights are percentages, so 100 is a shape fully applied; going above it is possible.
    float Weight(const Grower& g, int shape) const {
        return EnemyWorld::Renderer(g).GetBlendShapeWeight(shape);
    }
    // The animator's "Walk" value carries the same bloat number that drives the blend shapes, so
    // it shows the tween's progress without the overshoot.
    float Walk(const Grower& g) const {
        return g.SceneObject().GetComponent<platform::Animator>()->GetFloat("Walk");
    }

    EnemyWorld world;
};

// With 4 hit points and end scale 2, one hit gives scale 1 + 1 * 1/4 = 1.25 and bloat 0.25. The
// first shape is full at bloat 0.5, so its weight is then 50.
struct HitCase {
    const char* name;
    int hits;
    float scale;    // settled scale of the model
    float weight0;  // settled blend-shape weights
    float weight1;
};

class GrowerHitTest : public GrowerTest, public ::testing::WithParamInterface<HitCase> {};

// Four hit points, end scale 2: each hit moves a quarter of the way to full.
TEST_P(GrowerHitTest, HitsSwellTowardsTheEndScale) {
    const HitCase c = GetParam();
    Grower& g = world.Spawn();
    // The hits come with no frame in between, so the targets must add up all of them although no
    // tween has finished.
    world.Hit(g, c.hits);
    EXPECT_EQ(g.HitPoints(), 4 - c.hits);
    EXPECT_FLOAT_EQ(g.NextScale(), c.scale);
    EXPECT_FLOAT_EQ(g.NextBloat(), 0.25f * c.hits);
    Settle();
    EXPECT_FLOAT_EQ(EnemyWorld::Scale(g), c.scale);
    EXPECT_FLOAT_EQ(g.CurrentScale(), c.scale);
    EXPECT_FLOAT_EQ(Weight(g, 0), c.weight0);
    EXPECT_FLOAT_EQ(Weight(g, 1), c.weight1);
    EXPECT_FLOAT_EQ(Walk(g), 0.25f * c.hits);
}

// The cases stop at three hits. A fourth would let the physics step inside Settle kill the enemy
// before its settled values could be read.
INSTANTIATE_TEST_SUITE_P(Example, GrowerHitTest,
                         ::testing::Values(HitCase{"OneHit", 1, 1.25f, 50, 0},
                                           HitCase{"TwoHits", 2, 1.5f, 100, 0},
                                           HitCase{"ThreeHits", 3, 1.75f, 100, 50}),
                         testsupport::CaseName());

TEST_F(GrowerTest, LastHitTargetsTheEndScaleAndFullBloat) {
    Grower& g = world.Spawn();
    // No frame runs afterwards, so the enemy is still on the field and its final targets can be
    // read.
    world.Hit(g, 4);
    EXPECT_EQ(g.HitPoints(), 0);
    EXPECT_FLOAT_EQ(g.NextScale(), 2.0f);
    EXPECT_FLOAT_EQ(g.NextBloat(), 1.0f);
}

struct BloatCase {
    const char* name;
    float bloat;
    float weight0;
    float weight1;
};

class GrowerBloatTest : public GrowerTest, public ::testing::WithParamInterface<BloatCase> {};

// SetBloat acts at once, without a tween or a frame. The first shape gets bloat * 200 up to 100,
// the second (bloat - 0.5) * 200 from zero: 0.75 gives 100 and 50.
TEST_P(GrowerBloatTest, BlendShapesFillOneHalfEach) {
    const BloatCase c = GetParam();
    Grower& g = world.Spawn();
    g.SetBloat(c.bloat);
    EXPECT_FLOAT_EQ(Weight(g, 0), c.weight0);
    EXPECT_FLOAT_EQ(Weight(g, 1), c.weight1);
    EXPECT_FLOAT_EQ(Walk(g), c.bloat);
}

// The last case goes past full: the first shape stays at 100 while the second is not capped and
// reaches 200.
INSTANTIATE_TEST_SUITE_P(Weights, GrowerBloatTest,
                         ::testing::Values(BloatCase{"None", 0.0f, 0, 0}, BloatCase{"Quarter", 0.25f, 50, 0},
                                           BloatCase{"Half", 0.5f, 100, 0},
                                           BloatCase{"ThreeQuarters", 0.75f, 100, 50},
                                           BloatCase{"Full", 1.0f, 100, 100},
                                           BloatCase{"OneAndAHalf", 1.5f, 100, 200}),
                         testsupport::CaseName());

TEST_F(GrowerTest, TweenOvershootsAtItsMiddleAndEndsOnTheTarget) {
    Grower& g = world.Spawn();
    world.Hit(g);
    world.Tick(0.0375f);  // half the tween
    const float pi = 3.1415927f;
    // Halfway, the plain blend from 1 to 1.25 is 1.125, and the sine at its peak enlarges that by
    // 35 percent to about 1.519. At the end the sine is zero, so the scale lands on 1.25 itself.
    const float expected = (1.0f + 0.5f * 0.25f) * (std::sin(0.5f * pi) * 0.35f + 1.0f);
    EXPECT_FLOAT_EQ(EnemyWorld::Scale(g), expected);
    EXPECT_FLOAT_EQ(Walk(g), 0.125f);
    // The settled scale changes only when the tween ends, so in the middle it is still the
    // starting value.
    EXPECT_FLOAT_EQ(g.CurrentScale(), 1.0f);
    world.Tick(0.0375f);
    EXPECT_FLOAT_EQ(EnemyWorld::Scale(g), 1.25f);
    EXPECT_FLOAT_EQ(Walk(g), 0.25f);
}

TEST_F(GrowerTest, QuickHitsRestartTheTweenFromTheLastSettledValues) {
    Grower& g = world.Spawn();
    world.Hit(g);
    // Stops part of the way, so the second hit finds a tween that is running and a model that is
    // already larger than 1.
    world.Tick(0.02f);
    world.Hit(g);
    // The second hit sets the timer back to zero. The tween then starts from the settled scale 1
    // and not from the size being shown, which gives 1.25 * 1.35 = 1.6875 halfway.
    EXPECT_FLOAT_EQ(g.TweenTimer(), 0.0f);
    world.Tick(0.0375f);
    // From scale 1 (nothing settled yet) halfway to 1.5.
    EXPECT_FLOAT_EQ(EnemyWorld::Scale(g), (1.0f + 0.5f * 0.5f) * 1.35f);
    Settle();
    EXPECT_FLOAT_EQ(g.CurrentScale(), 1.5f);
    EXPECT_FLOAT_EQ(g.CurrentBloat(), 0.5f);
}

TEST_F(GrowerTest, HealthBarAppearsWithTheFirstHit) {
    Grower& g = world.Spawn({3, 0, 10});
    // A frame passes without a hit to show that spawning alone neither takes a bar from the pool
    // nor builds one.
    world.Tick();
    EXPECT_EQ(g.HealthBar(), nullptr);
    EXPECT_EQ(world.Pool(EnemyWorld::HEALTHBAR).InstanceCount(EnemyWorld::HEALTHBAR), 0);

    world.Hit(g);
    // The bar is read after a frame, when it has its fill and place: 3 of 4 points left is 0.75,
    // and it hangs 2 units above the enemy, as the template's offset says.
    world.Tick();
    Healthbar* bar = g.HealthBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(EnemyWorld::Fill(*bar), 0.75f);
    EXPECT_NEAR(glm::distance(bar->Transform().Position(), g.Transform().Position() + Vector3(0, 2, 0)), 0.0f,
                1e-5f);
    world.Hit(g);
    world.Tick();
    EXPECT_EQ(g.HealthBar(), bar) << "the same bar follows the enemy";
    EXPECT_FLOAT_EQ(EnemyWorld::Fill(*bar), 0.5f);
}

TEST_F(GrowerTest, DiesOnePhysicsStepAfterTheLastHitPoint) {
    // Set before the spawn, so a single hit is enough to take the last point.
    world.data->hitpoints = 1;
    Grower& g = world.Spawn({2, 0, 8});
    int disabled = 0;
    g.SceneObject().GetComponent<LevelTarget>()->onTargetDisabledAction.Set([&disabled] { ++disabled; });
    world.Hit(g);
    EXPECT_FLOAT_EQ(g.NextScale(), 2.0f);
    EXPECT_FLOAT_EQ(g.NextBloat(), 1.0f);

    // Half of a 0.02 s physics step. The two short frames separate the moment the points run out
    // from the moment the enemy dies.
    world.Tick(0.01f);  // no physics step: still on the field, with an empty bar
    EXPECT_FALSE(g.IsDead());
    EXPECT_TRUE(g.SceneObject().ActiveSelf());
    ASSERT_NE(g.HealthBar(), nullptr);
    EXPECT_FLOAT_EQ(EnemyWorld::Fill(*g.HealthBar()), 0.0f);
    // The object is remembered now because the enemy lets go of its bar when it dies, and the test
    // still has to see it switched off.
    platform::SceneObject& bar = g.HealthBar()->SceneObject();
    world.Hit(g);  // a contact in between still counts
    EXPECT_EQ(g.HitPoints(), -1);

    world.Tick(0.01f);  // the physics step marks it dead; the late frame despawns it
    EXPECT_FALSE(g.SceneObject().ActiveSelf());
    EXPECT_EQ(disabled, 1);
    EXPECT_EQ(g.HealthBar(), nullptr);
    EXPECT_FALSE(bar.ActiveSelf());
    EXPECT_EQ(world.Pool(EnemyWorld::HEALTHBAR).AvailableCount(EnemyWorld::HEALTHBAR), 1);
    platform::Pool& particles = world.Pool("Particle");
    ASSERT_EQ(particles.InstanceCount(EnemyWorld::BURST), 1);
    std::vector<TimedDespawn*> bursts;
    particles.SceneObject().GetComponentsInChildren(bursts);
    ASSERT_EQ(bursts.size(), 1u);
    // The burst appears half a unit above the spot where the enemy stood.
    EXPECT_NEAR(glm::distance(bursts[0]->Transform().Position(), Vector3(2, 0.5f, 8)), 0.0f, 1e-5f);
    // Two contacts and one death give two light pulses followed by a medium one.
    EXPECT_EQ(world.haptics->impacts,
              (std::vector<HapticImpactType>{HapticImpactType::Light, HapticImpactType::Light,
                                             HapticImpactType::Medium}));
}

TEST_F(GrowerTest, ContactsPastZeroKeepBloatingAtTheEndScale) {
    world.data->hitpoints = 2;
    Grower& g = world.Spawn();
    world.Hit(g, 3);
    // Three hits on 2 points: bloat goes on to 3 / 2 = 1.5, while the scale stays at the end value
    // 2 instead of going to 2.5.
    EXPECT_FLOAT_EQ(g.NextBloat(), 1.5f);
    EXPECT_FLOAT_EQ(g.NextScale(), 2.0f);
}

TEST_F(GrowerTest, ReusedEnemyStartsFresh) {
    Grower& g = world.Spawn();
    auto* agent = g.SceneObject().GetComponent<platform::NavMeshAgent>();
    // Two settled hits leave scale 1.5, a full first blend shape and a bar, and the agent is
    // stopped by hand. Without these leftovers the checks after the second spawn would prove
    // nothing.
    world.Hit(g, 2);
    Settle();
    agent->SetStopped(true);
    world.Hit(g, 2);
    // One frame of 0.02 s contains the physics step, so the enemy is dead and back in its pool
    // afterwards.
    world.Tick();
    ASSERT_FALSE(g.SceneObject().ActiveSelf());

    Grower& again = world.Spawn();
    EXPECT_EQ(&again, &g);
    EXPECT_EQ(world.enemiesMade, 1);
    EXPECT_EQ(again.HitPoints(), 4);
    EXPECT_FALSE(again.IsDead());
    EXPECT_FLOAT_EQ(EnemyWorld::Scale(again), 1.0f);
    EXPECT_FLOAT_EQ(again.CurrentScale(), 1.0f);
    EXPECT_FLOAT_EQ(again.NextBloat(), 0.0f);
    EXPECT_FLOAT_EQ(Weight(again, 0), 0.0f);
    EXPECT_FLOAT_EQ(Weight(again, 1), 0.0f);
    EXPECT_EQ(again.HealthBar(), nullptr);
    EXPECT_FALSE(agent->IsStopped());
    EXPECT_FLOAT_EQ(g.SceneObject().GetComponent<platform::HitEventEmitter>()->FireInterval(), 1.5f);
    // One more frame, to show that no leftover tween or health bar from the first life comes back.
    world.Tick();
    EXPECT_EQ(again.HealthBar(), nullptr);
    EXPECT_FLOAT_EQ(EnemyWorld::Scale(again), 1.0f);
}

TEST_F(GrowerTest, StopsOnArrivalUntilTheNextSpawn) {
    platform::SceneObject& level = platform::SceneObject::Create("Level");
    // The level stays inactive until the floor is below it, so the surface finds the ground when
    // it is switched on and the nav mesh exists right away.
    level.SetActive(false);
    platform::SceneObject& floor = platform::SceneObject::Create("Floor");
    floor.Transform().SetParent(&level.Transform());
    // The floor is 1 unit thick, so a centre at -0.5 puts its top at height 0, where the enemies
    // walk.
    floor.Transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<platform::NavGround>().SetSize({20, 1, 20});
    level.AddComponent<platform::NavMeshSurface>();
    level.SetActive(true);
    ASSERT_TRUE(world.engine.Service<platform::NavWorld>().HasNavMesh());

    Grower& g = world.Spawn({0, 0, 6});
    auto* agent = g.SceneObject().GetComponent<platform::NavMeshAgent>();
    g.MoveTo({0, 0, 2});
    EXPECT_FALSE(agent->IsStopped()) << "MoveTo leaves the stopped flag alone";
    int frames = 0;
    // The limit of 500 frames, 10 s, ends the loop when the enemy does not arrive; the check below
    // then fails instead of the test hanging.
    while (!agent->IsStopped() && frames < 500) {
        world.Tick();
        ++frames;
    }
    ASSERT_TRUE(agent->IsStopped());
    EXPECT_NEAR(glm::distance(g.Transform().Position(), Vector3(0, 0, 2)), 0.0f, 0.2f);
    // A new destination alone does not get it moving again: after 0.4 s it is still near z = 2.
    g.MoveTo({0, 0, 6});
    world.Tick(0.02f, 20);
    EXPECT_TRUE(agent->IsStopped()) << "stays stopped until the next spawn";
    EXPECT_NEAR(g.Transform().Position().z, 2.0f, 0.2f);
}

TEST_F(GrowerTest, WithoutHealthBarTemplateItFightsAndDiesWithoutOne) {
    // Must come before the spawn, since the template is set only while the enemy is being built.
    world.healthbarTemplate = false;
    Grower& g = world.Spawn();
    world.Hit(g, 4);
    world.Tick();
    EXPECT_FALSE(g.SceneObject().ActiveSelf());
    EXPECT_EQ(world.Pool(EnemyWorld::HEALTHBAR).InstanceCount(EnemyWorld::HEALTHBAR), 0);
}

TEST_F(GrowerTest, DestroyedParticlePoolOnlySkipsTheEffect) {
    Grower& g = world.Spawn();
    // The pool goes away while the enemy is alive, so its death finds no place to take a burst
    // from and must still finish.
    platform::SceneObject::Destroy(&world.Pool("Particle").SceneObject());
    world.Tick();
    world.Hit(g, 4);
    world.Tick();
    EXPECT_FALSE(g.SceneObject().ActiveSelf());
}

// What it tells those that only know it as an enemy: hits taken since its spawn, and that it
// is beaten from the hit that takes its last point, before the physics step marks it dead.
TEST_F(GrowerTest, AsAnEnemyItCountsHitsSinceItsSpawnAndIsBeatenWithItsLastPoint) {
    // Held as the base type so the questions go through the interface; the casts are needed only
    // because Hit and IsDead belong to the grower.
    Enemy& e = world.Spawn();
    EXPECT_EQ(e.HitsTaken(), 0);
    EXPECT_FALSE(e.IsBeaten());
    world.Hit(static_cast<Grower&>(e), 3);
    EXPECT_EQ(e.HitsTaken(), 3);
    EXPECT_FALSE(e.IsBeaten());
    world.Hit(static_cast<Grower&>(e), 2);  // one more than it has
    // Hits are counted past the last point, so 5 contacts on 4 points give 5.
    EXPECT_EQ(e.HitsTaken(), 5);
    EXPECT_TRUE(e.IsBeaten());
    EXPECT_FALSE(static_cast<Grower&>(e).IsDead());
    world.Tick();
    ASSERT_FALSE(e.SceneObject().ActiveSelf());

    Enemy& again = world.Spawn();
    EXPECT_EQ(&again, &e);
    EXPECT_EQ(again.HitsTaken(), 0);
    EXPECT_FALSE(again.IsBeaten());
}

}  // namespace

namespace {

// A pop takes the colour of the grower that popped and its kind's size, also when the
// pooled burst was last used by another kind.
TEST_F(GrowerTest, BurstTakesTheGrowersColourAndItsKindsSize) {
    struct Kind {
        platform::Color body;
        float burstScale;
    };
    // Two kinds with different colours and sizes, so a value left over from the first pop would
    // show in the second.
    const Kind kinds[] = {{{0.6f, 0.4f, 0.9f, 1.0f}, 1.6f}, {{1.0f, 0.6f, 0.2f, 1.0f}, 0.8f}};
    platform::ParticleBurst* first = nullptr;
    for (const Kind& kind : kinds) {
        Grower& g = world.Spawn();
        // Set in each round after the spawn, because the grower that comes back from the pool
        // still carries the previous round's values.
        EnemyWorld::Renderer(g).color = kind.body;
        testsupport::Author(g, "_burstScale", kind.burstScale);
        world.Hit(g, 4);
        world.Tick();
        ASSERT_FALSE(g.SceneObject().ActiveSelf());
        platform::ParticleBurst* burst = nullptr;
        // Idle bursts are in this list too, so only the one that is active in the scene counts.
        for (platform::ParticleBurst* b : platform::ParticleBurst::All())
            if (b->SceneObject().ActiveInHierarchy()) burst = b;
        ASSERT_NE(burst, nullptr) << "no burst";
        EXPECT_EQ(burst->color, kind.body);
        EXPECT_FLOAT_EQ(burst->scale, kind.burstScale);
        if (first == nullptr) first = burst;
        // Half a second, longer than the burst's 0.3 s, so it is idle again before the next grower
        // pops.
        world.Tick(0.1f, 5);  // the burst ends and goes back to its pool
    }
    EXPECT_EQ(world.Pool("Particle").InstanceCount(EnemyWorld::BURST), 1)
        << "the second pop re-used the burst";
}

// The agent makes room for a swollen body: its radius follows the target scale, and a fresh
// spawn starts from the authored one.
TEST_F(GrowerTest, AgentRadiusGrowsWithTheBody) {
    Grower& g = world.Spawn();
    auto* agent = g.SceneObject().GetComponent<platform::NavMeshAgent>();
    // Read before any hit, as the radius changes with the first one.
    const float base = agent->Radius();
    EXPECT_FLOAT_EQ(g.BaseAgentRadius(), base);
    world.Hit(g, 2);  // half way: scale 1.5
    // No frame has run: the agent's radius takes the target scale at once, ahead of the visible
    // body, so neighbours make room early.
    EXPECT_FLOAT_EQ(agent->Radius(), base * 1.5f);
    world.Hit(g, 2);
    world.Tick();
    ASSERT_FALSE(g.SceneObject().ActiveSelf());
    Grower& again = world.Spawn();
    EXPECT_EQ(&again, &g);
    EXPECT_FLOAT_EQ(agent->Radius(), base);
}

// A dense wave sent to one small spot ends spread out: no two growers closer than one body
// radius (of the bigger one, grown or not), whatever their separation settings; the crowd
// keeps them about as far apart as their (grown) bodies are wide.
struct CrowdCase {
    const char* name;
    float separationWeight;
    bool avoidance;
    int swollen;  // growers hit twice (scale 1.5) before they walk
};

class DenseWaveTest : public GrowerTest, public ::testing::WithParamInterface<CrowdCase> {};

TEST_P(DenseWaveTest, EndsAtLeastOneBodyRadiusApart) {
    platform::SceneObject& level = platform::SceneObject::Create("Level");
    level.SetActive(false);
    platform::SceneObject& floor = platform::SceneObject::Create("Floor");
    floor.Transform().SetParent(&level.Transform());
    floor.Transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<platform::NavGround>().SetSize({30, 1, 30});
    level.AddComponent<platform::NavMeshSurface>();
    level.SetActive(true);
    ASSERT_TRUE(world.engine.Service<platform::NavWorld>().HasNavMesh());

    constexpr int count = 14;
    constexpr float bodyRadius = 0.5f;  // the collider's radius at scale 1, as the agent's
    std::vector<Grower*> wave;
    for (int i = 0; i < count; ++i) {
        // Neighbours start about 0.3 units apart in x, in three staggered rows, so bodies of
        // radius 0.5 overlap from the beginning.
        Grower& g =
            world.Spawn({-2.0f + 0.3f * static_cast<float>(i), 0, 10.0f + 0.2f * static_cast<float>(i % 3)});
        g.SceneObject().GetComponent<platform::SphereCollider>()->radius = bodyRadius;
        auto* agent = g.SceneObject().GetComponent<platform::NavMeshAgent>();
        agent->SetSeparationWeight(GetParam().separationWeight);
        agent->SetObstacleAvoidance(GetParam().avoidance);
        // Two of 4 points gone gives scale 1.5 and leaves the grower alive to walk.
        if (i < GetParam().swollen) world.Hit(g, 2);
        wave.push_back(&g);
    }
    world.Tick(0.02f, 2);
    // The targets form a grid with steps of 0.05, four in a row, all inside a patch about 0.15
    // wide. They cannot all be reached without overlap, so the crowd has to spread by itself.
    for (int i = 0; i < count; ++i)
        wave[i]->MoveTo(
            {-0.3f + 0.05f * static_cast<float>(i % 4), 0, 2.0f + 0.05f * static_cast<float>(i / 4)});
    world.Tick(0.02f, 700);  // 14 s: long arrived or jostling in place

    // Keeps the smallest margin and its pair, so a failure names the two growers that are closest
    // for their size.
    float worst = 1e9f;
    std::string pair;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            const Grower& a = *wave[i];
            const Grower& b = *wave[j];
            platform::Vector3 d = a.Transform().Position() - b.Transform().Position();
            // Height is dropped, so the distance is measured along the ground.
            d.y = 0.0f;
            // The larger of the two decides: a swollen grower next to a plain one needs 0.5 * 1.5
            // = 0.75 units.
            const float need = bodyRadius * std::max(a.NextScale(), b.NextScale());
            const float margin = glm::length(d) - need;
            if (margin < worst) {
                worst = margin;
                pair = std::to_string(i) + " and " + std::to_string(j);
            }
        }
    EXPECT_GE(worst, 0.0f) << "growers " << pair << " stand inside one another";
    // Distance divided by the sum of both radii, so 1 means just touching. A swollen and a plain
    // grower have a sum of 1.25 and must be at least 0.9375 apart to reach 0.75.
    float ratio = 1e9f;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            platform::Vector3 d = wave[i]->Transform().Position() - wave[j]->Transform().Position();
            d.y = 0.0f;
            ratio = std::min(ratio,
                             glm::length(d) / (bodyRadius * (wave[i]->NextScale() + wave[j]->NextScale())));
        }
    // Stronger still: bodies, swollen ones at their swollen size, overlap by at most a quarter.
    EXPECT_GE(ratio, 0.75f);
}

// The cases turn off separation and avoidance one at a time, so each has to hold without the
// other. The last has 7 of the 14 growers swollen, which mixes both sizes.
INSTANTIATE_TEST_SUITE_P(Crowds, DenseWaveTest,
                         ::testing::Values(CrowdCase{"Defaults", 2.0f, true, 0},
                                           CrowdCase{"NoSeparation", 0.0f, true, 0},
                                           CrowdCase{"NoAvoidance", 2.5f, false, 0},
                                           CrowdCase{"HalfSwollen", 2.5f, true, 7}),
                         testsupport::CaseName());

}  // namespace
