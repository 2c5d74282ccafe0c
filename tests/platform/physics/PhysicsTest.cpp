#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "ContactRecorder.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/support/CaseName.h"

using namespace platform;

namespace {

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        Log::SetConsoleEnabled(false);
        Layers::ResetToDefaults();
    }
    ~PhysicsTest() override { Layers::ResetToDefaults(); }

    // A small trigger sphere flying along +Z at `speed`, as the gun's projectiles do.
    SceneObject& Projectile(Vector3 at, float speed = 40.0f, float radius = 0.1f) {
        SceneObject& o = SceneObject::Create("Projectile");
        o.Transform().SetPosition(at);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.useGravity = false;
        rb.SetVelocity({0, 0, speed});
        auto& s = o.AddComponent<SphereCollider>();
        s.radius = radius;
        s.isTrigger = true;
        o.AddComponent<ContactRecorder>();
        return o;
    }

    template <class C>
    C& Trigger(Vector3 at, const std::string& name = "Target") {
        SceneObject& o = SceneObject::Create(name);
        o.Transform().SetPosition(at);
        auto& c = o.AddComponent<C>();
        c.isTrigger = true;
        o.AddComponent<ContactRecorder>();
        return c;
    }

    static ContactRecorder& Rec(SceneObject& o) { return *o.GetComponent<ContactRecorder>(); }
    static ContactRecorder& Rec(Component& c) { return Rec(c.SceneObject()); }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(0.02f);
    }

    Engine engine;
};

// A thin target at z = 4.4 lies between two step positions (4.0 and 4.8) of a projectile
// flying at 40 units/s, so only a swept test can see it.
enum class Shape { Sphere, Box, Capsule, RotatedBox };

class ThinTargetTest : public PhysicsTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(ThinTargetTest, FastSphereMeetsTargetBetweenStepsExactlyOnce) {
    SceneObject& p = Projectile({0, 0, 0});
    Collider* target = nullptr;
    switch (GetParam()) {
        case Shape::Sphere: {
            auto& s = Trigger<SphereCollider>({0, 0, 4.4f});
            s.radius = 0.2f;
            target = &s;
            break;
        }
        case Shape::Box: {
            auto& b = Trigger<BoxCollider>({0, 0, 4.4f});
            b.size = {2, 2, 0.4f};
            target = &b;
            break;
        }
        case Shape::Capsule: {
            auto& c = Trigger<CapsuleCollider>({0, 0, 4.4f});
            c.radius = 0.2f;
            c.height = 2.0f;
            target = &c;
            break;
        }
        case Shape::RotatedBox: {
            auto& b = Trigger<BoxCollider>({0, 0, 4.4f});
            b.size = {0.2f, 2, 0.2f};
            b.Transform().SetEulerAngles({0, 45, 0});
            target = &b;
            break;
        }
    }
    Steps(30);
    ASSERT_EQ(Rec(p).contacts.size(), 1u);
    EXPECT_EQ(Rec(p).contacts[0].other, target);
    EXPECT_EQ(Rec(p).contacts[0].step, 6);  // the step that moves it from 4.0 to 4.8
    ASSERT_EQ(Rec(*target).contacts.size(), 1u);
    EXPECT_EQ(Rec(*target).contacts[0].other, p.GetComponent<SphereCollider>());
}

const char* ShapeName(Shape shape) {
    switch (shape) {
        case Shape::Sphere:
            return "Sphere";
        case Shape::Box:
            return "Box";
        case Shape::Capsule:
            return "Capsule";
        case Shape::RotatedBox:
            return "RotatedBox";
    }
    return "UnknownShape";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ThinTargetTest,
                         ::testing::Values(Shape::Sphere, Shape::Box, Shape::Capsule, Shape::RotatedBox),
                         testsupport::CaseName(&ShapeName));

TEST_F(PhysicsTest, NearMissProducesNoContact) {
    SceneObject& p = Projectile({0, 0.35f, 0});
    auto& s = Trigger<SphereCollider>({0, 0, 4.4f});
    s.radius = 0.2f;  // 0.35 - 0.1 leaves a gap of 0.05
    Steps(30);
    EXPECT_TRUE(Rec(p).contacts.empty());
    EXPECT_TRUE(Rec(s).contacts.empty());
}

TEST_F(PhysicsTest, TwoTriggersInOneStepGiveTwoContactsInPathOrder) {
    SceneObject& p = Projectile({0, 0, 0});
    auto& far = Trigger<SphereCollider>({0, 0, 4.65f}, "Far");
    auto& near = Trigger<SphereCollider>({0, 0, 4.25f}, "Near");
    far.radius = near.radius = 0.1f;
    Steps(30);
    ASSERT_EQ(Rec(p).contacts.size(), 2u);
    EXPECT_EQ(Rec(p).contacts[0].other, &near);
    EXPECT_EQ(Rec(p).contacts[1].other, &far);
    EXPECT_EQ(Rec(p).contacts[0].step, Rec(p).contacts[1].step);
    EXPECT_EQ(Rec(near).contacts.size(), 1u);
    EXPECT_EQ(Rec(far).contacts.size(), 1u);
}

// A sweep's candidates come from the broadphase trees in their own order and are met in the
// order along the path: a wall far wider than the crowd beside it, a speck far smaller, and a
// target moved into the path since the last step are all met in one step, in path order; the
// one that left the path is not.
TEST_F(PhysicsTest, ShotMeetsWideTinyAndJustMovedTargetsInPathOrder) {
    for (int i = 0; i < 40; ++i) Trigger<SphereCollider>({20.0f + i % 8, 0, 1.0f * (i / 8)}, "Bystander");
    SceneObject& p = Projectile({0, 0, 0});
    auto& speck = Trigger<SphereCollider>({0, 0, 1.0f}, "Speck");
    speck.radius = 1e-3f;
    auto& wall = Trigger<BoxCollider>({0, 0, 1.4f}, "Wall");
    wall.size = {60, 4, 0.2f};  // its near face at z = 1.3
    auto& mover = Trigger<SphereCollider>({10, 0, 1.2f}, "Mover");
    auto& leaver = Trigger<SphereCollider>({0, 0, 1.15f}, "Leaver");
    mover.radius = leaver.radius = 0.01f;
    Steps(1);  // the shot's first step, 0 to 0.8, meets nothing
    EXPECT_TRUE(Rec(p).contacts.empty());
    mover.Transform().SetPosition({0.05f, 0, 1.2f});
    leaver.Transform().SetPosition({10, 0, 1.15f});
    Steps(1);  // 0.8 to 1.6
    ASSERT_EQ(Rec(p).contacts.size(), 3u);
    EXPECT_EQ(Rec(p).contacts[0].other, &speck);
    EXPECT_EQ(Rec(p).contacts[1].other, &mover);
    EXPECT_EQ(Rec(p).contacts[2].other, &wall);
    EXPECT_TRUE(Rec(leaver).contacts.empty());
}

