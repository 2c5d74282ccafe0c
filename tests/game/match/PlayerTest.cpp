// The player and its gun driven through the virtual pointer: aiming, the trigger, the
// firing cadence, the aim ray, and damage.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Time.h"
#include "tests/game/match/MatchWorld.h"
#include "tests/support/CaseName.h"

using match::MatchWorld;

namespace {

// Projectiles out of the pool right now.
int Flying(MatchWorld& w) {
    platform::Pool* pool = w.ProjectilePool();
    return pool->InstanceCount("Projectile") - pool->AvailableCount("Projectile");
}

// Nothing is loaded up front: a test calls Start() when it needs a running level, or Load() alone
// to stay on the start view.
class PlayerTest : public ::testing::Test {
protected:
    // It returns void because ASSERT_TRUE may be used only in functions that return nothing.
    void Start() {
        w.Load();
        w.Tap();  // starts the level: the "Player" map comes on
        ASSERT_TRUE(InputManager::inputActions->Player().enabled());
    }
    MatchWorld w;
};

TEST_F(PlayerTest, TheTouchThatStartsTheLevelKeepsTheGunFiring) {
    w.Load();
    w.Input().QueuePress({540.0f, 960.0f});
    w.Tick();  // "ScreenTouch" starts; the "Player" map comes on inside that callback
    EXPECT_EQ(w.Manager().CurrentState(), GameState::Active);
    w.Tick();  // the held press performs "Shoot" with 1, and the gun fires
    EXPECT_TRUE(w.Player()->GunTriggerOn());
    EXPECT_TRUE(w.Object("Gun")->GetComponent<platform::Animator>()->Enabled());
    EXPECT_EQ(w.projectilesMade, 1);
    // The release is queued like the press and takes effect in the next update, where the trigger
    // and the gun's animator go off together.
    w.Input().QueueRelease();
    w.Tick();
    EXPECT_FALSE(w.Player()->GunTriggerOn());
    EXPECT_FALSE(w.Object("Gun")->GetComponent<platform::Animator>()->Enabled());
}

TEST_F(PlayerTest, DragTurnsTheGunByTheInputRangeOverTheScreenWidth) {
    Start();
    const platform::Vector2 start = w.Player()->GunStartRotation();
    w.Input().QueuePress({500.0f, 900.0f});
    // The press gets a frame of its own, so the move queued next counts as a drag of exactly 108
    // px.
    w.Tick();
    // 108 / 1080 is a tenth of the width and turns the gun 5 degrees, so a drag over the full
    // width is worth 50.
    w.Input().QueuePointerMove({608.0f, 900.0f});  // 108 px to the right of 1080
    w.Tick();
    EXPECT_NEAR(w.Player()->GunRotationAngle().y, 5.0f, 1e-4f);
    // The same 108 px give 5 degrees again, so vertical movement is also measured against the
    // width, not the height. Dragging up makes the pitch offset negative.
    w.Input().QueuePointerMove({608.0f, 1008.0f});  // 108 px upwards
    w.Tick();
    EXPECT_NEAR(w.Player()->GunRotationAngle().x, -5.0f, 1e-4f);
    // The gun turns every frame to start + offset.
    const platform::Vector3 e = w.Object("Gun")->Transform().EulerAngles();
    // Euler angles are compared in the range from 0 to 360, so a sum below zero has to be wrapped
    // first: -5 becomes 355.
    EXPECT_NEAR(e.y, platform::math::Repeat360(start.y + 5.0f), 1e-3f);
    EXPECT_NEAR(e.x, platform::math::Repeat360(start.x - 5.0f), 1e-3f);
}

TEST_F(PlayerTest, LimitsHoldWithoutRememberingTheExcess) {
    Start();
    w.Input().QueuePress({100.0f, 900.0f});
    w.Tick();
    w.Input().QueuePointerMove({1000.0f, 900.0f});  // 900 px: 41.7 degrees, limit 30
    w.Tick();
    EXPECT_FLOAT_EQ(w.Player()->GunRotationAngle().y, 30.0f);
    // 108 px back is 5 degrees off the limit, 30 - 5 = 25. Had the excess been kept, 41.7 - 5 =
    // 36.7 would still be cut to 30 and the gun would seem stuck.
    w.Input().QueuePointerMove({892.0f, 900.0f});  // back 108 px
    w.Tick();
    EXPECT_NEAR(w.Player()->GunRotationAngle().y, 25.0f, 1e-4f);
    // 900 px down asks for 41.7 degrees of pitch as well, and the limit for that direction cuts it
    // to 15.
    w.Input().QueuePointerMove({892.0f, 0.0f});  // down 900 px: pitch offset up to 15
    w.Tick();
    EXPECT_FLOAT_EQ(w.Player()->GunRotationAngle().x, 15.0f);
}

TEST_F(PlayerTest, AimingBeforeTheLevelStartsDoesNothing) {
    w.Load();
    // A mouse reports movement with no button held, so this moves the pointer without the press
    // that would start the level.
    w.Input().SetVirtualPointer(platform::PointerDevice::Mouse);
    w.Input().QueuePointerMove({900.0f, 900.0f});
    w.Tick(2);
    EXPECT_EQ(w.Player()->GunRotationAngle(), platform::Vector2(0.0f, 0.0f));
    EXPECT_EQ(w.Manager().CurrentState(), GameState::Start);
}

TEST_F(PlayerTest, AHeldTriggerFiresOnTheFirstStepAndThenEveryFifth) {
    Start();
    w.Tick(10);  // the timer runs down below 0 while nobody shoots
    w.Input().QueuePress({540.0f, 960.0f});
    std::vector<int> shots;
    // Sixteen steps are just enough for the fourth shot: 1 + 3 * 5 = 16.
    for (int step = 1; step <= 16; ++step) {
        const int before = Flying(w);  // a shot lives 50 steps: none comes back meanwhile
        w.Tick();
        // A higher count marks the step on which the gun fired. The idle frames before the press
        // matter: with time left on the timer the first shot would come later than step 1.
        if (Flying(w) > before) shots.push_back(step);
    }
    // One physics step per 0.02 s frame; shots on steps 1, 6, 11, 16.
    EXPECT_EQ(shots, (std::vector<int>{1, 6, 11, 16}));
}

TEST_F(PlayerTest, PressAndReleaseBetweenTwoStepsFiresNothing) {
    Start();
    w.Tick(10);
    // Both events wait in the queue and are handled in the same update, so the trigger is already
    // off again when the gun's next step looks at it.
    w.Input().QueuePress({540.0f, 960.0f});
    w.Input().QueueRelease();
    w.Tick(3);
    EXPECT_EQ(w.projectilesMade, 0);
    EXPECT_FALSE(w.Player()->GunTriggerOn());
}

// The wall and its layer are separate, since a wall on a layer the aim ray ignores has to count as
// a miss.
struct AimCase {
    const char* name;
    bool wall;
    int wallLayer;
    bool hits;
};

class AimRayTest : public ::testing::TestWithParam<AimCase> {};

TEST_P(AimRayTest, ProjectileFliesFromTheMuzzleTowardsWhatTheScreenCentreShows) {
    MatchWorld w;
    // The options go in before Load(), so that the scene is set up with them.
    w.options.wall = GetParam().wall;
    w.options.wallLayer = GetParam().wallLayer;
    w.Load();
    w.Tap();
    w.Tick(10);
    w.Input().QueuePress({540.0f, 960.0f});
    w.Tick();
    ASSERT_EQ(w.projectilesMade, 1);
    // Exactly one projectile has been made, so the pool's first child must be the shot just fired.
    platform::SceneObject& shot = w.ProjectilePool()->SceneObject().Transform().GetChild(0)->SceneObject();
    ASSERT_TRUE(shot.ActiveSelf());
    const platform::Vector3 muzzle = w.Object("Muzzle")->Transform().Position();
    const platform::Camera* camera = platform::Camera::Main();
    // The ray starts at the camera while the shot starts at the muzzle. To reach the wall's face
    // the ray needs (27.5 - origin.z) / direction.z of its length.
    const platform::Ray ray = camera->ScreenPointToRay({540.0f, 960.0f, 0.0f});
    // The wall's face is at z = 27.5; a miss aims at the point 1000 units along the ray.
    const platform::Vector3 target =
        GetParam().hits ? ray.origin + ray.direction * ((27.5f - ray.origin.z) / ray.direction.z)
                        : ray.GetPoint(1000.0f);
    // The direction runs from the muzzle to the target point, not along the camera's ray, and is
    // scaled to the projectile speed of 20.
    const platform::Vector3 expected = glm::normalize(target - muzzle) * 20.0f;
    const platform::Vector3 v = shot.GetComponent<platform::Rigidbody>()->Velocity();
    EXPECT_NEAR(v.x, expected.x, 1e-3f);
    EXPECT_NEAR(v.y, expected.y, 1e-3f);
    EXPECT_NEAR(v.z, expected.z, 1e-3f);
}

// "OtherLayer" has a wall in the way yet expects the same far target as "Nothing".
INSTANTIATE_TEST_SUITE_P(Rays, AimRayTest,
                         ::testing::Values(AimCase{"Hit", true, match::ENEMY_LAYER, true},
                                           AimCase{"OtherLayer", true, 0, false},
                                           AimCase{"Nothing", false, 0, false}),
                         testsupport::CaseName());

TEST_F(PlayerTest, DamageRoundsHalfToEvenPerEntry) {
    w.Load();
    std::vector<float> fractions;
    w.Player()->onHealthChanged.Join([&](float f) { fractions.push_back(f); });
    platform::HitTarget* target = w.Object("Player")->GetComponent<platform::HitTarget>();
    // Only entries named exactly "Dmg" count: 10.5 rounds to 10 and 11.5 to 12, so 100 goes to 90
    // and then 78. Rounding halves up would end at 77. The two reported fractions show that each
    // entry is applied by itself.
    target->ReceiveHit({{"Dmg", 10.5f}, {"Heal", 50.0f}, {"dmg", 3.0f}, {"Dmg", 11.5f}},
                       {nullptr, target, 0.0f});
    EXPECT_EQ(w.Player()->HitPoints(), 78);
    EXPECT_EQ(fractions, (std::vector<float>{0.9f, 0.78f}));
    // A hit with no matching entry changes nothing and raises no health event either.
    target->ReceiveHit({{"Other", 99.0f}}, {nullptr, target, 0.0f});
    EXPECT_EQ(w.Player()->HitPoints(), 78);
    EXPECT_EQ(fractions.size(), 2u);
}

TEST_F(PlayerTest, DeathIsRaisedEveryLateFrameFromTheTenthHit) {
    w.Load();
    int deaths = 0;
    std::vector<float> fractions;
    w.Player()->onDeath.Join([&] { ++deaths; });
    w.Player()->onHealthChanged.Join([&](float f) { fractions.push_back(f); });
    for (int i = 0; i < 9; ++i) {
        w.DealDamage(10.0f);
        w.Tick();
    }
    // Nine hits of 10 leave 10 points, so the player is still alive here.
    EXPECT_EQ(deaths, 0);
    w.DealDamage(10.0f);
    // One hit and three frames raise the death event three times, so a listener has to cope with
    // repeats.
    w.Tick(3);
    EXPECT_EQ(deaths, 3);
    // The health event, unlike the death event, comes once per hit: ten hits, ten fractions from
    // 0.9 down to 0.
    ASSERT_EQ(fractions.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(fractions[i], static_cast<float>(90 - 10 * i) / 100.0f);
}

}  // namespace
