/*
 * Presses the debug panel's options through their registry and checks what reaches the analytics
 * manager, the save file and the log. SROptions holds one current instance, which OnStartup
 * creates and lists in OptionRegistry and Shutdown takes away. Its actions need a manager and a
 * save store, which the boot component hands over; a store can also be found through the
 * ServiceLocator. All of these are shared by the whole process, so the fixture clears the options
 * and the registry before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "game/debug/SROptions.h"
#include "game/debug/SROptionsDependencies.h"
#include "lite/antipattern/ServiceLocator.h"
#include "lite/utils/BuildNumberContainer.h"
#include "lite/utils/SaveSystemJson.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeName.h"
#include "platform/debugpanel/OptionRegistry.h"
#include "tests/support/QuietAnalytics.h"
#include "tests/support/TempDir.h"

using Ombrevale::Analytics::AnalyticsManager;
using Ombrevale::Lite::Utils::ISaveSystem;
using Ombrevale::Lite::Utils::SaveSystemJson;
using platform::LogLevel;
using platform::debugpanel::OptionRegistry;
using testsupport::QuietAppsflyer;
using testsupport::QuietFacebook;
using testsupport::QuietGameAnalytics;
using testsupport::QuietTenjin;

namespace {

class DebugOptions : public ::testing::Test {
protected:
    // The members are built by now, so the engine exists. The paths are set before the build
    // number container is reset, so its next use looks into the fixtures folder and finds no
    // asset.
    DebugOptions() {
        platform::Log::SetConsoleEnabled(false);
        platform::Application::SetPersistentDataPath(dataDir.string());
        platform::Application::SetAssetsPath(GROWER_FIXTURES_DIR "/game");  // no build number asset there
        Ombrevale::Lite::Utils::BuildNumberContainer::ResetInstance();
        OptionRegistry::Instance().Clear();
        SROptions::Shutdown();
    }
    // Runs before the members are destroyed, so the options let go of their manager and store
    // while the engine still exists.
    ~DebugOptions() override {
        SROptions::Shutdown();
        OptionRegistry::Instance().Clear();
    }

    std::shared_ptr<AnalyticsManager> MakeManager() {
        auto settings = std::make_shared<Ombrevale::Analytics::AnalyticsSettings>();
        auto manager = std::make_shared<AnalyticsManager>(
            settings, std::make_shared<QuietGameAnalytics>(), std::make_shared<QuietFacebook>(),
            std::make_shared<QuietTenjin>(), std::make_shared<QuietAppsflyer>());
        manager->Initialize(true, "tester");
        return manager;
    }

    // The boot scene's component, injected the way the container does it (through its
    // declared injection points) with whatever of the two is given.
    static SROptionsDependencies& MakeBootComponent(std::shared_ptr<AnalyticsManager> manager,
                                                    std::shared_ptr<ISaveSystem> store) {
        platform::SceneObject& boot = platform::SceneObject::Create("Debug Options");
        // The object stays off while the component is added and filled, so the component does not
        // wake before its dependencies are in place. Switching it on below is what makes it hand
        // them over.
        boot.SetActive(false);
        auto& deps = boot.AddComponent<SROptionsDependencies>();
        for (const auto& inject : platform::TypeRegistry::Of<SROptionsDependencies>()->injects)
            inject.apply(&deps,
                         [&](const std::type_index& type, const std::string&) -> std::shared_ptr<void> {
                             // The result travels as a void pointer, so it has to be made from
                             // exactly the type asked for. The store is passed as ISaveSystem for
                             // that reason: the address of a derived SaveSystemJson need not be
                             // the same.
                             if (type == std::type_index(typeid(AnalyticsManager))) return manager;
                             if (type == std::type_index(typeid(ISaveSystem))) return store;
                             return nullptr;
                         });
        boot.SetActive(true);
        return deps;
    }

    // Reads the file from disk on each call, so it shows what was really written and not the
    // store's memory. A missing or broken file makes the parse throw, which fails the test.
    nlohmann::json SaveFile() const {
        std::ifstream in(dataDir / "SaveData");
        return nlohmann::json::parse(in);
    }

    testsupport::TempDir _folder{"grower-debug"};  // outlives the engine
    // Initialised from the folder above it, so the order of these two members matters.
    const std::filesystem::path dataDir = _folder.Path();
    platform::Engine engine;
};

}  // namespace

TEST_F(DebugOptions, PanelListsTwoCategoriesInOrderAndBuildNumberZeroWithoutTheAsset) {
    SROptions::OnStartup();
    ASSERT_NE(SROptions::Current(), nullptr);
    // Opened before the listing, because listing reads the build number and so creates the missing
    // container, which is logged. The second read below finds the container and adds no line,
    // hence a count of 1.
    platform::LogCapture log;
    const std::string version = platform::Application::Version();
    EXPECT_EQ(OptionRegistry::Instance().ListLines(),
              (std::vector<std::string>{"Framework Lite Utils | VersionNumber | " + version,
                                        "Framework Lite Utils | BuildNumber | 0",
                                        "Framework Lite Utils | RemoveAllSavedData | (action)",
                                        "Analytics Utils | SendGameStartEvent | (action)",
                                        "Analytics Utils | SendGameCompletedEvent | (action)",
                                        "Analytics Utils | SendGameFailedEvent | (action)",
                                        "Analytics Utils | SendCustomEvent | (action)",
                                        "Analytics Utils | SendCustomEventWithValue | (action)"}));
    EXPECT_EQ(SROptions::Current()->BuildNumber(), 0);
    EXPECT_EQ(log.Count("OMBREVALE LITE: There's no build number container. Creating a new one."), 1);

    SROptions* first = SROptions::Current();
    SROptions::OnStartup();  // a second start replaces the first instead of listing it twice
    // The old pointer is compared but not followed, since its object has been replaced.
    EXPECT_NE(SROptions::Current(), first);
    // Two values and six actions; a start that added to the old list would give 16.
    EXPECT_EQ(OptionRegistry::Instance().ListLines().size(), 8u);
}

TEST_F(DebugOptions, StartupRunsOnceAfterTheFirstSceneLoads) {
    // Only arranges the start. There are no options until the first scene has loaded.
    SROptions::RunOnStartupAfterFirstScene(engine);
    engine.Scenes().SetSceneReader([](int, platform::Scene&) { return true; }, 2);
    EXPECT_EQ(SROptions::Current(), nullptr);
    engine.Scenes().LoadScene(0);
    engine.Tick(0.02f);
    SROptions* first = SROptions::Current();
    ASSERT_NE(first, nullptr);
    engine.Scenes().LoadScene(1);
    engine.Tick(0.02f);
    // The same instance after the second scene: a repeated start would have replaced it.
    EXPECT_EQ(SROptions::Current(), first);
}

TEST_F(DebugOptions, RemoveAllSavedDataFindsTheRegisteredStoreOnceAndClearsIt) {
    SROptions::OnStartup();
    {
        platform::LogCapture log;
        // True means that the action was found and run, not that it removed anything.
        EXPECT_TRUE(OptionRegistry::Instance().Invoke("RemoveAllSavedData"));
        // Two lines in a fixed order: the locator reports the failed lookup, then the option warns
        // that it has no store.
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(log.Lines()[0].text,
                  "Service of type " + platform::ReadableTypeName<ISaveSystem>() + " not found!");
        EXPECT_EQ(log.Lines()[1].text, "Save system not found");
        EXPECT_EQ(log.Lines()[1].level, LogLevel::Warning);
        EXPECT_FALSE(std::filesystem::exists(dataDir / "SaveData"));  // nothing changed
    }

    // The boot scene's component registers the store; the options forget the one it handed
    // over, so that the next press has to find it in the registry.
    auto store = std::make_shared<SaveSystemJson>("SaveData", false);
    bool valid = false;
    store->InitSaveData(valid);
    // Gives the removal something to clear, so that the missing "LVL" later is its doing.
    store->SetValue("LVL", 3, Ombrevale::Lite::Utils::SaveMode::Force);
    // No manager is given, so the component has to cope with only one of its two dependencies.
    MakeBootComponent(nullptr, store);
    std::shared_ptr<ISaveSystem> registered;
    EXPECT_TRUE(Ombrevale::Lite::AntiPattern::ServiceLocator::Instance().TryGetService(registered));
    EXPECT_EQ(registered, store);
    // Shutdown drops the store that was handed over, while the registration in the locator stays.
    SROptions::Shutdown();
    SROptions::OnStartup();

    platform::LogCapture log;
    SROptions::Current()->RemoveAllSavedData();
    nlohmann::json saved = SaveFile();
    // Only the timestamp and the version are left, so "LVL" is gone, yet the file itself remains.
    EXPECT_EQ(saved.size(), 2u);
    EXPECT_TRUE(saved.contains("_timestamp"));
    EXPECT_EQ(saved["_v"], "0");

    store->SetValue("LVL", 4, Ombrevale::Lite::Utils::SaveMode::Force);
    SROptions::Current()->RemoveAllSavedData();  // the store found before, asked for nothing
    EXPECT_FALSE(SaveFile().contains("LVL"));
    // Covers both presses: neither the lookup nor the option had anything to report.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DebugOptions, AnalyticsActionsSendTheirFixedEvents) {
    auto manager = MakeManager();
    std::vector<std::string> seen;
    auto a = manager->GameStartedEvents().Subscribe(
        [&](const std::string& level) { seen.push_back("start " + level); });
    auto b =
        manager->GameFinishedEvents().Subscribe([&](const Ombrevale::Analytics::GameFinishedParameters& p) {
            // A missing score adds nothing to the text, so "failed 0" also proves that the failed
            // event carries none.
            seen.push_back(std::string(p.levelCompleted ? "completed " : "failed ") + p.levelNumber +
                           (p.score ? " score " + std::to_string(static_cast<int>(*p.score)) : ""));
        });
    auto c = manager->CustomEvents().Subscribe(
        [&](const std::optional<std::string>& name) { seen.push_back("custom " + name.value_or("-")); });
    auto d =
        manager->CustomValueEvents().Subscribe([&](const Ombrevale::Analytics::CustomValueParameters& p) {
            seen.push_back("value " + p.eventName.value_or("-") + " " +
                           std::to_string(static_cast<int>(p.value)));
        });

    SROptions::OnStartup();
    {
        platform::LogCapture log;  // no manager yet: nothing sent, said once per press
        // The press still counts as invoked. The exact list further down starts with "start 0",
        // which shows that this press sent nothing.
        EXPECT_TRUE(OptionRegistry::Instance().Invoke("SendCustomEvent"));
        EXPECT_TRUE(log.Contains("Analytics manager not found", LogLevel::Warning));
    }
    // The manager reaches options that are already running, with no new start.
    SROptions::AddAnalyticsDependencies(manager);
    for (const char* action : {"SendGameStartEvent", "SendGameCompletedEvent", "SendGameFailedEvent",
                               "SendCustomEvent", "SendCustomEventWithValue"})
        EXPECT_TRUE(OptionRegistry::Instance().Invoke(action)) << action;
    EXPECT_EQ(seen, (std::vector<std::string>{"start 0", "completed 0 score 100", "failed 0",
                                              "custom Analytics:TestEvent",
                                              "value Analytics:TestEvent:Value 300"}));
    // The subscriptions write into the local list by reference, and the options still hold the
    // manager after the test body. They are ended here, before the list goes.
    a.Dispose();
    b.Dispose();
    c.Dispose();
    d.Dispose();
}

TEST_F(DebugOptions, BothPropertyChangedNotificationsCarryTheName) {
    // Built directly and not through OnStartup, as the notifications need neither the registry nor
    // the dependencies.
    SROptions options;
    std::vector<std::string> seen;
    options.OnPropertyChanged("Nobody");  // no listeners: nothing happens
    options.PropertyChanged.Join([&](SROptions* sender, const std::string& name) {
        EXPECT_EQ(sender, &options);
        seen.push_back("plain " + name);
    });
    options.InterfacePropertyChangedEventHandler.Join(
        [&](SROptions* sender, const PropertyChangedEventArgs& e) {
            EXPECT_EQ(sender, &options);
            seen.push_back("standard " + e.PropertyName);
        });
    // One call reaches both kinds of listener, the plain one first; the comparison below fixes
    // that order as well.
    options.OnPropertyChanged("BuildNumber");
    EXPECT_EQ(seen, (std::vector<std::string>{"plain BuildNumber", "standard BuildNumber"}));
}

TEST_F(DebugOptions, BootComponentHandsOverTheInjectedDependencies) {
    auto manager = MakeManager();
    auto store = std::make_shared<SaveSystemJson>("SaveData", false);
    bool valid = false;
    store->InitSaveData(valid);
    store->SetValue("LVL", 2, Ombrevale::Lite::Utils::SaveMode::Force);
    // The component is live before OnStartup, so what it hands over has to reach options that are
    // created only afterwards.
    MakeBootComponent(manager, store);

    SROptions::OnStartup();
    int started = 0;
    auto s = manager->GameStartedEvents().Subscribe([&](const std::string&) { ++started; });
    OptionRegistry::Instance().Invoke("SendGameStartEvent");
    // The manager can only have come from the component, as this test gives it to the options in
    // no other way.
    EXPECT_EQ(started, 1);
    OptionRegistry::Instance().Invoke("RemoveAllSavedData");
    EXPECT_FALSE(SaveFile().contains("LVL"));
    // Ended before the counter that the listener refers to goes out of scope.
    s.Dispose();
}