TEST_F(PhysicsTest, AWaveLeavingWhileListedForTheStepLeavesTheOthersAsTheyWere) {
    // Shots just made and walkers just moved by code wait in the step's lists; half of each
    // leave before the step. The others join, move and meet exactly as if alone.
    constexpr int pairs = 12;
    std::vector<SphereCollider*> walkers;
    for (int i = 0; i < pairs; ++i) {
        walkers.push_back(&Trigger<SphereCollider>({2.0f * i, 0, 100}, "Walker"));
        walkers.back()->radius = 0.3f;
    }
    Steps(1);
    std::vector<SceneObject*> shots;
    for (int i = 0; i < pairs; ++i) {
        walkers[i]->Transform().SetPosition({2.0f * i, 0, 4.4f});
        shots.push_back(&Projectile({2.0f * i, 0, 0}));
    }
    for (int i = 1; i < pairs; i += 2) {
        walkers[i]->SceneObject().SetActive(false);
        shots[i]->SetActive(false);
    }
    Steps(10);
    for (int i = 0; i < pairs; ++i) {
        SCOPED_TRACE("pair " + std::to_string(i));
        if (i % 2 == 1) {
            EXPECT_TRUE(Rec(*shots[i]).contacts.empty());
            EXPECT_TRUE(Rec(*walkers[i]).contacts.empty());
            continue;
        }
        ASSERT_EQ(Rec(*shots[i]).contacts.size(), 1u);
        EXPECT_EQ(Rec(*shots[i]).contacts[0].other, walkers[i]);
        EXPECT_EQ(Rec(*walkers[i]).contacts.size(), 1u);
    }
    EXPECT_EQ(engine.Service<PhysicsWorld>().ColliderCount(), pairs);
}

TEST_F(PhysicsTest, ContactHandlerThatDisablesItsObjectCancelsItsLaterContacts) {
    SceneObject& p = Projectile({0, 0, 0});
    Rec(p).deactivateOnContact = true;
    auto& far = Trigger<SphereCollider>({0, 0, 4.65f}, "Far");
    auto& near = Trigger<SphereCollider>({0, 0, 4.25f}, "Near");
    far.radius = near.radius = 0.1f;
    Steps(30);
    ASSERT_EQ(Rec(p).contacts.size(), 1u);
    EXPECT_EQ(Rec(p).contacts[0].other, &near);
    EXPECT_TRUE(Rec(far).contacts.empty());
    EXPECT_EQ(engine.Service<PhysicsWorld>().ColliderCount(), 2);
}

// Contacts reach every component that takes them, however its override is declared and
// however the component was made; the object's other components are passed over.
struct PrivateReceiver final : Component {
    int count = 0;

private:
    void OnTriggerContact(Collider&) override { ++count; }
};
struct PassedOver final : Component {};
struct ReceiverCase {
    std::string name;
    std::function<std::function<int()>(SceneObject&)> add;  // answers how to read its count
};
class ReceiverTest : public PhysicsTest, public ::testing::WithParamInterface<ReceiverCase> {};

