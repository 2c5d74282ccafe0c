// The service wrappers over the SDK stand-ins, the installer's bindings, and the whole path
// from the manager to the outbox.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "analytics/AnalyticsManager.h"
#include "game/analytics/AnalyticsInstaller.h"
#include "game/analytics/AppsflyerWrapper.h"
#include "game/analytics/FacebookWrapper.h"
#include "game/analytics/GameAnalyticsWrapper.h"
#include "game/analytics/TenjinWrapper.h"
#include "lite/utils/SaveSystemJson.h"
#include "platform/assets/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/di/DiContainer.h"
#include "platform/di/InstallerRegistry.h"
#include "platform/sdk/Facebook.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/sdk/GameAnalyticsComponent.h"
#include "platform/sdk/Outbox.h"
#include "tests/platform/sdk/SdkFixture.h"

using namespace Ombrevale::Analytics;

namespace {

// The helpers here work on the engine, the log capture and the stored rows that SdkFixture
// supplies, so each test starts a wrapper, ticks the engine where the SDK finishes its work on a
// later frame, and then reads the rows.
class WrapperTest : public SdkFixture {
protected:
    // Walks all loaded scenes and leaves out an object that has already been asked to go, so a
    // duplicate on its way out does not count as a second one.
    int ObjectsNamed(const std::string& name) {
        int n = 0;
        for (platform::Scene* s : engine.Scenes().LoadedScenes())
            for (const auto& o : s->Objects())
                if (o->name == name && !o->DestroyRequested()) ++n;
        return n;
    }
    // Without an app id the client token is still set, so the missing-id case differs from the
    // working one in that one value.
    std::shared_ptr<AnalyticsSettings> Settings(std::optional<std::string> appId, bool logging) {
        auto s = std::make_shared<AnalyticsSettings>();
        s->SetFacebook(std::move(appId), std::string("token-secret-1"));
        s->SetLoggingEnabled(logging);
        return s;
    }
};

TEST_F(WrapperTest, GameAnalyticsReusesAnExistingSdkObjectUnderItsName) {
    // Created under another name, so that the rename by the wrapper can be seen.
    auto& existing = platform::SceneObject::Create("Analytics Driver");
    existing.AddComponent<platform::sdk::GameAnalyticsComponent>();

    GameAnalyticsWrapper wrapper;
    wrapper.Initialize("user-9");
    engine.Tick(0.02f);

    EXPECT_EQ(existing.name, "GameAnalytics");
    EXPECT_EQ(ObjectsNamed("GameAnalytics"), 1);
    // The same component, not merely one with the right name: a second SDK object beside the first
    // would split the session.
    EXPECT_EQ(platform::sdk::GameAnalyticsComponent::FindActive(),
              existing.GetComponent<platform::sdk::GameAnalyticsComponent>());
    EXPECT_TRUE(platform::sdk::GameAnalytics::IsInitialized());
}

TEST_F(WrapperTest, TheSdkObjectOutlivesTheBootSceneAndEndsTheSessionAtQuit) {
    // The reader stands in for scene files: index 0 becomes "Boot" and the other index "Main".
    engine.Scenes().SetSceneReader(
        [](int index, platform::Scene& scene) {
            scene.name = index == 0 ? "Boot" : "Main";
            return true;
        },
        2);
    // The boot scene is up before Initialize, so that its unloading later puts the survival of the
    // SDK object to the test.
    engine.Scenes().LoadScene(0);
    engine.Tick(0.02f);
    GameAnalyticsWrapper wrapper;
    wrapper.Initialize("user-9");
    engine.Tick(0.02f);

    engine.Scenes().LoadScene(1);  // single: the boot scene unloads
    engine.Tick(0.02f);
    engine.Tick(0.02f);
    // A surviving object would prove little while the scene it started in was still loaded.
    ASSERT_EQ(engine.Scenes().GetSceneByBuildIndex(0), nullptr) << "the boot scene is gone";
    auto* sdk = platform::sdk::GameAnalyticsComponent::FindActive();
    ASSERT_NE(sdk, nullptr);
    EXPECT_TRUE(sdk->IsLive());
    EXPECT_EQ(sdk->SceneObject().name, "GameAnalytics");
    EXPECT_EQ(sdk->SceneObject().Scene(), &engine.Scenes().PersistentScene());

    wrapper.SendDesignEvent(std::string("after_boot"), std::nullopt);
    engine.Quit();  // the SDK's component ends the session
    // Reads the whole outbox after the quit. The user row written for "user-9" counts here, so one
    // design event gives three rows: user, event, session end. The row count in the event order
    // test below has no user row in it.
    const auto rows = platform::sdk::Outbox(platform::sdk::Outbox::DefaultPath()).ReadAll();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].category, "user");
    EXPECT_EQ(rows[1].eventId, "after_boot");
    EXPECT_EQ(rows[2].category, "session_end");
}

