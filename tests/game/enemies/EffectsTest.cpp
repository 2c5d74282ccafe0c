#include <gtest/gtest.h>

#include "EnemyWorld.h"

using enemies::EnemyWorld;
using enemies::RecordingHaptics;
using Ombrevale::Native::HapticImpactType;

namespace {

TEST(TimedDespawnTest, EffectReturnsToItsPoolAfterItsBurst) {
    EnemyWorld world;
    platform::Pool& particles = world.Pool("Particle");
    platform::SceneObject* burst =
        particles.Spawn(EnemyWorld::BURST, {0, 0, 0}, platform::Quaternion(1, 0, 0, 0));
    ASSERT_NE(burst, nullptr);
    EXPECT_FLOAT_EQ(burst->GetComponent<TimedDespawn>()->Duration(), 0.3f);
    world.Tick(0.1f, 2);
    EXPECT_TRUE(burst->ActiveSelf());
    world.Tick(0.1f);
    EXPECT_FALSE(burst->ActiveSelf());
    EXPECT_EQ(particles.AvailableCount(EnemyWorld::BURST), 1);

    // Re-used, it plays its full length again.
    EXPECT_EQ(particles.Spawn(EnemyWorld::BURST, {0, 0, 0}, platform::Quaternion(1, 0, 0, 0)), burst);
    world.Tick(0.1f, 2);
    EXPECT_TRUE(burst->ActiveSelf());
    world.Tick(0.1f);
    EXPECT_FALSE(burst->ActiveSelf());
}

// Effects go back in the order they became live, whatever left the list in between: the
// pool hands the last one back first, so the order decides which object each spawn re-uses.
TEST(TimedDespawnTest, EffectsReturnInTheOrderTheyBecameLive) {
    EnemyWorld world;
    platform::Pool& particles = world.Pool("Particle");
    const auto spawn = [&] {
        return particles.Spawn(EnemyWorld::BURST, {0, 0, 0}, platform::Quaternion(1, 0, 0, 0));
    };
    platform::SceneObject* a = spawn();
    platform::SceneObject* b = spawn();
    platform::SceneObject* c = spawn();
    platform::SceneObject* d = spawn();
    world.Tick(0.1f);
    particles.Despawn(*b);  // leaves first; comes back as the newest
    EXPECT_EQ(spawn(), b);
    world.Tick(0.1f, 2);  // a, c and d have played 0.3 s, b 0.2 s
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(c->ActiveSelf());
    EXPECT_FALSE(d->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
    EXPECT_EQ(spawn(), d);
    EXPECT_EQ(spawn(), c);
    EXPECT_EQ(spawn(), a);
}

// Whatever stops an effect early (its pool, its object switched off, its own component
// switched off) ends its count; each later start counts its full length from zero.
TEST(TimedDespawnTest, AStoppedEffectCountsAfreshWhenItStartsAgain) {
    EnemyWorld world;
    platform::Pool& particles = world.Pool("Particle");
    platform::SceneObject* burst =
        particles.Spawn(EnemyWorld::BURST, {0, 0, 0}, platform::Quaternion(1, 0, 0, 0));
    TimedDespawn* timer = burst->GetComponent<TimedDespawn>();
    world.Tick(0.1f, 2);
    EXPECT_NEAR(timer->Age(), 0.2f, 1e-6f);

    // Sent back early by its pool: the pending return does not come later.
    particles.Despawn(*burst);
    world.Tick(0.1f, 3);
    EXPECT_EQ(particles.AvailableCount(EnemyWorld::BURST), 1);
    EXPECT_NEAR(timer->Age(), 0.2f, 1e-6f);  // as it stood when it stopped

    // Off and on again within one frame, after a spawn: a fresh count.
    ASSERT_EQ(particles.Spawn(EnemyWorld::BURST, {0, 0, 0}, platform::Quaternion(1, 0, 0, 0)), burst);
    world.Tick(0.1f, 2);
    burst->SetActive(false);
    burst->SetActive(true);
    EXPECT_EQ(timer->Age(), 0.0f);
    world.Tick(0.1f, 2);
    EXPECT_TRUE(burst->ActiveSelf());
    world.Tick(0.1f);
    EXPECT_FALSE(burst->ActiveSelf());

    // Its component switched off while the object is off: the object stays as long as the
    // component is off, and the count starts when it is switched on.
    ASSERT_EQ(particles.Spawn(EnemyWorld::BURST, {0, 0, 0}, platform::Quaternion(1, 0, 0, 0)), burst);
    burst->SetActive(false);
    timer->SetEnabled(false);
    burst->SetActive(true);
    world.Tick(0.1f, 5);
    EXPECT_TRUE(burst->ActiveSelf());
    timer->SetEnabled(true);
    world.Tick(0.1f, 2);
    EXPECT_TRUE(burst->ActiveSelf());
    world.Tick(0.1f);
    EXPECT_FALSE(burst->ActiveSelf());
}

// An effect destroyed while it plays is forgotten: the frames after it do not reach it (a
// sanitizer run sees any read of it), and the others still return.
TEST(TimedDespawnTest, DestroyedEffectIsForgotten) {
    EnemyWorld world;
    platform::Pool& particles = world.Pool("Particle");
    platform::SceneObject* gone =
        particles.Spawn(EnemyWorld::BURST, {0, 0, 0}, platform::Quaternion(1, 0, 0, 0));
    platform::SceneObject* kept =
        particles.Spawn(EnemyWorld::BURST, {0, 0, 0}, platform::Quaternion(1, 0, 0, 0));
    world.Tick(0.1f);
    platform::SceneObject::Destroy(gone);
    world.Tick(0.1f, 2);
    EXPECT_FALSE(kept->ActiveSelf());
    EXPECT_EQ(particles.AvailableCount(EnemyWorld::BURST), 1);
}

TEST(HapticTest, FirstInstanceServesUntilDestroyed) {
    EnemyWorld world;
    Haptic::OnHit();
    Haptic::OnEnemyDeath();
    EXPECT_EQ(world.haptics->impacts,
              (std::vector<HapticImpactType>{HapticImpactType::Light, HapticImpactType::Medium}));

    // A second instance does not replace the first.
    auto other = std::make_shared<RecordingHaptics>();
    Haptic& second = platform::SceneObject::Create("Second").AddComponent<Haptic>();
    second.SetHapticManager(std::make_shared<Ombrevale::Native::HapticManager>(true, other));
    Haptic::OnHit();
    EXPECT_EQ(world.haptics->impacts.size(), 3u);
    EXPECT_TRUE(other->impacts.empty());

    // Once it is destroyed, requests are dropped (the second never registered).
    platform::SceneObject::Destroy(&world.haptic->SceneObject());
    world.Tick();
    Haptic::OnHit();
    EXPECT_EQ(Haptic::Instance(), nullptr);
    EXPECT_EQ(world.haptics->impacts.size(), 3u);
    EXPECT_TRUE(other->impacts.empty());
}

TEST(HapticTest, AuthoredKindsAndMissingManager) {
    EnemyWorld world;
    enemies::Author(*world.haptic, "_hitHaptic", "Heavy");
    enemies::Author(*world.haptic, "_enemyDeathHaptic", "Light");
    Haptic::OnHit();
    Haptic::OnEnemyDeath();
    EXPECT_EQ(world.haptics->impacts,
              (std::vector<HapticImpactType>{HapticImpactType::Heavy, HapticImpactType::Light}));
    world.haptic->SetHapticManager(nullptr);
    Haptic::OnHit();
    EXPECT_EQ(world.haptics->impacts.size(), 2u);
}

}  // namespace