TEST_P(ReceiverTest, EveryComponentThatTakesContactsGetsEachOnce) {
    SceneObject& p = Projectile({0, 0, 0});
    auto& target = Trigger<SphereCollider>({0, 0, 4.4f});
    target.radius = 0.2f;
    const std::function<int()> count = GetParam().add(target.SceneObject());
    Steps(30);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(Rec(target).contacts.size(), 1u) << "the recorder beside it too";
    EXPECT_EQ(Rec(p).contacts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReceiverTest,
    ::testing::Values(ReceiverCase{"PublicOverride",
                                   [](SceneObject& o) -> std::function<int()> {
                                       auto* r = &o.AddComponent<ContactRecorder>();
                                       return [r] { return static_cast<int>(r->contacts.size()); };
                                   }},
                      ReceiverCase{"PrivateOverride",
                                   [](SceneObject& o) -> std::function<int()> {
                                       auto* r = &o.AddComponent<PrivateReceiver>();
                                       return [r] { return r->count; };
                                   }},
                      ReceiverCase{"MadeWithoutItsType",
                                   [](SceneObject& o) -> std::function<int()> {
                                       auto made = std::make_unique<ContactRecorder>();
                                       auto* r = made.get();
                                       o.AddComponent(std::unique_ptr<Component>(std::move(made)));
                                       return [r] { return static_cast<int>(r->contacts.size()); };
                                   }},
                      // Objects keep which of their components take contacts by position:
                      // far down the list, and after a taker before it has gone.
                      ReceiverCase{"AfterSeventyOthers",
                                   [](SceneObject& o) -> std::function<int()> {
                                       for (int i = 0; i < 70; ++i) o.AddComponent<PassedOver>();
                                       auto* r = &o.AddComponent<PrivateReceiver>();
                                       return [r] { return r->count; };
                                   }},
                      ReceiverCase{"AfterAnEarlierTakerWasDestroyed",
                                   [](SceneObject& o) -> std::function<int()> {
                                       auto* gone = &o.AddComponent<PrivateReceiver>();
                                       o.AddComponent<PassedOver>();
                                       auto* r = &o.AddComponent<PrivateReceiver>();
                                       SceneObject::Destroy(gone);
                                       Engine::Current().Tick(0.0f);
                                       return [r] { return r->count; };
                                   }}),
    testsupport::CaseName());

// A component a contact handler adds to its own object hears of that contact too, after the
// ones that were there, as one added before the contact would.
struct AddsAReceiver final : Component {
    PrivateReceiver* added = nullptr;
    void OnTriggerContact(Collider&) override {
        if (added == nullptr) added = &SceneObject().AddComponent<PrivateReceiver>();
    }
};

TEST_F(PhysicsTest, AComponentAddedByAContactHandlerHearsThatContact) {
    Projectile({0, 0, 0});
    auto& target = Trigger<SphereCollider>({0, 0, 4.4f});
    target.radius = 0.2f;
    auto& adder = target.SceneObject().AddComponent<AddsAReceiver>();
    Steps(30);
    ASSERT_NE(adder.added, nullptr);
    EXPECT_EQ(adder.added->count, 1);
}

// A sphere of a collider class of its own (not SphereCollider) on a flying body is swept as
// any trigger sphere is, its radius read through the class.
struct Ball final : Collider {
    float size = 0.1f;
    ColliderShape Shape() const override { return ColliderShape::Sphere; }
    Vector3 ShapeParams() const override { return {size, 0, 0}; }
};

TEST_F(PhysicsTest, ASphereOfAnotherColliderClassFliesSweptToo) {
    SceneObject& shot = SceneObject::Create("Shot");
    auto& rb = shot.AddComponent<Rigidbody>();
    rb.useGravity = false;
    rb.SetVelocity({0, 0, 40});
    auto& ball = shot.AddComponent<Ball>();
    ball.isTrigger = true;
    ball.size = 0.25f;
    shot.AddComponent<ContactRecorder>();
    // 0.4 off the path: only a sphere as wide as the ball's own radius reaches it.
    auto& target = Trigger<SphereCollider>({0, 0.4f, 4.4f});
    target.radius = 0.2f;
    Steps(30);
    ASSERT_EQ(Rec(shot).contacts.size(), 1u);
    EXPECT_EQ(Rec(shot).contacts[0].step, 6);
    EXPECT_EQ(engine.Service<PhysicsWorld>().BroadphaseObjectCount(), 1) << "swept, not a broadphase object";
    EXPECT_NEAR(shot.Transform().Position().z, 24.0f, 1e-3f);
}

TEST_F(PhysicsTest, StayingInsideReportsOnceAndReEnteringAgain) {
    SceneObject& p = Projectile({0, 0, 0}, 2.0f);
    auto& box = Trigger<BoxCollider>({0, 0, 1.0f});
    box.size = {1, 1, 1};
    Steps(60);  // enters at z ~ 0.4 and stays inside for many steps, then leaves
    EXPECT_EQ(Rec(p).contacts.size(), 1u);
    EXPECT_EQ(Rec(box).contacts.size(), 1u);
    p.GetComponent<Rigidbody>()->SetVelocity({0, 0, -2.0f});
    Steps(60);
    EXPECT_EQ(Rec(p).contacts.size(), 2u);
    EXPECT_EQ(Rec(box).contacts.size(), 2u);
}

TEST_F(PhysicsTest, KinematicTriggersReportOnceWhenTheyStartTouching) {
    auto make = [&](const char* name, Vector3 at) -> BoxCollider& {
        auto& b = Trigger<BoxCollider>(at, name);
        b.SceneObject().AddComponent<Rigidbody>().isKinematic = true;
        return b;
    };
    BoxCollider& a = make("A", {0, 0, 0});
    BoxCollider& b = make("B", {3, 0, 0});
    Steps(3);
    EXPECT_TRUE(Rec(a).contacts.empty());
    b.Transform().SetPosition({0.5f, 0, 0});
    Steps(5);
    ASSERT_EQ(Rec(a).contacts.size(), 1u);
    EXPECT_EQ(Rec(a).contacts[0].other, &b);
    ASSERT_EQ(Rec(b).contacts.size(), 1u);
    EXPECT_EQ(Rec(b).contacts[0].other, &a);
    b.Transform().SetPosition({3, 0, 0});
    Steps(2);
    b.Transform().SetPosition({0.5f, 0, 0});
    Steps(2);
    EXPECT_EQ(Rec(a).contacts.size(), 2u);
}

TEST_F(PhysicsTest, ColliderOnChildFollowsItsParent) {
    SceneObject& parent = SceneObject::Create("Parent");
    SceneObject& child = SceneObject::Create("Child");
    child.Transform().SetParent(&parent.Transform());
    child.Transform().SetLocalPosition({0, 0, 10});
    auto& box = child.AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    parent.Transform().SetPosition({0, 0, 5});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
    box.size = {1, 1, 3};  // a resized shape is rebuilt
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 13.5f, 1e-3f);
}

enum class Removal { DisableCollider, DeactivateObject, DestroyObject, DisableBeforeFirstStep };

class RemovalTest : public PhysicsTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(RemovalTest, RemovedColliderProducesNoContactAndNoRayHit) {
    SceneObject& p = Projectile({0, 0, 0});
    auto& box = Trigger<BoxCollider>({0, 0, 4.4f});
    box.size = {1, 1, 0.2f};
    if (GetParam() != Removal::DisableBeforeFirstStep) Steps(2);
    switch (GetParam()) {
        case Removal::DisableCollider:
        case Removal::DisableBeforeFirstStep:
            box.SetEnabled(false);
            break;
        case Removal::DeactivateObject:
            box.SceneObject().SetActive(false);
            break;
        case Removal::DestroyObject:
            SceneObject::Destroy(&box.SceneObject());
            break;
    }
    Steps(30);
    EXPECT_TRUE(Rec(p).contacts.empty());
    EXPECT_EQ(engine.Service<PhysicsWorld>().ColliderCount(), 1);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, -1}, {0, 0, 1}, hit, 100.0f));
}