TEST_F(WrapperTest, GameAnalyticsMakesTheSdkObjectWhenThereIsNoneActive) {
    auto& inactive = platform::SceneObject::Create("Parked");
    inactive.AddComponent<platform::sdk::GameAnalyticsComponent>();
    // The component exists but its object is off, so the search for an active one must pass it
    // over and the wrapper has to make its own.
    inactive.SetActive(false);

    GameAnalyticsWrapper wrapper;
    wrapper.Initialize("user-9");

    // The parked object is neither renamed nor adopted.
    EXPECT_EQ(inactive.name, "Parked");
    EXPECT_EQ(ObjectsNamed("GameAnalytics"), 1);
    auto* found = platform::sdk::GameAnalyticsComponent::FindActive();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->SceneObject().name, "GameAnalytics");
    EXPECT_TRUE(found->IsLive());
}

TEST_F(WrapperTest, GameAnalyticsEventsReachTheOutboxInOrderWithTheCustomId) {
    GameAnalyticsWrapper wrapper;
    wrapper.SendProgressEvent(GAProgression::Start, "3", std::nullopt);  // before Initialize: kept
    wrapper.Initialize("user-9");
    wrapper.SendProgressEvent(GAProgression::Fail, "3", std::nullopt);
    wrapper.SendProgressEvent(GAProgression::Complete, "4", 12);
    wrapper.SendDesignEvent(std::string("coins"), 300.0f);
    wrapper.SendDesignEvent(std::nullopt, std::nullopt);  // refused by the SDK, logged

    const auto rows = Stored();
    // Five sends, one of them without a name, leave four rows. The size is asserted because the
    // checks below index into the rows.
    ASSERT_EQ(rows.size(), 4u);
    // The id joins the progression and the level with a colon. The event sent before Initialize
    // comes first, so the kept events go out ahead of later ones.
    EXPECT_EQ(rows[0].eventId, "Start:3");
    EXPECT_EQ(rows[1].eventId, "Fail:3");
    EXPECT_EQ(rows[1].score, std::nullopt);  // no score is not a zero score
    EXPECT_EQ(rows[2].eventId, "Complete:4");
    EXPECT_EQ(rows[2].score, 12);
    EXPECT_EQ(rows[3].eventId, "coins");
    // 300 has an exact float and double form, so a plain comparison holds after the widening.
    EXPECT_EQ(rows[3].value, 300.0);
    // This includes the Start event that was sent before the id was known.
    for (const auto& r : rows) EXPECT_EQ(r.userId, "user-9");
    EXPECT_TRUE(log.Contains("GameAnalytics: design event without a name is not recorded"));
}

