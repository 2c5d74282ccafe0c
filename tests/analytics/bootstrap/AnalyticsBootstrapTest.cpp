/*
 * Runs the analytics bootstrap inside a real engine and boot scene, with a scene loader the tests
 * control. A published load event makes the bootstrap read or create the user id in the
 * "Analytics" store and start the SDKs through the manager if that hasn't happened yet. Once the
 * event's wait has passed, it also lets the load operation activate its scene. The fixture binds
 * the loader and the manager, injects the boot object and ticks one frame; an event published
 * before that frame would find no subscriber. Results are read from the rig's lists, the file and
 * the operation's flag.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "analytics/bootstrap/AnalyticsInitializer.h"
#include "analytics/bootstrap/AnalyticsInitializerWrapper.h"
#include "analytics/bootstrap/AnalyticsMainSceneInstaller.h"
#include "lite/bootstrap/ISceneLoader.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/di/DiContainer.h"
#include "platform/rx/RxScheduler.h"
#include "platform/rx/Subject.h"
#include "tests/analytics/FakeWrappers.h"
#include "tests/support/TempDir.h"

using Ombrevale::Analytics::Bootstrap::AnalyticsInitializer;
using Ombrevale::Analytics::Bootstrap::AnalyticsInitializerWrapper;
using Ombrevale::Lite::Utils::ISceneLoader;
using Ombrevale::Lite::Utils::SceneLoadStarted;

namespace {

const char* const deviceId = "device-1234";
// SHA-256 of "device-1234", computed with another implementation.
const char* const deviceDigest = "989abb8714a73bc273fa52048f23cfab5a5e89866245fb17dd0e452ee3373b51";

// A scene loader whose events the test publishes.
struct FakeSceneLoader final : ISceneLoader {
    platform::rx::Stream<SceneLoadStarted> OnSceneLoadStarted() const override {
        return subject.AsObservable();
    }
    platform::rx::Subject<SceneLoadStarted> subject;
};

class AnalyticsBootstrapTest : public ::testing::Test {
protected:
    // Seconds per tick, so fifty ticks make one second of engine time.
    static constexpr float frameTime = 0.02f;

    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        analytics_test::DrainSharedQueue();
        platform::Application::SetPersistentDataPath(dataDir);
        platform::Application::SetDeviceUniqueIdentifier(deviceId);

        // The boot scene's objects, injected as the boot scene's container would.
        platform::Scene& scene = engine.Scenes().CreateScene("Boot", 0);
        auto& object = platform::SceneObject::Create("AnalyticsBootstrap", &scene);
        // The scene object owns both components; these pointers are valid only as long as it
        // exists.
        initializer = &object.AddComponent<AnalyticsInitializer>();
        wrapper = &object.AddComponent<AnalyticsInitializerWrapper>();
        container = std::make_unique<platform::DiContainer>(nullptr, &scene);
        container->Bind<ISceneLoader>().FromInstance(loader);
        // This shared_ptr points at the manager inside the rig but shares ownership of the rig, so
        // the manager can't outlive the lists and fakes around it and isn't deleted on its own.
        container->Bind<Ombrevale::Analytics::AnalyticsManager>().FromInstance(
            std::shared_ptr<Ombrevale::Analytics::AnalyticsManager>(rig, &rig->manager));
        Ombrevale::Analytics::Bootstrap::AnalyticsMainSceneInstaller().InstallBindings(*container);
        container->InjectGameObject(object);
        engine.Tick(frameTime);  // first frame: the wrapper subscribes
    }
    void TearDown() override { container.reset(); }

    std::shared_ptr<platform::AsyncOperation> Publish(float wait = 1.0f) {
        auto op = std::make_shared<platform::AsyncOperation>();
        // Starts out blocked, so a later true can only come from the bootstrap. The operation is
        // returned because tests read that flag after the event has been handled.
        op->allowSceneActivation = false;
        loader->subject.OnNext(SceneLoadStarted{op, wait});
        return op;
    }
    void RunFor(double seconds) {
        // Adding a half rounds to the nearest whole tick, as the division may land slightly off a
        // whole number: 0.98 seconds gives 49 ticks and 0.02 gives 1.
        for (int i = 0, n = static_cast<int>(seconds / frameTime + 0.5); i < n; ++i) engine.Tick(frameTime);
    }
    nlohmann::json AnalyticsFile() const {
        std::ifstream in(dataDir + "/Analytics");
        return nlohmann::json::parse(in);
    }
    int Count(const std::string& call) const {
        // Matches the whole recorded text, arguments included, so a call with another id or
        // consent value isn't counted.
        return static_cast<int>(std::count(rig->calls->begin(), rig->calls->end(), call));
    }

    // Before the engine: the folder is removed after everything that writes there.
    testsupport::TempDir _folder{"analytics-boot"};
    std::string dataDir = _folder.String();
    platform::Engine engine;
    // GameAnalytics has its keys here, so its calls can be expected; logging stays off.
    std::shared_ptr<analytics_test::ManagerRig> rig =
        std::make_shared<analytics_test::ManagerRig>(analytics_test::MakeSettings(true, false));
    std::shared_ptr<FakeSceneLoader> loader = std::make_shared<FakeSceneLoader>();
    std::unique_ptr<platform::DiContainer> container;
    AnalyticsInitializer* initializer = nullptr;
    AnalyticsInitializerWrapper* wrapper = nullptr;
};

}  // namespace

TEST_F(AnalyticsBootstrapTest, FirstLaunchStoresTheHashedDeviceIdAndInitialisesWithConsent) {
    bool seen = false;
    initializer->Initialized().Subscribe([&](bool v) { seen = v; });
    EXPECT_FALSE(seen);
    rig->manager.OnGameStarted(std::string("1"));  // before the bootstrap: queued

    Publish();
    EXPECT_EQ(AnalyticsFile()["userId"], std::string("\"") + deviceDigest + "\"");
    EXPECT_EQ(Count(std::string("ga.Initialize(") + deviceDigest + ")"), 1);
    EXPECT_EQ(Count("tenjin.Initialize(true)"), 1);
    EXPECT_TRUE(seen);
    // The level start reported before the bootstrap was held back and comes out once, after
    // initialisation has opened the gate.
    EXPECT_EQ(rig->published, (std::vector<std::string>{"started(1)"}));
}

TEST_F(AnalyticsBootstrapTest, TheSceneMayActivateOneSecondAfterTheEventAndNotBefore) {
    auto op = Publish(1.0f);
    // 49 of the 50 ticks in the one-second wait; the next call adds the fiftieth, on which the
    // scene may activate.
    RunFor(0.98);
    EXPECT_FALSE(op->allowSceneActivation);
    RunFor(0.02);
    EXPECT_TRUE(op->allowSceneActivation);
}

TEST_F(AnalyticsBootstrapTest, ASecondEventRereadsTheIdButDoesNotInitialiseAgain) {
    Publish();
    RunFor(1.0);
    // Another id on disk: the next event reads it back and writes it unchanged.
    std::ofstream(dataDir + "/Analytics", std::ios::trunc) << R"({"userId":"\"stored-id\""})";
    auto second = Publish();
    EXPECT_EQ(AnalyticsFile()["userId"], "\"stored-id\"");
    // The SDKs keep the id they were started with, although the store now holds another one.
    EXPECT_EQ(Count(std::string("ga.Initialize(") + deviceDigest + ")"), 1);
    EXPECT_EQ(Count("ga.Initialize(stored-id)"), 0);
    // The second event still gets a full wait of its own: initialisation happens once, but each
    // load is held back and released separately.
    EXPECT_FALSE(second->allowSceneActivation);
    RunFor(1.0);
    EXPECT_TRUE(second->allowSceneActivation);
}

TEST_F(AnalyticsBootstrapTest, AnEarlierInitialisationKeepsItsArguments) {
    // Initialises before the load event arrives. The first call decides, so the true consent that
    // the bootstrap passes later has no effect.
    initializer->InitializeSDKs(false, "early-id");
    Publish();
    // Without consent GameAnalytics stays uninitialised; the bootstrap's consent changes nothing.
    EXPECT_EQ(Count("tenjin.Initialize(false)"), 1);
    EXPECT_EQ(Count("tenjin.Initialize(true)"), 0);
    EXPECT_EQ(Count(std::string("ga.Initialize(") + deviceDigest + ")"), 0);
    // The id is still made and stored.
    EXPECT_EQ(AnalyticsFile()["userId"], std::string("\"") + deviceDigest + "\"");
}

TEST_F(AnalyticsBootstrapTest, AnEventWithoutALoadOperationInitialisesButStartsNoTimer) {
    loader->subject.OnNext(SceneLoadStarted{nullptr, 1.0f});
    EXPECT_TRUE(initializer->IsInitialized());
    EXPECT_EQ(engine.Service<platform::rx::RxScheduler>().PendingTimerCount(), 0u);
    // Runs well past the one-second wait, so that a late use of the null operation would show up
    // here.
    RunFor(2.0);
}

TEST_F(AnalyticsBootstrapTest, DestroyingTheBootstrapObjectCancelsTheTimerAndLaterEvents) {
    auto op = Publish();
    // The wrapper is destroyed along with its object, so the pointer must not be used after this
    // line.
    platform::SceneObject::Destroy(&wrapper->SceneObject());
    RunFor(2.0);
    // The test shares ownership of the operation, so it can still be read. The flag is still false
    // after twice the wait, which shows that the timer was cancelled and didn't simply run out.
    EXPECT_FALSE(op->allowSceneActivation);
    EXPECT_EQ(engine.Service<platform::rx::RxScheduler>().PendingTimerCount(), 0u);
    auto later = Publish();  // nothing left to answer it
    RunFor(2.0);
    EXPECT_FALSE(later->allowSceneActivation);
}