const char* RemovalName(Removal removal) {
    switch (removal) {
        case Removal::DisableCollider:
            return "DisableCollider";
        case Removal::DeactivateObject:
            return "DeactivateObject";
        case Removal::DestroyObject:
            return "DestroyObject";
        case Removal::DisableBeforeFirstStep:
            return "DisableBeforeFirstStep";
    }
    return "UnknownRemoval";
}

INSTANTIATE_TEST_SUITE_P(Ways, RemovalTest,
                         ::testing::Values(Removal::DisableCollider, Removal::DeactivateObject,
                                           Removal::DestroyObject, Removal::DisableBeforeFirstStep),
                         testsupport::CaseName(&RemovalName));

TEST_F(PhysicsTest, ReEnabledColliderTakesPartAgain) {
    auto& s = Trigger<SphereCollider>({0, 0, 4.4f});
    s.radius = 0.2f;
    s.SetEnabled(false);
    Steps(1);
    s.SetEnabled(true);
    SceneObject& p = Projectile({0, 0, 0});
    Steps(30);
    EXPECT_EQ(Rec(p).contacts.size(), 1u);
}

// A collider keeps its shape while out of the world, for when it comes back: one that comes
// back at another size (a target, and a pooled shot) takes part at the new size.
TEST_F(PhysicsTest, ColliderResizedWhileOutOfTheWorldComesBackAtItsNewSize) {
    auto& box = Trigger<BoxCollider>({0, 0, 4.4f});
    box.size = {0.4f, 0.4f, 0.2f};
    SceneObject& shot = Projectile({0, 0, -2.0f});
    auto& sphere = *shot.GetComponent<SphereCollider>();
    Steps(1);
    box.SetEnabled(false);
    sphere.SetEnabled(false);
    Steps(1);
    box.size = {2, 2, 0.2f};
    sphere.radius = 0.5f;
    box.SetEnabled(true);
    sphere.SetEnabled(true);
    SceneObject& wide = Projectile({0.9f, 0, 0});  // meets only the new, wider box
    shot.Transform().SetPosition({1.4f, 0, 0});    // beside even that: only its new radius reaches
    Steps(20);
    ASSERT_EQ(Rec(wide).contacts.size(), 1u);
    ASSERT_EQ(Rec(shot).contacts.size(), 1u);
    EXPECT_EQ(Rec(shot).contacts[0].other, &box);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0.9f, 0, 0}, {0, 0, 1}, hit, 10.0f));
}

TEST_F(PhysicsTest, LayerMatrixKeepsPairsApart) {
    Layers::SetName(8, "Projectile");
    Layers::SetName(9, "Enemy");
    Layers::SetCollide(8, 9, false);
    SceneObject& p = Projectile({0, 0, 0});
    p.layer = 8;
    auto& s = Trigger<SphereCollider>({0, 0, 4.4f});
    s.radius = 0.2f;
    s.SceneObject().layer = 9;
    auto& k = Trigger<SphereCollider>({0, 0, 8.0f});  // default layer: still met
    k.radius = 0.2f;
    Steps(30);
    ASSERT_EQ(Rec(p).contacts.size(), 1u);
    EXPECT_EQ(Rec(p).contacts[0].other, &k);
    EXPECT_TRUE(Rec(s).contacts.empty());
}

TEST_F(PhysicsTest, ProjectilesNeitherTouchEachOtherNorEnterTheBroadphase) {
    std::vector<SceneObject*> shots;
    for (int i = 0; i < 50; ++i) {
        SceneObject& p = Projectile({0, 0, 0.01f * i});
        p.GetComponent<Rigidbody>()->SetVelocity({0, 0, i % 2 == 0 ? 40.0f : -40.0f});
        shots.push_back(&p);
    }
    Trigger<CapsuleCollider>({0, 0, 100});
    Steps(10);
    for (SceneObject* p : shots) EXPECT_TRUE(Rec(*p).contacts.empty());
    EXPECT_EQ(engine.Service<PhysicsWorld>().ColliderCount(), 51);
    EXPECT_EQ(engine.Service<PhysicsWorld>().BroadphaseObjectCount(), 1);
    // The world moved them by their velocity: 10 steps of 0.8 units.
    EXPECT_NEAR(shots[0]->Transform().Position().z, 8.0f, 1e-4f);
}

// A shot whose body or collider changes in flight, then is moved by code to z = 20. A shot
// that still flies meets a thin target ahead of the new place (it would not reach it from the
// old one); one that became a broadphase object is found there by a ray.
struct InFlightCase {
    std::string name;
    std::function<void(SceneObject& shot, PhysicsTest& test)> change;
    bool flies;
};

class InFlightTest : public PhysicsTest, public ::testing::WithParamInterface<InFlightCase> {
public:
    using PhysicsTest::Steps;
};

