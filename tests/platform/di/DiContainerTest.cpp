/*
 * Binds small local types in dependency containers, resolves them and checks instance identity,
 * error text and log output. A scene container is given a pointer to a project container; a lookup
 * that misses in the child goes on to the parent, but a parent never looks into its child. Each
 * class with constructor dependencies lists them in its Inject alias, in the order of the
 * constructor's parameters. A failed Resolve throws ResolveError, while a bad binding is only
 * logged, so the tests read the captured log as well as the returned pointers.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/di/DiContainer.h"

namespace {

struct Settings {
    int level = 3;
};
struct IWrapper {
    virtual ~IWrapper() = default;
    virtual int Id() const = 0;
};
struct WrapperA final : IWrapper {
    int Id() const override { return 1; }
};
// Returns a different id from WrapperA, so a test can tell through IWrapper alone which binding
// was used.
struct WrapperB final : IWrapper {
    int Id() const override { return 2; }
};
// The virtual destructor makes this type polymorphic, which the dynamic_cast in the first test
// needs to find the class behind the interface.
struct IBroker {
    virtual ~IBroker() = default;
};
struct Broker final : IBroker {};
struct Clock {};

// Five dependencies, an interface among them, bound in two containers.
struct Manager {
    using Inject = platform::Deps<Settings, IWrapper, IBroker, Clock, WrapperB>;
    // The parameters follow the order of the Inject list; a change to one needs the same change in
    // the other.
    Manager(std::shared_ptr<Settings> s, std::shared_ptr<IWrapper> w, std::shared_ptr<IBroker> b,
            std::shared_ptr<Clock> c, std::shared_ptr<WrapperB> wb)
        : settings(std::move(s)),
          wrapper(std::move(w)),
          broker(std::move(b)),
          clock(std::move(c)),
          wrapperB(std::move(wb)) {}
    std::shared_ptr<Settings> settings;
    std::shared_ptr<IWrapper> wrapper;
    std::shared_ptr<IBroker> broker;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<WrapperB> wrapperB;
};

struct NeedsClock {
    using Inject = platform::Deps<Clock>;
    explicit NeedsClock(std::shared_ptr<Clock> c) : clock(std::move(c)) {}
    std::shared_ptr<Clock> clock;
};

// Declared ahead because LoopOther names Loop before its definition. A shared_ptr parameter
// accepts an incomplete type.
struct Loop;
struct LoopOther {
    using Inject = platform::Deps<Loop>;
    explicit LoopOther(std::shared_ptr<Loop>) {}
};
struct Loop {
    using Inject = platform::Deps<LoopOther>;
    explicit Loop(std::shared_ptr<LoopOther>) {}
};

struct ILoader {
    virtual ~ILoader() = default;
};
// ILoader is the second base, so its address inside a Loader can differ from the Loader's own
// address.
class Loader final : public platform::Component, public ILoader {};

class DiContainerTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Log::SetConsoleEnabled(false); }
    platform::Engine engine;
    platform::LogCapture log;
};

TEST_F(DiContainerTest, BuildsAClassWithFiveDependenciesFromTheContainerChain) {
    platform::DiContainer project;
    auto settings = std::make_shared<Settings>();
    project.Bind<Settings>().FromInstance(settings);
    project.Bind<IBroker>().To<Broker>().AsSingle();
    project.Bind<Clock>().AsSingle();

    // Declared after project and so destroyed first, which keeps the parent pointer valid for the
    // whole life of the child.
    platform::DiContainer scene(&project);
    scene.Bind<IWrapper>().To<WrapperA>().AsSingle();
    scene.Bind<WrapperB>().AsSingle();
    // Manager is bound here and not in project, because its IWrapper and WrapperB exist only in
    // this container.
    scene.Bind<Manager>().AsSingle();

    auto manager = scene.Resolve<Manager>();
    ASSERT_NE(manager, nullptr);
    // The very object handed to FromInstance comes back, not a copy of it.
    EXPECT_EQ(manager->settings, settings);
    EXPECT_EQ(manager->wrapper->Id(), 1);
    EXPECT_NE(dynamic_cast<Broker*>(manager->broker.get()), nullptr);
    // The Clock that reached Manager through the scene is the project's single instance, so the
    // fallback to the parent makes no second one.
    EXPECT_EQ(manager->clock, project.Resolve<Clock>());
    EXPECT_EQ(manager->wrapperB, scene.Resolve<WrapperB>());
    // One instance per binding, made once.
    EXPECT_EQ(scene.Resolve<Manager>(), manager);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DiContainerTest, MissingBindingsNameTheType) {
    platform::DiContainer project;
    platform::DiContainer scene(&project);
    try {
        scene.Resolve<IWrapper>();
        // FAIL returns from the test at once, so reaching this line ends it when Resolve does not
        // throw.
        FAIL() << "expected a ResolveError";
    } catch (const platform::ResolveError& e) {
        // The expected text holds the full type name, so moving these types out of the anonymous
        // namespace changes the message.
        EXPECT_STREQ(e.what(),
                     "No binding for '(anonymous namespace)::IWrapper' in the container or its parents");
    }
    // A dependency missing while building names both types.
    scene.Bind<NeedsClock>().AsSingle();
    try {
        scene.Resolve<NeedsClock>();
        FAIL() << "expected a ResolveError";
    } catch (const platform::ResolveError& e) {
        EXPECT_STREQ(e.what(),
                     "No binding for '(anonymous namespace)::Clock' in the container or its parents "
                     "(needed by '(anonymous namespace)::NeedsClock')");
    }
    // TryResolve answers a missing binding with null where Resolve throws.
    EXPECT_EQ(scene.TryResolve<IWrapper>(), nullptr);
    // The failed build left nothing behind: binding the dependency later lets it build.
    project.Bind<Clock>().AsSingle();
    EXPECT_EQ(scene.Resolve<NeedsClock>()->clock, project.Resolve<Clock>());
}

// A binding is built from the container that holds it. NeedsClock lives in project, so its Clock
// is looked up there, and the Clock bound in scene does not help even though the request starts at
// scene.
TEST_F(DiContainerTest, ParentBindingsDoNotSeeChildBindings) {
    platform::DiContainer project;
    project.Bind<NeedsClock>().AsSingle();
    platform::DiContainer scene(&project);
    scene.Bind<Clock>().AsSingle();
    EXPECT_THROW(scene.Resolve<NeedsClock>(), platform::ResolveError);
}

// Building Loop asks for LoopOther, which asks for Loop again while the first is unfinished. The
// error names Loop, the type that was re-entered, and without that check the two would recurse
// without end.
TEST_F(DiContainerTest, CyclesAreReportedNotRecursedInto) {
    platform::DiContainer c;
    c.Bind<Loop>().AsSingle();
    c.Bind<LoopOther>().AsSingle();
    try {
        c.Resolve<Loop>();
        FAIL() << "expected a ResolveError";
    } catch (const platform::ResolveError& e) {
        EXPECT_STREQ(
            e.what(),
            "Circular dependency: '(anonymous namespace)::Loop' needs itself while it is being built");
    }
}

TEST_F(DiContainerTest, SecondBindingOfATypeIsIgnoredAndLogged) {
    platform::DiContainer c;
    c.Bind<IWrapper>().To<WrapperA>().AsSingle();
    c.Bind<IWrapper>().To<WrapperB>().AsSingle();
    // Id 1 comes from WrapperA, so the first binding stays in force and the second does not
    // replace it.
    EXPECT_EQ(c.Resolve<IWrapper>()->Id(), 1);
    EXPECT_TRUE(log.Contains(
        "'(anonymous namespace)::IWrapper' is already bound in this container; the later binding is ignored",
        platform::LogLevel::Error));
}

TEST_F(DiContainerTest, IncompleteAndNullBindingsBindNothing) {
    platform::DiContainer c;
    { auto unfinished = c.Bind<Clock>(); }
    // A null instance is refused when it is bound, so the type stays unbound instead of resolving
    // to null later.
    c.Bind<Settings>().FromInstance(nullptr);
    EXPECT_FALSE(c.HasBinding<Clock>());
    EXPECT_FALSE(c.HasBinding<Settings>());
    // One log line for the unfinished binding, whose builder ends with its braces, and one for the
    // null instance.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(DiContainerTest, FindsAComponentOnAnInactiveObjectOfItsScene) {
    platform::Scene& other = engine.Scenes().CreateScene("Other");
    platform::Scene& mine = engine.Scenes().CreateScene("Mine");
    // A loader in a different scene. It must not be found, which shows that the search stays
    // within the scene given to the container.
    platform::SceneObject::Create("Decoy", &other).AddComponent<Loader>();
    platform::SceneObject& parent = platform::SceneObject::Create("Boot", &mine);
    platform::SceneObject& holder = platform::SceneObject::Create("Loader", &mine);
    holder.Transform().SetParent(&parent.Transform());
    Loader& loader = holder.AddComponent<Loader>();
    parent.SetActive(false);

    // No parent container here; the second argument names the scene whose objects are searched.
    platform::DiContainer container(nullptr, &mine);
    container.Bind<ILoader>().To<Loader>().FromComponentInHierarchy();
    // The cast turns the Loader address into that of its ILoader part, which is what the container
    // hands out.
    EXPECT_EQ(container.Resolve<ILoader>().get(), static_cast<ILoader*>(&loader));

    // Once that component is gone the binding looks again, and reports when nothing is left.
    platform::SceneObject::Destroy(&holder);
    // The tick lets the destruction take effect before the binding looks again.
    engine.Tick(0.02f);
    try {
        container.Resolve<ILoader>();
        FAIL() << "expected a ResolveError";
    } catch (const platform::ResolveError& e) {
        // Both types are named: the concrete one that was searched for and the interface that was
        // asked for.
        EXPECT_STREQ(
            e.what(),
            "No component of type '(anonymous namespace)::Loader' in the scene hierarchy (inactive objects "
            "included) for '(anonymous namespace)::ILoader'");
    }
}

TEST_F(DiContainerTest, FromMethodRunsOnce) {
    platform::DiContainer c;
    int calls = 0;
    c.Bind<IWrapper>().FromMethod([&calls](platform::DiContainer&) {
        ++calls;
        return std::make_shared<WrapperB>();
    });
    // Both calls return the same object although AsSingle is not written, so the method's result
    // is kept after the first call.
    EXPECT_EQ(c.Resolve<IWrapper>(), c.Resolve<IWrapper>());
    EXPECT_EQ(calls, 1);
}

}  // namespace
