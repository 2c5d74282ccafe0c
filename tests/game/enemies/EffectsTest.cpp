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