TEST_P(InFlightTest, ChangedShotStillFollowsCodeMoves) {
    SceneObject& shot = Projectile({0, 0, 0});
    auto& target = Trigger<BoxCollider>({0, 0, 24.4f});
    target.size = {1, 1, 0.2f};
    Steps(1);
    GetParam().change(shot, *this);
    Steps(1);
    shot.Transform().SetPosition({0, 0, 20});
    PhysicsWorld& world = engine.Service<PhysicsWorld>();
    if (GetParam().flies) {
        EXPECT_EQ(world.BroadphaseObjectCount(), 1) << "a flying shot is swept, not a broadphase object";
        Steps(8);
        ASSERT_EQ(Rec(shot).contacts.size(), 1u);
        EXPECT_EQ(Rec(shot).contacts[0].other, &target);
        EXPECT_GT(shot.Transform().Position().z, 25.0f);
    } else {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({-5, 0, 20}, {1, 0, 0}, hit, 10.0f));
        EXPECT_EQ(hit.collider, shot.GetComponent<SphereCollider>());
        EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, InFlightTest,
    ::testing::Values(InFlightCase{"MadeKinematic",
                                   [](SceneObject& shot, PhysicsTest&) {
                                       shot.GetComponent<Rigidbody>()->isKinematic = true;
                                   },
                                   false},
                      InFlightCase{"MadeSolid",
                                   [](SceneObject& shot, PhysicsTest&) {
                                       shot.GetComponent<SphereCollider>()->isTrigger = false;
                                   },
                                   false},
                      InFlightCase{"KinematicAndBackToFlying",
                                   [](SceneObject& shot, PhysicsTest& test) {
                                       shot.GetComponent<Rigidbody>()->isKinematic = true;
                                       static_cast<InFlightTest&>(test).Steps(1);
                                       shot.GetComponent<Rigidbody>()->isKinematic = false;
                                   },
                                   true},
                      InFlightCase{"SolidAndBackToFlying",
                                   [](SceneObject& shot, PhysicsTest& test) {
                                       shot.GetComponent<SphereCollider>()->isTrigger = false;
                                       static_cast<InFlightTest&>(test).Steps(1);
                                       shot.GetComponent<SphereCollider>()->isTrigger = true;
                                   },
                                   true},
                      InFlightCase{"ColliderDisabledAndBack",
                                   [](SceneObject& shot, PhysicsTest& test) {
                                       shot.GetComponent<SphereCollider>()->SetEnabled(false);
                                       static_cast<InFlightTest&>(test).Steps(1);
                                       shot.GetComponent<SphereCollider>()->SetEnabled(true);
                                   },
                                   true},
                      InFlightCase{"SecondColliderComesAndGoes",
                                   [](SceneObject& shot, PhysicsTest& test) {
                                       SceneObject& extra = SceneObject::Create("Extra");
                                       extra.Transform().SetParent(&shot.Transform(), false);
                                       auto& c = extra.AddComponent<SphereCollider>();
                                       c.radius = 0.05f;
                                       c.isTrigger = true;
                                       static_cast<InFlightTest&>(test).Steps(1);
                                       SceneObject::Destroy(&extra);  // gone by the end of the next tick
                                   },
                                   true},
                      InFlightCase{"ReparentedAndDisabledAndBack",
                                   [](SceneObject& shot, PhysicsTest& test) {
                                       SceneObject& holder = SceneObject::Create("Holder");
                                       holder.Transform().SetPosition({0, 0, 3});
                                       shot.Transform().SetParent(&holder.Transform());
                                       shot.SetActive(false);
                                       static_cast<InFlightTest&>(test).Steps(1);
                                       shot.SetActive(true);
                                   },
                                   true}),
    testsupport::CaseName());

// A shot's position is kept by the world between reads of its transform. Beside each shot
// flies a twin: a plain object under a parent of the same pose, moved by this test the way a
// transform moved by every step would be (velocity, gravity and force, then SetPosition). Read
// at any phase and in any pattern, after code moves, rescales or re-parents it, or after it
// stops being a shot for a while, the shot's transform reads the twin's values to the bit.
struct Twin {
    SceneObject* shot;
    SceneObject* twin;
    SceneObject* parent;
    SceneObject* twinParent;
    Vector3 velocity;
    Vector3 force{0};  // added to both before each step
};

struct HeldCase {
    std::string name;
    int readEvery;  // compare after every n-th step (0: only at the end)
    // Applied to both the shot's and the twin's side after the given step.
    std::function<void(int step, SceneObject& shot, SceneObject& parent, Twin& twin)> between;
    bool rooted = false;  // shot and twin without a parent
    bool gravity = false;
};

class HeldShotTest : public PhysicsTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldShotTest, ShotReadsAsATransformMovedEveryStep) {
    const HeldCase& hc = GetParam();
    Twin tw{};
    const auto side = [&](const char* name, SceneObject*& parent) -> SceneObject& {
        SceneObject& o = SceneObject::Create(name);
        SceneObject& visual = SceneObject::Create("Visual");
        visual.Transform().SetParent(&o.Transform(), false);
        visual.Transform().SetLocalPosition({0, 0.5f, -0.25f});
        parent = &SceneObject::Create("Parent");
        parent->Transform().SetPosition({0.3f, -1.7f, 2.9f});
        parent->Transform().SetEulerAngles({5, 37, -3});
        parent->Transform().SetLocalScale({1.5f, 0.75f, 1.25f});
        if (!hc.rooted) o.Transform().SetParent(&parent->Transform(), false);
        o.Transform().SetPosition({0.1f, 1.3f, -0.7f});
        return o;
    };
    tw.shot = &side("Shot", tw.parent);
    tw.twin = &side("Twin", tw.twinParent);
    tw.velocity = {1.1f, 0.3f, 17.0f};
    auto& rb = tw.shot->AddComponent<Rigidbody>();
    rb.useGravity = hc.gravity;
    rb.SetVelocity(tw.velocity);
    auto& sphere = tw.shot->AddComponent<SphereCollider>();
    sphere.radius = 0.1f;
    sphere.isTrigger = true;
    const auto expectSame = [&](int step) {
        SCOPED_TRACE("after step " + std::to_string(step));
        const Transform& a = tw.shot->Transform();
        const Transform& b = tw.twin->Transform();
        EXPECT_EQ(a.LocalPosition(), b.LocalPosition());
        EXPECT_EQ(a.Position(), b.Position());
        EXPECT_EQ(a.LocalToWorldMatrix(), b.LocalToWorldMatrix());
        EXPECT_EQ(a.Children()[0]->Position(), b.Children()[0]->Position());
        EXPECT_EQ(rb.Velocity(), tw.velocity);
    };
    const float dt = Time::fixedDeltaTime;
    for (int step = 1; step <= 12; ++step) {
        rb.AddForce(tw.force);
        Steps(1);
        // The twin moves when the world moves the shot: while it is live and not kinematic.
        if (tw.shot->ActiveInHierarchy() && !rb.isKinematic) {
            if (hc.gravity) tw.velocity += Physics::Gravity() * dt;
            if (tw.force != Vector3(0)) tw.velocity += tw.force * (dt / std::max(rb.mass, 1e-4f));
            Transform& t = tw.twin->Transform();
            if (tw.velocity * dt != Vector3(0)) t.SetPosition(t.Position() + tw.velocity * dt);
        }
        if (hc.readEvery > 0 && step % hc.readEvery == 0) expectSame(step);
        if (hc.between) {
            hc.between(step, *tw.shot, *tw.parent, tw);
            hc.between(step, *tw.twin, *tw.twinParent, tw);
        }
    }
    expectSame(12);
}