TEST_F(WrapperTest, FacebookActivatesOnceStartedAndAtOnceWhenAlreadyUp) {
    FacebookWrapper wrapper(Settings(std::string("100000000000001"), true));
    wrapper.Initialize();
    // Initialize only begins the SDK's start. The activation waits for the callback, which comes
    // with the next tick.
    EXPECT_TRUE(Stored().empty());
    engine.Tick(0.02f);
    ASSERT_EQ(Stored().size(), 1u);

    // Already up: one activation, no second start.
    FacebookWrapper again(Settings(std::string("100000000000001"), true));
    again.Initialize();
    // This frame gives a mistaken second start the chance to show itself, as an extra row or a log
    // line.
    engine.Tick(0.02f);
    const auto rows = Stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].category, "activate_app");
    EXPECT_FALSE(log.Contains("Facebook: Init called again; ignored"));
    EXPECT_FALSE(log.Contains("OMBREVALE ANALYTICS: Failed to Initialize the Facebook SDK"));
}

TEST_F(WrapperTest, FacebookWithoutAnAppIdWarnsOnlyWithLoggingAndNeverRetries) {
    for (const bool logging : {true, false}) {
        platform::Engine fresh;  // a new SDK state
        log.Clear();
        FacebookWrapper wrapper(Settings(std::nullopt, logging));
        wrapper.Initialize();
        fresh.Tick(0.02f);
        // A second frame, in which a retry would log again and raise the count to 2.
        fresh.Tick(0.02f);
        // With logging on the failure is reported once; with it off the wrapper stays silent,
        // though the SDK is just as unstarted.
        EXPECT_EQ(log.Count("OMBREVALE ANALYTICS: Failed to Initialize the Facebook SDK"), logging ? 1 : 0);
        if (logging) {
            EXPECT_TRUE(log.Contains("OMBREVALE ANALYTICS: Failed to Initialize the Facebook SDK",
                                     platform::LogLevel::Warning));
        }
        EXPECT_FALSE(platform::sdk::Facebook::IsInitialized());
        EXPECT_TRUE(Stored().empty());
    }
}

TEST_F(WrapperTest, AWrapperGoneBeforeTheSdkFinishesIsNotCalled) {
    {
        // The inner block destroys the wrapper while the start is still pending, so the completion
        // in the tick below finds its receiver gone.
        FacebookWrapper wrapper(Settings(std::string("1"), true));
        wrapper.Initialize();
    }
    engine.Tick(0.02f);
    EXPECT_TRUE(platform::sdk::Facebook::IsInitialized());
    // The SDK came up all the same; only the activation, which was the wrapper's part, is absent.
    EXPECT_TRUE(Stored().empty());
}

// The installer over the shipped settings asset, with the game's save store bound.
class InstalledAnalyticsTest : public WrapperTest {
protected:
    void SetUp() override {
        WrapperTest::SetUp();
        // Kept before the path is replaced, so that TearDown can put it back for the tests that
        // follow.
        _previousAssets = platform::Application::AssetsPath();
        platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
        // The resource cache and the settings instance outlive a single test. Both are dropped
        // once the new path is set, so the settings load from the shipped assets and not from what
        // an earlier test left.
        platform::Resources::ClearCache();
        AnalyticsSettings::ResetInstance();
        container.Bind<Ombrevale::Lite::Utils::ISaveSystem>().FromInstance(
            std::make_shared<Ombrevale::Lite::Utils::SaveSystemJson>("SaveData"));
        // The installer is looked up by its name. A failed assert here ends SetUp and GoogleTest
        // skips the test body, so a missing registration is reported as such and not as a failed
        // resolve.
        ASSERT_TRUE(platform::InstallerRegistry::Contains("AnalyticsInstaller"));
        platform::InstallerRegistry::Install({"AnalyticsInstaller"}, container);
    }
    // The path goes back first and the caches are dropped after it, so nothing loaded from the
    // shipped folder reaches the next test.
    void TearDown() override {
        platform::Application::SetAssetsPath(_previousAssets);
        platform::Resources::ClearCache();
        AnalyticsSettings::ResetInstance();
        WrapperTest::TearDown();
    }
    // A member of the derived fixture, so the container and the services it holds are destroyed
    // before the members of the base fixtures.
    platform::DiContainer container;
    std::string _previousAssets;
};

