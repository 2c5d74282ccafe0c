// Singleton components and objects kept unique by name, on the engine's object model.
#include <gtest/gtest.h>

#include "lite/antipattern/OnlyOneInstanceOfThisObject.h"
#include "lite/antipattern/SingletonComponent.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

using Ombrevale::Lite::AntiPattern::OnlyOneInstanceOfThisObject;
using Ombrevale::Lite::AntiPattern::SingletonComponent;

namespace LiteTest {
// Each test uses its own types: a singleton's state is per type and per process.
class Hub : public SingletonComponent<Hub> {};
// Turns persistence off, so its object stays in the scene it was created in.
class LocalHub : public SingletonComponent<LocalHub> {
protected:
    bool IsPersistent() const override { return false; }
};
// Chooses the strategy in which a surplus instance takes its whole scene object with it, where the
// default used by Hub removes just the component.
class WholeObjectHub : public SingletonComponent<WholeObjectHub> {
protected:
    DestroyStrategy MultipleInstanceDestroyStrategy() const override { return DestroyStrategy::SceneObject; }
};
// Kept apart from Hub because its test ends with Instance returning null after a quit, a state the
// tests on Hub must not meet.
class QuittingHub : public SingletonComponent<QuittingHub> {};
}  // namespace LiteTest

namespace {

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Log::SetConsoleEnabled(false); }
    // Each test gets a fresh engine, while the static state of a singleton type lives on between
    // tests.
    platform::Engine engine;
};

TEST_F(SingletonTest, InstanceMakesANamedPersistentObjectOnceAndAgainAfterItsDestruction) {
    LiteTest::Hub* hub = LiteTest::Hub::Instance();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->SceneObject().name, "<LiteTest::Hub>");
    EXPECT_EQ(hub->SceneObject().Scene(), &engine.Scenes().PersistentScene());
    EXPECT_EQ(LiteTest::Hub::Instance(), hub);

    // The destruction is followed by a frame, so that the object is really gone before Instance is
    // asked for another.
    platform::SceneObject::Destroy(&hub->SceneObject());
    engine.Tick(0.02f);
    LiteTest::Hub* again = LiteTest::Hub::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->SceneObject().Scene(), nullptr);
    // The new object is looked up by name and not compared with the old pointer, since freed
    // memory may be handed out again at the same address.
    EXPECT_EQ(platform::SceneObject::Find("<LiteTest::Hub>"), &again->SceneObject());
}

TEST_F(SingletonTest, ANonPersistentInstanceStaysInItsScene) {
    platform::Scene& level = engine.Scenes().CreateScene("Level");
    platform::SceneObject& o = platform::SceneObject::Create("Local", &level);
    auto& local = o.AddComponent<LiteTest::LocalHub>();
    // Instance returns the component added by hand and does not make a named object of its own.
    EXPECT_EQ(LiteTest::LocalHub::Instance(), &local);
    EXPECT_EQ(o.Scene(), &level);
}

TEST_F(SingletonTest, ASurplusInstanceLosesItsComponentOrItsWholeObject) {
    platform::SceneObject& first = platform::SceneObject::Create("First");
    auto& kept = first.AddComponent<LiteTest::Hub>();
    platform::SceneObject& second = platform::SceneObject::Create("Second");
    second.AddComponent<LiteTest::Hub>();
    platform::SceneObject& third = platform::SceneObject::Create("Third");
    auto& whole = third.AddComponent<LiteTest::WholeObjectHub>();
    platform::SceneObject& fourth = platform::SceneObject::Create("Fourth");
    fourth.AddComponent<LiteTest::WholeObjectHub>();
    // Taken before the frame that removes the surplus, because the plain reference to the fourth
    // object is no longer usable afterwards, while a Ref can still be tested.
    platform::Ref<platform::SceneObject> secondRef(&second), fourthRef(&fourth);
    engine.Tick(0.02f);

    EXPECT_EQ(LiteTest::Hub::Instance(), &kept);
    // The second object must outlive its component; this stops the test before the next line reads
    // from it if it did not.
    ASSERT_TRUE(secondRef);
    EXPECT_EQ(second.GetComponent<LiteTest::Hub>(), nullptr);
    EXPECT_EQ(LiteTest::WholeObjectHub::Instance(), &whole);
    EXPECT_FALSE(fourthRef);
}

TEST_F(SingletonTest, AfterApplicationQuitNoInstanceIsMade) {
    platform::SceneObject::Create("Alive").AddComponent<LiteTest::QuittingHub>();
    engine.Tick(0.02f);
    engine.Quit();
    // Quitting does not drop an instance that exists. It only stops a new one from being made,
    // which shows once this one has been destroyed.
    ASSERT_NE(LiteTest::QuittingHub::Instance(), nullptr);  // the live one is still returned
    platform::SceneObject::Destroy(&LiteTest::QuittingHub::Instance()->SceneObject());
    engine.Tick(0.02f);
    EXPECT_EQ(LiteTest::QuittingHub::Instance(), nullptr);
    EXPECT_EQ(platform::SceneObject::Find("<LiteTest::QuittingHub>"), nullptr);
}

TEST_F(SingletonTest, OnlyTheFirstObjectOfANameIsKeptEvenAfterItIsGone) {
    platform::SceneObject& first = platform::SceneObject::Create("UniqueManager");
    first.AddComponent<OnlyOneInstanceOfThisObject>();
    platform::SceneObject& second = platform::SceneObject::Create("UniqueManager");
    second.AddComponent<OnlyOneInstanceOfThisObject>();
    platform::SceneObject& other = platform::SceneObject::Create("OtherManager");
    other.AddComponent<OnlyOneInstanceOfThisObject>();
    // First and second share a name and other does not, so one frame should remove just the
    // second. The Refs tell which objects survived without touching a destroyed one.
    platform::Ref<platform::SceneObject> firstRef(&first), secondRef(&second), otherRef(&other);
    engine.Tick(0.02f);
    EXPECT_TRUE(firstRef);
    EXPECT_FALSE(secondRef);
    EXPECT_TRUE(otherRef);
    EXPECT_EQ(OnlyOneInstanceOfThisObject::SavedInstances().at("UniqueManager"), &first);

    // Destroying the holder does not free its name: the later object of that name is removed as a
    // surplus, though no other is alive by then.
    platform::SceneObject::Destroy(&first);
    engine.Tick(0.02f);
    platform::SceneObject& later = platform::SceneObject::Create("UniqueManager");
    later.AddComponent<OnlyOneInstanceOfThisObject>();
    platform::Ref<platform::SceneObject> laterRef(&later);
    engine.Tick(0.02f);
    EXPECT_FALSE(laterRef);
    EXPECT_NE(platform::TypeRegistry::Find("OnlyOneInstanceOfThisObject"), nullptr);
}

}  // namespace