// Applies `f` to each side after step `at`; the force and velocity of the pair are changed once.
template <class F>
std::function<void(int, SceneObject&, SceneObject&, Twin&)> At(int at, F f) {
    return [at, f](int step, SceneObject& o, SceneObject& parent, Twin& tw) {
        if (step == at) f(o, parent, tw);
    };
}

INSTANTIATE_TEST_SUITE_P(Reads, HeldShotTest,
                         ::testing::Values(
                             HeldCase{"NeverReadInFlight", 0, nullptr}, HeldCase{"ReadEveryStep", 1, nullptr},
                             HeldCase{"ReadEveryThirdStep", 3, nullptr},
                             HeldCase{"WithoutAParent", 2, nullptr, true},
                             HeldCase{"UnderGravity", 0, nullptr, false, true},
                             HeldCase{"PushedByAForce", 4,
                                      At(2,
                                         [](SceneObject& o, SceneObject&, Twin& tw) {
                                             if (&o == tw.shot) tw.force = {0, 30, -5};
                                         })},
                             HeldCase{"MovedByCodeUnread", 0,
                                      At(4,
                                         [](SceneObject& o, SceneObject&, Twin&) {
                                             o.Transform().SetPosition({-2, 0.5f, 1});
                                         })},
                             HeldCase{"LocalPositionSetAfterARead", 5,
                                      At(5,
                                         [](SceneObject& o, SceneObject&, Twin&) {
                                             o.Transform().SetLocalPosition(o.Transform().LocalPosition() +
                                                                            Vector3(0.5f, 0, 0));
                                         })},
                             HeldCase{"RotatedAndRescaled", 0,
                                      At(3,
                                         [](SceneObject& o, SceneObject&, Twin&) {
                                             o.Transform().SetEulerAngles({0, 90, 0});
                                             o.Transform().SetLocalScale({2, 2, 2});
                                         })},
                             HeldCase{"ParentMovedAndScaled", 0,
                                      At(4,
                                         [](SceneObject&, SceneObject& parent, Twin&) {
                                             parent.Transform().SetPosition({4, 0, -1});
                                             parent.Transform().SetLocalScale({0.5f, 2, 1});
                                         })},
                             HeldCase{"ReparentedKeepingItsLocalPose", 0,
                                      At(6, [](SceneObject& o, SceneObject&,
                                               Twin&) { o.Transform().SetParent(nullptr, false); })},
                             HeldCase{"VelocityChangedByCode", 0,
                                      At(3,
                                         [](SceneObject& o, SceneObject&, Twin& tw) {
                                             if (&o != tw.shot) return;
                                             tw.velocity = {-3, 2, 9};
                                             o.GetComponent<Rigidbody>()->SetVelocity(tw.velocity);
                                         })},
                             HeldCase{"OffCentreForAWhile", 0,
                                      [](int step, SceneObject& o, SceneObject&, Twin& tw) {
                                          if (&o != tw.shot) return;
                                          if (step == 3)
                                              o.GetComponent<SphereCollider>()->center = {0, 0.2f, 0};
                                          if (step == 7)
                                              o.GetComponent<SphereCollider>()->center = Vector3(0);
                                      }},
                             HeldCase{"KinematicForAStep", 0,
                                      [](int step, SceneObject& o, SceneObject&, Twin& tw) {
                                          if (&o != tw.shot) return;
                                          if (step == 3) o.GetComponent<Rigidbody>()->isKinematic = true;
                                          if (step == 4) o.GetComponent<Rigidbody>()->isKinematic = false;
                                      }},
                             HeldCase{"DisabledAndBack", 0,
                                      [](int step, SceneObject& o, SceneObject&, Twin& tw) {
                                          if (&o != tw.shot) return;
                                          if (step == 4) o.SetActive(false);
                                          if (step == 8) o.SetActive(true);
                                      }}),
                         testsupport::CaseName());

// The radius of a shot scales with its parent: a parent widened in flight widens the sweep
// from the next step on (a sphere of 0.1 passes the target 1 unit to the side; one of 1.0 meets it).
TEST_F(PhysicsTest, AShotWhoseParentIsScaledInFlightSweepsAtItsNewSize) {
    SceneObject& pool = SceneObject::Create("Pool");
    SceneObject& shot = Projectile({0, 0, 0});
    shot.Transform().SetParent(&pool.Transform(), true);
    auto& target = Trigger<SphereCollider>({1.0f, 0, 6.4f});
    target.radius = 0.1f;
    Steps(2);
    EXPECT_TRUE(Rec(shot).contacts.empty());
    pool.Transform().SetLocalScale({10, 1, 1});
    Steps(8);
    ASSERT_EQ(Rec(shot).contacts.size(), 1u);
    EXPECT_EQ(Rec(shot).contacts[0].other, &target);
}

// A handler that reads the shot and takes it out of the world in the middle of the contacts:
// it reads where the step left the shot, and the shot stays there, out of the world.
struct ReadOnContact final : Component {
    std::vector<Vector3> seen;
    void OnTriggerContact(Collider&) override {
        seen.push_back(Transform().Position());
        SceneObject().SetActive(false);
    }
};