TEST_F(InstalledAnalyticsTest, BindsOneOfEachAroundTheSettingsInstance) {
    EXPECT_EQ(container.Resolve<AnalyticsSettings>().get(), AnalyticsSettings::Instance().get());
    auto manager = container.Resolve<AnalyticsManager>();
    // Two resolves give one manager, so its state is shared by everyone who asks for it.
    EXPECT_EQ(manager.get(), container.Resolve<AnalyticsManager>().get());
    EXPECT_EQ(manager->Providers().size(), 4u);
    // The casts check the concrete class behind each interface, which a non-null resolve alone
    // would not show.
    EXPECT_NE(dynamic_cast<GameAnalyticsWrapper*>(container.Resolve<IGameAnalyticsWrapper>().get()), nullptr);
    EXPECT_NE(dynamic_cast<FacebookWrapper*>(container.Resolve<IFacebookWrapper>().get()), nullptr);
    EXPECT_NE(dynamic_cast<TenjinWrapper*>(container.Resolve<ITenjinWrapper>().get()), nullptr);
    EXPECT_NE(dynamic_cast<AppsflyerWrapper*>(container.Resolve<IAppsflyerWrapper>().get()), nullptr);
    EXPECT_EQ(container.Resolve<IFacebookWrapper>().get(), container.Resolve<IFacebookWrapper>().get());
}

TEST_F(InstalledAnalyticsTest, QueuedGameEventsEndInTheOutboxAndNoKeyIsLogged) {
    auto manager = container.Resolve<AnalyticsManager>();
    manager->GiveConsent();  // a clean shared queue
    // With consent withdrawn the three events below are held, to be sent when Initialize runs.
    manager->WithdrawConsent();
    manager->OnGameStarted("1");
    manager->OnGameFailed("1");
    manager->OnGameStarted("1");

    manager->Initialize(true, "hashed-user");
    // Sent after Initialize, so it follows the three held events. The score loses its fraction:
    // 42.9 is stored as 42.
    manager->OnGameCompleted(42.9f, "1");
    engine.Tick(0.02f);  // the Facebook start completes

    const auto rows = Stored();
    std::vector<std::string> ids;
    for (const auto& r : rows) ids.push_back(r.service + "/" + r.eventId);
    // The Facebook row comes last although its start began in Initialize, because the activation
    // waits for the tick, after the completed event was stored.
    EXPECT_EQ(ids, (std::vector<std::string>{"gameanalytics/Start:1", "gameanalytics/Fail:1",
                                             "gameanalytics/Start:1", "gameanalytics/Complete:1",
                                             "facebook/fb_mobile_activate_app"}));
    // Only the first four rows, those of GameAnalytics, are checked for the user id; the fifth is
    // Facebook's.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rows[i].userId, "hashed-user");
    EXPECT_EQ(rows[3].score, 42);
    EXPECT_EQ(ObjectsNamed("GameAnalytics"), 1);

    EXPECT_TRUE(log.Contains("OMBREVALE ANALYTICS: Tracking pending events: 3"));
    const auto settings = AnalyticsSettings::Instance();
    // The shipped settings must hold all four values, since each optional is read without a check.
    const std::vector<std::string> secrets{*settings->GetGameKey(platform::RuntimePlatform::Android),
                                           *settings->GetSecretKey(platform::RuntimePlatform::Android),
                                           *settings->FacebookAppId(), *settings->FacebookClientToken()};
    // On an empty log the search below would pass without having looked at anything.
    ASSERT_FALSE(log.Lines().empty());
    for (const auto& l : log.Lines())
        for (const auto& secret : secrets) EXPECT_EQ(l.text.find(secret), std::string::npos) << l.text;
}

}  // namespace
