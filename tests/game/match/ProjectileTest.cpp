// Projectiles out of the "Projectile" pool: looks, launch, lifetime, contacts and despawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ProjectileClock.h"
#include "platform/core/Time.h"
#include "platform/physics/SphereCollider.h"
#include "tests/game/match/MatchWorld.h"
#include "tests/support/CaseName.h"

using match::MatchWorld;

namespace {

// The level is loaded but not started, so the gun stays quiet and the projectiles counted here
// come from Launch().
class ProjectileTest : public ::testing::Test {
protected:
    void SetUp() override { w.Load(); }
    // Spawns a projectile and launches it from `from` along +Z, as the gun does.
    Projectile& Launch(platform::Vector3 from) {
        platform::SceneObject* o = w.ProjectilePool()->Spawn("Projectile");
        Projectile& p = *o->GetComponent<Projectile>();
        // The direction is deliberately not of length 1: OnFired() uses only where it points, and
        // the speed comes from the last argument, giving a velocity of 10 and not 20.
        p.OnFired(from, {0.0f, 0.0f, 2.0f}, 10.0f);
        return p;
    }
    int ActiveLooks(Projectile& p) {
        // Counting the active looks, instead of stopping at the first, also catches two being on
        // at once.
        int n = 0;
        for (const char* name : {"Look0", "Look1", "Look2"})
            n += p.Transform().Find("Visual")->Find(name)->SceneObject().ActiveSelf() ? 1 : 0;
        return n;
    }
    int Effects() {
        // Instances made are counted, including those already back in the pool, so an effect still
        // counts after it has ended.
        platform::Pool* pool = w.ParticlePool();
        return pool->InstanceCount("HitEffect");
    }
    // The object is returned so that a test can change it, such as its layer, before the next step
    // brings the contact.
    platform::SceneObject& Obstacle(const std::string& name, platform::Vector3 at) {
        platform::SceneObject& o = platform::SceneObject::Create(name);
        o.Transform().SetPosition(at);
        o.AddComponent<platform::SphereCollider>().isTrigger = true;
        return o;
    }
    MatchWorld w;
};

TEST_F(ProjectileTest, LaunchSetsPoseAndVelocity) {
    Projectile& p = Launch({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(p.Transform().Position(), platform::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(p.SceneObject().GetComponent<platform::Rigidbody>()->Velocity(),
              platform::Vector3(0.0f, 0.0f, 10.0f));
    EXPECT_FALSE(p.IsDead());
    EXPECT_FLOAT_EQ(p.LifeTime(), 1.0f);
    // A direction this close to zero counts as none: the velocity becomes zero, and the 10 from
    // the first launch does not linger.
    p.OnFired({0, 0, 0}, {0.0f, 0.0f, 1e-6f}, 10.0f);
    EXPECT_EQ(p.SceneObject().GetComponent<platform::Rigidbody>()->Velocity(), platform::Vector3(0.0f));
}

TEST_F(ProjectileTest, TouchingNothingItDiesOnThe51stStepAndDespawnsInThatFrame) {
    // The height of 50 keeps the projectile clear of the level, so that only its life time can end
    // it.
    Projectile& p = Launch({0.0f, 50.0f, 0.0f});
    // One physics step per frame, the first in the frame after the launch. In single
    // precision fifty steps of 0.02 leave a tiny positive remainder.
    w.Tick(50);
    // Fifty steps of 0.02 add up to the full life of 1, but the remainder keeps it alive; the next
    // step takes it below zero.
    ASSERT_FALSE(p.IsDead());
    ASSERT_TRUE(p.SceneObject().ActiveSelf());
    EXPECT_GT(p.LifeTime(), 0.0f);
    w.Tick();
    EXPECT_FALSE(p.SceneObject().ActiveSelf());
    EXPECT_TRUE(p.IsDead());
    // Effects come from contacts, so running out of time leaves none.
    EXPECT_EQ(Effects(), 0);
}

TEST_F(ProjectileTest, TwoContactsInOneStepLeaveTwoEffectsAndOneDespawn) {
    Projectile& p = Launch({0.0f, 0.0f, 0.0f});
    // The obstacles are added after this step so that both are first met in the same one. At speed
    // 10 the projectile moves 0.2 a step, and they lie only 0.05 apart.
    w.Tick();
    Obstacle("A", {0.0f, 0.0f, 0.1f});
    Obstacle("B", {0.0f, 0.0f, 0.15f});
    w.Tick();
    EXPECT_EQ(Effects(), 2);
    EXPECT_FALSE(p.SceneObject().ActiveSelf());
    // The second contact still leaves an effect but must not hand the projectile back again: it
    // waits in the pool once.
    EXPECT_EQ(w.ProjectilePool()->AvailableCount("Projectile"), 1);
    // The effects stand where the projectile was at each contact.
    for (int i = 0; i < 2; ++i) {
        // The effects are children of the particle pool, and the despawned projectile keeps the
        // position it had at the contacts.
        const platform::Vector3 at = w.ParticlePool()->Transform().GetChild(i)->Position();
        EXPECT_NEAR(at.z, p.Transform().Position().z, 1e-4f);
    }
}

TEST_F(ProjectileTest, EverySpawnShowsExactlyOneLookAndReusesTheObject) {
    Projectile& first = Launch({0.0f, 50.0f, 0.0f});
    EXPECT_EQ(ActiveLooks(first), 1);
    // Handing the first one back leaves exactly one instance waiting, which each launch in the
    // loop then has to pick up.
    w.ProjectilePool()->Despawn(first.SceneObject());
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 30; ++i) {
        Projectile& p = Launch({0.0f, 50.0f, 0.0f});
        ASSERT_EQ(&p, &first);  // the pool re-uses the one instance
        ASSERT_EQ(ActiveLooks(p), 1);
        for (int k = 0; k < 3; ++k)
            seen[k] += p.Transform().Find("Visual")->GetChild(k)->SceneObject().ActiveSelf() ? 1 : 0;
        w.ProjectilePool()->Despawn(p.SceneObject());
    }
    // Over thirty spawns each of the three looks must have come up at least once; a choice stuck
    // on one look would fail here.
    for (int k = 0; k < 3; ++k) EXPECT_GT(seen[k], 0) << k;
    EXPECT_EQ(w.projectilesMade, 1);
}

// The life time counts the physics steps the projectile is live in, one subtraction each in
// single precision, whether it is switched off, destroyed or re-used in between.
TEST_F(ProjectileTest, ASwitchedOffProjectileKeepsTheLifeItHadLeft) {
    Projectile& p = Launch({0.0f, 50.0f, 0.0f});
    // The expected life repeats the subtraction step by step, because the checks compare exactly
    // and 1 - steps * 0.02 in one go can round differently.
    const auto after = [](int steps) {
        float life = 1.0f;
        for (int i = 0; i < steps; ++i) life -= platform::Time::fixedDeltaTime;
        return life;
    };
    w.Tick(10);
    EXPECT_EQ(p.LifeTime(), after(10));
    // Switching off and on again is not a new launch: the life goes on from where it stood, so 10
    // steps before and 40 after make 50.
    p.SceneObject().SetActive(false);
    w.Tick(20);
    EXPECT_EQ(p.LifeTime(), after(10)) << "not counted while off";
    p.SceneObject().SetActive(true);
    w.Tick(40);
    EXPECT_EQ(p.LifeTime(), after(50));
    EXPECT_FALSE(p.IsDead());
    w.Tick();
    EXPECT_TRUE(p.IsDead()) << "the 51st step it was live in";
    EXPECT_EQ(p.LifeTime(), after(51));
}

TEST_F(ProjectileTest, AProjectileDestroyedInFlightStopsBeingCounted) {
    Projectile& first = Launch({0.0f, 50.0f, 0.0f});
    Projectile& second = Launch({1.0f, 50.0f, 0.0f});
    w.Tick(3);
    const ProjectileClock* clock = w.engine.FindService<ProjectileClock>();
    ASSERT_NE(clock, nullptr);
    // Each projectile in flight has its own entry in the clock.
    ASSERT_EQ(clock->Count(), 2u);
    // The object is destroyed without going back to the pool, so the clock has to drop its entry
    // by this way too.
    platform::SceneObject::Destroy(&first.SceneObject());
    w.Tick();
    EXPECT_EQ(clock->Count(), 1u);
    // The one left still counts on its own entry.
    w.Tick(46);
    // 3 + 1 + 46 = 50 steps so far, so the second one is on its last remainder. Losing or doubling
    // a step when the first entry went would show here or one step later.
    EXPECT_FALSE(second.IsDead());
    w.Tick();
    EXPECT_FALSE(second.SceneObject().ActiveSelf());
    EXPECT_EQ(clock->Count(), 0u);
}

TEST_F(ProjectileTest, AReusedProjectileStartsItsLifeAgain) {
    Projectile& p = Launch({0.0f, 50.0f, 0.0f});
    // Sixty frames are well past the 51st step, so the projectile is back in the pool with its
    // life used up.
    w.Tick(60);
    ASSERT_FALSE(p.SceneObject().ActiveSelf());
    Projectile& again = Launch({0.0f, 50.0f, 0.0f});
    ASSERT_EQ(&again, &p);
    EXPECT_FALSE(again.IsDead());
    // Without a fresh life the projectile would go on the first of these steps.
    w.Tick(5);
    EXPECT_TRUE(again.SceneObject().ActiveSelf());
}

}  // namespace

namespace {

struct PierceCase {
    const char* name;
    int pierce;
    // The layers of the colliders it meets, one per step, in order.
    std::vector<int> layers;
    // After which contact it is dead (0: alive after all of them).
    int deadAfter;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PierceTest : public ProjectileTest, public ::testing::WithParamInterface<PierceCase> {};

TEST_P(PierceTest, PassesThroughEnemiesUpToItsPierceAndStopsAtAnythingElse) {
    Projectile& p = Launch({0.0f, 0.0f, 0.0f});
    match::Author(p, "_pierce", GetParam().pierce);
    match::Author(p, "_pierceLayers", {"Enemy"});
    // The pierce count is taken over at launch, so the projectile is fired again after its fields
    // are set.
    p.OnFired({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 10.0f);
    w.Tick();
    int contact = 0;
    for (int layer : GetParam().layers) {
        ++contact;
        // Each obstacle is placed just ahead of where the projectile is now, so the contacts come
        // one per step in the order of the case.
        platform::SceneObject& o = Obstacle("Obstacle" + std::to_string(contact),
                                            p.Transform().Position() + platform::Vector3(0, 0, 0.1f));
        o.layer = layer;
        w.Tick();
        EXPECT_EQ(Effects(), contact) << "every contact leaves its effect";
        // With a pierce of 1 and two enemies deadAfter is 2: contact 1 leaves it flying, contact 2
        // ends it. Zero means it outlives them all.
        const bool dead = GetParam().deadAfter != 0 && contact >= GetParam().deadAfter;
        EXPECT_EQ(p.SceneObject().ActiveSelf(), !dead) << "after contact " << contact;
        if (dead) break;
    }
    // A fresh launch can pierce again.
    if (GetParam().pierce > 0 && !p.SceneObject().ActiveSelf()) {
        Projectile& again = Launch({0.0f, 0.0f, 0.0f});
        match::Author(again, "_pierce", GetParam().pierce);
        again.OnFired({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 10.0f);
        // The count is full again, however many pierces the last flight used up.
        EXPECT_EQ(again.PiercesLeft(), GetParam().pierce);
    }
}

// An enemy costs one pierce, and scenery on layer 0 ends the flight even with pierces left, as in
// "SceneryAfterAnEnemy" where one remains.
INSTANTIATE_TEST_SUITE_P(
    Contacts, PierceTest,
    ::testing::Values(PierceCase{"NoPierceStopsAtTheFirstEnemy", 0, {match::ENEMY_LAYER}, 1},
                      PierceCase{
                          "PierceOneStopsAtTheSecondEnemy", 1, {match::ENEMY_LAYER, match::ENEMY_LAYER}, 2},
                      PierceCase{"PierceTwoPassesTwoEnemies", 2, {match::ENEMY_LAYER, match::ENEMY_LAYER}, 0},
                      PierceCase{"SceneryStopsAPiercingShot", 2, {0}, 1},
                      PierceCase{"SceneryAfterAnEnemy", 2, {match::ENEMY_LAYER, 0}, 2}),
    testsupport::CaseName());

}  // namespace