TEST_F(PhysicsTest, AShotReadAndDisabledInItsContactHandlerStaysWhereTheStepLeftIt) {
    SceneObject& pool = SceneObject::Create("Pool");
    pool.Transform().SetPosition({0, 0, 1});
    pool.Transform().SetEulerAngles({0, 20, 0});
    SceneObject& shot = SceneObject::Create("Shot");
    shot.Transform().SetParent(&pool.Transform(), false);
    shot.Transform().SetPosition({0, 0, 0});
    auto& rb = shot.AddComponent<Rigidbody>();
    rb.useGravity = false;
    rb.SetVelocity({0, 0, 40});
    auto& s = shot.AddComponent<SphereCollider>();
    s.radius = 0.1f;
    s.isTrigger = true;
    auto& reader = shot.AddComponent<ReadOnContact>();
    auto& first = Trigger<SphereCollider>({0, 0, 4.4f}, "First");
    first.radius = 0.2f;
    auto& second = Trigger<SphereCollider>({0, 0, 4.6f}, "Second");  // met in the same step
    second.radius = 0.2f;
    Steps(10);
    // Six steps of 0.8: the sixth meets both.
    Transform& t = shot.Transform();
    ASSERT_EQ(reader.seen.size(), 1u) << "out of the world after the first contact";
    EXPECT_TRUE(Rec(second).contacts.empty()) << "its later contact is cancelled";
    EXPECT_EQ(reader.seen[0], t.Position());
    EXPECT_NEAR(t.Position().z, 4.8f, 1e-4f);
    EXPECT_FALSE(t.Held());
    Steps(3);
    EXPECT_EQ(reader.seen[0], t.Position()) << "a disabled shot does not move";
}

TEST_F(PhysicsTest, FreeBodyFallsUnderGravityUnlessDisabled) {
    SceneObject& a = SceneObject::Create("Falls");
    a.AddComponent<Rigidbody>();
    SceneObject& b = SceneObject::Create("Floats");
    b.AddComponent<Rigidbody>().useGravity = false;
    Steps(50);
    EXPECT_NEAR(a.Transform().Position().y, -0.5f * 9.81f * 1.0f, 0.15f);
    EXPECT_NEAR(a.GetComponent<Rigidbody>()->Velocity().y, -9.81f, 1e-3f);
    EXPECT_EQ(b.Transform().Position(), Vector3(0));
}

TEST_F(PhysicsTest, SolidBodyComesToRestOnTheGround) {
    SceneObject& ground = SceneObject::Create("Ground");
    ground.AddComponent<BoxCollider>().size = {20, 1, 20};  // top at y = 0.5
    SceneObject& ball = SceneObject::Create("Ball");
    ball.Transform().SetPosition({0, 3, 0});
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    Steps(150);
    EXPECT_NEAR(ball.Transform().Position().y, 1.0f, 0.05f);
    EXPECT_NEAR(ball.GetComponent<Rigidbody>()->Velocity().y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, BodyThatLosesAndRegainsItsShapeKeepsMoving) {
    SceneObject& ground = SceneObject::Create("Ground");
    ground.AddComponent<BoxCollider>().size = {20, 1, 20};
    SceneObject& ball = SceneObject::Create("Ball");
    ball.Transform().SetPosition({0, 3, 0});
    ball.AddComponent<Rigidbody>();
    auto& shape = ball.AddComponent<SphereCollider>();
    Steps(10);
    shape.SetEnabled(false);  // no solid shape left: it falls through the ground
    Steps(40);
    EXPECT_LT(ball.Transform().Position().y, 0.0f);
    ball.Transform().SetPosition({0, 3, 0});
    ball.GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    shape.SetEnabled(true);
    Steps(150);
    EXPECT_NEAR(ball.Transform().Position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsTest, SolidBodyEntersTriggerOnce) {
    SceneObject& zone = SceneObject::Create("Zone");
    zone.Transform().SetPosition({0, -2, 0});
    auto& box = zone.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 1, 4};
    zone.AddComponent<ContactRecorder>();
    SceneObject& ball = SceneObject::Create("Ball");
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    ball.AddComponent<ContactRecorder>();
    Steps(40);
    EXPECT_EQ(Rec(zone).contacts.size(), 1u);
    EXPECT_EQ(Rec(ball).contacts.size(), 1u);
    EXPECT_LT(ball.Transform().Position().y, -2.0f);  // a trigger does not stop it
}

TEST_F(PhysicsTest, RaycastReturnsNearestHitAndHonoursMaskAndTriggers) {
    Layers::SetName(8, "Wall");
    SceneObject& wall = SceneObject::Create("Wall");
    wall.layer = 8;
    wall.Transform().SetPosition({0, 0, 5});
    auto& wallBox = wall.AddComponent<BoxCollider>();
    auto& enemy = Trigger<SphereCollider>({0, 0, 10});
    SceneObject& back = SceneObject::Create("Back");
    back.Transform().SetPosition({0, 0, 20});
    auto& backBox = back.AddComponent<BoxCollider>();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));  // direction need not be unit
    EXPECT_EQ(hit.collider, &wallBox);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    const std::uint32_t noWall = Physics::allLayers & ~(1u << 8);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, noWall));
    EXPECT_EQ(hit.collider, &enemy);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, noWall, TriggerQuery::Ignore));
    EXPECT_EQ(hit.collider, &backBox);

    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, 0u));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -1.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
}

TEST_F(PhysicsTest, AttachedRigidbodyIsFoundOnParents) {
    SceneObject& root = SceneObject::Create("Root");
    auto& rb = root.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    SceneObject& child = SceneObject::Create("Child");
    child.Transform().SetParent(&root.Transform());
    auto& s = child.AddComponent<SphereCollider>();
    EXPECT_EQ(s.AttachedRigidbody(), &rb);
    rb.SetEnabled(false);
    EXPECT_EQ(s.AttachedRigidbody(), nullptr);
}

// Two bodyless triggers overlapping never make a pair; one that gains a body (on itself or
// by moving under one) pairs with the other at once, and loses the pair with the body.
enum class BodyJoin { OwnRigidbody, ParentRigidbody };

class BodyJoinTest : public PhysicsTest, public ::testing::WithParamInterface<BodyJoin> {};

TEST_P(BodyJoinTest, BodylessTriggersPairOnlyWhileOneHasABody) {
    auto& a = Trigger<SphereCollider>({0, 0, 0}, "A");
    auto& b = Trigger<SphereCollider>({0.5f, 0, 0}, "B");
    Steps(3);
    EXPECT_TRUE(Rec(a).contacts.empty());
    EXPECT_TRUE(Rec(b).contacts.empty());

    Rigidbody* body = nullptr;
    if (GetParam() == BodyJoin::OwnRigidbody) {
        body = &b.SceneObject().AddComponent<Rigidbody>();
    } else {
        SceneObject& holder = SceneObject::Create("Holder");
        body = &holder.AddComponent<Rigidbody>();
        b.Transform().SetParent(&holder.Transform());
    }
    body->isKinematic = true;
    Steps(2);
    ASSERT_EQ(Rec(a).contacts.size(), 1u);
    EXPECT_EQ(Rec(a).contacts[0].other, &b);

    body->SetEnabled(false);
    b.Transform().SetPosition({5, 0, 0});  // apart, then together again: no body, no pair
    Steps(2);
    b.Transform().SetPosition({0.5f, 0, 0});
    Steps(2);
    EXPECT_EQ(Rec(a).contacts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, BodyJoinTest,
                         ::testing::Values(BodyJoin::OwnRigidbody, BodyJoin::ParentRigidbody),
                         testsupport::CaseName([](BodyJoin j) {
                             return j == BodyJoin::OwnRigidbody ? "OwnRigidbody" : "ParentRigidbody";
                         }));

// While nothing in the world has a body, walkers without one move without looking for pairs
// (none could be kept). A body that joins later must still meet them: those it overlaps as it
// joins at once, one that walks into it when it arrives, and none after it has left again.
TEST_F(PhysicsTest, WalkersThatMovedWhileNothingHadABodyMeetABodyThatJoinsLater) {
    std::vector<SphereCollider*> walkers;
    for (int i = 0; i < 12; ++i) walkers.push_back(&Trigger<SphereCollider>({2.0f * i, 0, 0}, "Walker"));
    for (int step = 1; step <= 8; ++step) {  // far past their stretched bounds: every step re-inserts
        for (int i = 0; i < 12; ++i) walkers[i]->Transform().SetPosition({2.0f * i, 0, 1.5f * step});
        Steps(1);
    }
    auto& gate = Trigger<BoxCollider>({0, 0, 12.0f}, "Gate");  // over walker 0 (at z = 12)
    gate.size = {1, 1, 1};
    auto& body = gate.SceneObject().AddComponent<Rigidbody>();
    body.isKinematic = true;
    Steps(1);
    ASSERT_EQ(Rec(gate).contacts.size(), 1u);
    EXPECT_EQ(Rec(gate).contacts[0].other, walkers[0]);

    walkers[5]->Transform().SetPosition({0.3f, 0, 12.2f});  // walks into the gate
    Steps(1);
    ASSERT_EQ(Rec(gate).contacts.size(), 2u);
    EXPECT_EQ(Rec(gate).contacts[1].other, walkers[5]);
    EXPECT_EQ(Rec(*walkers[5]).contacts.size(), 1u);

    body.SetEnabled(false);
    walkers[7]->Transform().SetPosition({-0.3f, 0, 12.0f});
    Steps(2);
    EXPECT_EQ(Rec(gate).contacts.size(), 2u);
    body.SetEnabled(true);  // back with a body: walkers 0, 5 and 7 are inside it
    Steps(1);
    ASSERT_EQ(Rec(gate).contacts.size(), 5u);
    std::vector<Collider*> met;
    for (std::size_t i = 2; i < 5; ++i) met.push_back(Rec(gate).contacts[i].other);
    std::sort(met.begin(), met.end());
    std::vector<Collider*> expected{walkers[0], walkers[5], walkers[7]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(met, expected);
}

// A walker moved a little each step keeps broadphase bounds larger than its shape; contacts
// and hits still follow the exact shape.
TEST_F(PhysicsTest, SlowWalkerMeetsExactlyWhenItsShapeArrives) {
    auto& gate = Trigger<BoxCollider>({0, 0, 3.0f}, "Gate");
    gate.size = {4, 4, 0.2f};  // its near face at z = 2.9
    gate.SceneObject().AddComponent<Rigidbody>().isKinematic = true;
    auto& walker = Trigger<SphereCollider>({0, 0, 0}, "Walker");
    walker.radius = 0.5f;
    Steps(1);
    std::int64_t metAt = -1;
    for (int i = 1; i <= 60 && metAt < 0; ++i) {
        walker.Transform().SetPosition({0, 0, 0.05f * i});
        Steps(1);
        if (!Rec(walker).contacts.empty()) metAt = i;
    }
    // The sphere's front reaches z = 2.9 at 0.05 i = 2.4: step 48 touches, 47 does not.
    EXPECT_EQ(metAt, 48);

    // A shot passing just beyond its side (within the stretched bounds) misses it; one
    // through it hits it.
    walker.Transform().SetPosition({0, 0, -3.0f});
    Steps(1);
    SceneObject& wide = Projectile({0.62f, 0, -6.0f});
    SceneObject& through = Projectile({0.3f, 0, -6.0f});
    Steps(10);
    EXPECT_TRUE(Rec(wide).contacts.empty());
    ASSERT_EQ(Rec(through).contacts.size(), 1u);
    EXPECT_EQ(Rec(through).contacts[0].other, &walker);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0.55f, 0, -6.0f}, {0, 0, 1}, hit, 4.0f));
}

}  // namespace

// Scenes author physics components by name; the registrations must survive linking.
TEST(PhysicsTypesTest, ComponentsAreRegisteredWithTheirFields) {
    const std::pair<const char*, std::vector<const char*>> expected[] = {
        {"Rigidbody", {"isKinematic", "useGravity", "mass"}},
        {"SphereCollider", {"isTrigger", "center", "radius"}},
        {"BoxCollider", {"isTrigger", "center", "size"}},
        {"CapsuleCollider", {"isTrigger", "center", "radius", "height"}},
    };
    for (const auto& [name, fields] : expected) {
        const TypeInfo* info = TypeRegistry::Find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_NE(TypeRegistry::CreateComponent(name), nullptr) << name;
        for (const char* field : fields) EXPECT_NE(info->FindField(field), nullptr) << name << "." << field;
    }
}
