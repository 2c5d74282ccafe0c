// The manager's gate and queue, its publications, consent, and its provider list.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "FakeWrappers.h"
#include "analytics/AppsflyerProvider.h"
#include "analytics/FacebookProvider.h"
#include "analytics/GameAnalyticsProvider.h"
#include "analytics/TenjinProvider.h"
#include "platform/core/Log.h"
#include "tests/support/CaseName.h"

using namespace analytics_test;
using Ombrevale::Analytics::AnalyticsManager;

namespace {

// The start of the line logged for an event that has to wait; the tests append the event's name
// and compare the whole text.
const std::string queuing = "OMBREVALE ANALYTICS: Providers not initialized. Queuing event ";

// Drops the level of each line, so a test that cares about levels must check them separately.
std::vector<std::string> Texts(const platform::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& l : log.Lines()) out.push_back(l.text);
    return out;
}

// Gives each test an empty event queue and a log capture of its own. The capture is a fixture
// member, so it outlives the managers made in the test bodies.
class AnalyticsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        // The queue is static and outlives its managers, so events left by an earlier test would
        // otherwise be counted and published here.
        DrainSharedQueue();
        ASSERT_EQ(AnalyticsManager::QueuedEventCount(), 0u);
    }
    platform::LogCapture log;
};

// Follows three events through the whole path: held back at first, then released by Initialize in
// the order they were reported. The providers must all be initialized before the first event goes
// out, or a service would receive events it is not ready for.
TEST_F(AnalyticsManagerTest, EventsBeforeInitializeWaitAndFollowEveryProviderInOrder) {
    ManagerRig rig(MakeSettings(true, true));
    rig.manager.OnGameStarted("3");
    rig.manager.OnCustomEvent("tutorial", 2.0f);
    rig.manager.OnGameCompleted("3");
    EXPECT_TRUE(rig.published.empty());
    EXPECT_EQ(AnalyticsManager::QueuedEventCount(), 3u);

    rig.manager.Initialize(true, "user-1");

    // Among the services only GameAnalytics receives the events; the other three are just
    // initialized. A start arrives as progress 1 and a completion as progress 2, both for level 3
    // and without a score.
    EXPECT_EQ(*rig.calls, (std::vector<std::string>{"fb.Initialize()", "tenjin.Initialize(true)",
                                                    "appsflyer.Initialize(user-1)", "ga.Initialize(user-1)",
                                                    "ga.Progress(1,3,none)", "ga.Design(tutorial,2)",
                                                    "ga.Progress(2,3,none)"}));
    EXPECT_EQ(rig.published,
              (std::vector<std::string>{"started(3)", "customValue(tutorial,2)", "finished(3,true,none)"}));
    // The exact order matters: three waiting lines, the four providers, the count of pending
    // events, and only then the sends.
    EXPECT_EQ(Texts(log), (std::vector<std::string>{
                              queuing + "GameStarted",
                              queuing + "tutorial",
                              queuing + "GameFinished",
                              "OMBREVALE ANALYTICS | [FacebookProvider]: Facebook Initialized",
                              "OMBREVALE ANALYTICS | [TenjinProvider]: Tenjin Initialized",
                              "OMBREVALE ANALYTICS | [AppsflyerProvider]: Appsflyer Initialized",
                              "OMBREVALE ANALYTICS | [GameAnalyticsProvider]: GameAnalytics Initialized",
                              "OMBREVALE ANALYTICS: Tracking pending events: 3",
                              "OMBREVALE ANALYTICS | [GameAnalyticsProvider]: Sending event GameStarted",
                              "OMBREVALE ANALYTICS | [GameAnalyticsProvider]: Sending event tutorial",
                              "OMBREVALE ANALYTICS | [GameAnalyticsProvider]: Sending event GameFinished",
                          }));
    EXPECT_EQ(AnalyticsManager::QueuedEventCount(), 0u);
    for (const auto& l : log.Lines()) EXPECT_EQ(l.level, platform::LogLevel::Info) << l.text;
}

// Only the first Initialize counts. The second one differs in both arguments, so any effect it had
// would show up as a new call or log line.
TEST_F(AnalyticsManagerTest, InitializeRunsOnceAndThenPublishesAtOnce) {
    ManagerRig rig(MakeSettings(true, true));
    rig.manager.Initialize(true, "first");
    EXPECT_TRUE(log.Contains("OMBREVALE ANALYTICS: Tracking pending events: 0"));
    // A copy, because the rig goes on adding to the same list.
    const auto callsAfterFirst = *rig.calls;
    log.Clear();

    rig.manager.Initialize(false, "second");
    EXPECT_EQ(*rig.calls, callsAfterFirst);
    EXPECT_TRUE(log.Lines().empty());

    // The score comes first and the level second, while the publication lists the level, the
    // outcome and then the score. With the gate open there is no waiting line, only the send.
    rig.manager.OnGameFailed(5.5f, "3");
    EXPECT_EQ(rig.published, (std::vector<std::string>{"finished(3,false,5.5)"}));
    EXPECT_EQ(Texts(log), (std::vector<std::string>{
                              "OMBREVALE ANALYTICS | [GameAnalyticsProvider]: Sending event GameFinished"}));
}

// The consent passed to Initialize is for the services and does not close the manager's own gate:
// the waiting event and the later one are both published, and Consent() is true afterwards.
TEST_F(AnalyticsManagerTest, InitializeWithoutConsentStillPublishesButNoServiceGetsIt) {
    ManagerRig rig(MakeSettings(true, false));
    rig.manager.OnGameStarted("1");
    rig.manager.Initialize(false, "user-1");
    rig.manager.OnCustomEvent("late");

    EXPECT_EQ(rig.published, (std::vector<std::string>{"started(1)", "custom(late)"}));
    // Facebook left alone, Tenjin told "no consent", AppsFlyer given the id, GameAnalytics off.
    EXPECT_EQ(*rig.calls,
              (std::vector<std::string>{"tenjin.Initialize(false)", "appsflyer.Initialize(user-1)"}));
    EXPECT_TRUE(rig.manager.ProvidersInitialized());
    EXPECT_TRUE(rig.manager.Consent());
}

// One reporting call with the two texts expected from it: what listeners receive, and the name in
// the log line while it waits. The call is a function because each case runs it on two managers.
struct PublicationCase {
    const char* name;
    std::function<void(AnalyticsManager&)> report;
    std::string published;
    std::string queuedAs;
};

class PublicationTest : public AnalyticsManagerTest, public ::testing::WithParamInterface<PublicationCase> {};

// Runs the same call through both ways out, first queued and released by Initialize, then reported
// with the gate already open. Both must publish the same text, so waiting may not change the
// arguments.
TEST_P(PublicationTest, PublishesTheArgumentsAsGivenOrQueuesUnderItsName) {
    const PublicationCase& c = GetParam();
    {
        ManagerRig rig(MakeSettings(false, true));
        c.report(rig.manager);
        EXPECT_EQ(Texts(log), (std::vector<std::string>{queuing + c.queuedAs}));
        rig.manager.Initialize(true, "u");
        EXPECT_EQ(rig.published, (std::vector<std::string>{c.published}));
    }
    // Logging is off for this manager, as only the publication is compared.
    ManagerRig open(MakeSettings(false, false));
    open.manager.Initialize(true, "u");
    c.report(open.manager);
    EXPECT_EQ(open.published, (std::vector<std::string>{c.published}));
}

// A missing level is published as "game", while an empty one is kept and gives "started()".
// Completed and failed games wait under the same name, GameFinished, and only the publication
// tells them apart; a custom event waits under its own name.
INSTANTIATE_TEST_SUITE_P(
    EveryOperation, PublicationTest,
    ::testing::Values(
        PublicationCase{"StartedNoLevel", [](AnalyticsManager& m) { m.OnGameStarted(std::nullopt); },
                        "started(game)", "GameStarted"},
        PublicationCase{"StartedEmptyLevel", [](AnalyticsManager& m) { m.OnGameStarted(""); }, "started()",
                        "GameStarted"},
        PublicationCase{"Completed", [](AnalyticsManager& m) { m.OnGameCompleted("3"); },
                        "finished(3,true,none)", "GameFinished"},
        PublicationCase{"CompletedScoreNoLevel",
                        [](AnalyticsManager& m) { m.OnGameCompleted(12.0f, std::nullopt); },
                        "finished(game,true,12)", "GameFinished"},
        PublicationCase{"Failed", [](AnalyticsManager& m) { m.OnGameFailed("4"); }, "finished(4,false,none)",
                        "GameFinished"},
        PublicationCase{"FailedScore", [](AnalyticsManager& m) { m.OnGameFailed(5.5f, "3"); },
                        "finished(3,false,5.5)", "GameFinished"},
        PublicationCase{"Custom", [](AnalyticsManager& m) { m.OnCustomEvent("a"); }, "custom(a)", "a"},
        PublicationCase{"CustomNoName", [](AnalyticsManager& m) { m.OnCustomEvent(std::nullopt); },
                        "custom(<null>)", ""},
        PublicationCase{"CustomValue", [](AnalyticsManager& m) { m.OnCustomEvent("coins", 300.0f); },
                        "customValue(coins,300)", "coins"}),
    testsupport::CaseName());

// After Initialize the gate still depends on consent. Withdrawing it sends new events to the
// queue, and giving it again publishes them without another Initialize.
TEST_F(AnalyticsManagerTest, WithdrawnConsentQueuesUntilGivenAgain) {
    ManagerRig rig(MakeSettings(false, true));
    rig.manager.Initialize(true, "u");
    rig.manager.WithdrawConsent();
    // Removes the lines written by Initialize, so that the exact comparison below sees only the
    // waiting event.
    log.Clear();

    rig.manager.OnCustomEvent("a");
    EXPECT_TRUE(rig.published.empty());
    EXPECT_EQ(Texts(log), (std::vector<std::string>{queuing + "a"}));

    rig.manager.GiveConsent();
    EXPECT_EQ(rig.published, (std::vector<std::string>{"custom(a)"}));
    rig.manager.OnCustomEvent("b");
    EXPECT_EQ(rig.published, (std::vector<std::string>{"custom(a)", "custom(b)"}));
}

// GiveConsent releases what is waiting even before Initialize, but it does not open the gate: the
// second event waits again, so the count stays 1 until Initialize publishes it.
TEST_F(AnalyticsManagerTest, ConsentBeforeInitializeDrainsOnlyWhatWasQueued) {
    ManagerRig rig(MakeSettings(false, false));
    rig.manager.OnGameStarted("1");
    rig.manager.GiveConsent();
    EXPECT_EQ(rig.published, (std::vector<std::string>{"started(1)"}));
    rig.manager.OnGameStarted("2");
    EXPECT_EQ(rig.published.size(), 1u);
    rig.manager.Initialize(true, "u");
    EXPECT_EQ(rig.published, (std::vector<std::string>{"started(1)", "started(2)"}));
}

// One manager's Initialize drains the events of all three. The first manager gets its own event
// published although it was never initialized itself, and the second receives nothing but its own.
TEST_F(AnalyticsManagerTest, TheQueueIsSharedAndEachEventPublishesOnItsOwnManager) {
    ManagerRig first(MakeSettings(false, false));
    ManagerRig second(MakeSettings(false, true));
    first.manager.OnGameStarted("from-first");
    {
        // A manager that is gone by the time the queue drains leaves nothing to reach.
        ManagerRig gone(MakeSettings(false, false));
        gone.manager.OnGameStarted("from-gone");
    }
    second.manager.OnGameStarted("from-second");

    second.manager.Initialize(true, "u");
    // The count is taken over the whole queue, so it includes the event whose manager is gone,
    // although that one is published nowhere.
    EXPECT_TRUE(log.Contains("OMBREVALE ANALYTICS: Tracking pending events: 3"));
    EXPECT_EQ(first.published, (std::vector<std::string>{"started(from-first)"}));
    EXPECT_EQ(second.published, (std::vector<std::string>{"started(from-second)"}));
    EXPECT_EQ(AnalyticsManager::QueuedEventCount(), 0u);
}

// Goes through waiting, draining, direct publishing and withdrawn consent, since each could write
// a line of its own.
TEST_F(AnalyticsManagerTest, WithLoggingOffNothingIsWritten) {
    ManagerRig rig(MakeSettings(true, false));
    rig.manager.OnGameStarted("1");
    rig.manager.OnCustomEvent("x");
    rig.manager.Initialize(true, "u");
    rig.manager.OnGameCompleted(3.0f, "1");
    rig.manager.WithdrawConsent();
    rig.manager.OnGameFailed("2");
    rig.manager.GiveConsent();
    EXPECT_TRUE(log.Lines().empty());
    // Two events are released by Initialize, the completion is published directly, and the failure
    // waits until consent is given again: 2 + 1 + 1 = 4.
    EXPECT_EQ(rig.published.size(), 4u);
}

// The Android key pair for one case and whether the fourth provider is expected. A key can be
// null, which differs from a key that holds the ignore marker.
struct ProviderListCase {
    const char* name;
    std::optional<std::string> gameKey;
    std::optional<std::string> secretKey;
    bool hasGameAnalytics;
};

class ProviderListTest : public AnalyticsManagerTest,
                         public ::testing::WithParamInterface<ProviderListCase> {};

// The iPhone keys are usable in each case, so a list of three shows that they cannot stand in for
// missing Android ones.
TEST_P(ProviderListTest, GameAnalyticsComesLastOnlyWithBothAndroidKeys) {
    auto settings = MakeSettings(false, false);
    settings->SetGameAnalyticsKeys(platform::RuntimePlatform::Android, GetParam().gameKey,
                                   GetParam().secretKey);
    settings->SetGameAnalyticsKeys(platform::RuntimePlatform::IPhonePlayer, std::string("ios"),
                                   std::string("ios"));
    ManagerRig rig(settings);
    const auto& providers = rig.manager.Providers();
    // Stops the test on a wrong size, because the lines below index the list directly.
    ASSERT_EQ(providers.size(), GetParam().hasGameAnalytics ? 4u : 3u);
    // typeid on the dereferenced pointer gives the object's actual class, so this checks the order
    // of the providers and not just their number.
    EXPECT_EQ(typeid(*providers[0]), typeid(Ombrevale::Analytics::FacebookProvider));
    EXPECT_EQ(typeid(*providers[1]), typeid(Ombrevale::Analytics::TenjinProvider));
    EXPECT_EQ(typeid(*providers[2]), typeid(Ombrevale::Analytics::AppsflyerProvider));
    if (GetParam().hasGameAnalytics) {
        EXPECT_EQ(typeid(*providers[3]), typeid(Ombrevale::Analytics::GameAnalyticsProvider));
    }
}

// Only the case with two usable keys gets the provider; one unusable key, on either side, is
// enough to leave it out.
INSTANTIATE_TEST_SUITE_P(Keys, ProviderListTest,
                         ::testing::Values(ProviderListCase{"BothSet", "g", "s", true},
                                           ProviderListCase{"BothIgnored", "ignore", "ignore", false},
                                           ProviderListCase{"SecretIgnored", "g", "ignore", false},
                                           ProviderListCase{"GameKeyEmpty", "", "s", false},
                                           ProviderListCase{"SecretNull", "g", std::nullopt, false}),
                         testsupport::CaseName());

// Needs no fixture, as the constructor throws before an event can be queued. Only the
// GameAnalytics wrapper is null here, and the message names all the required parts together.
TEST(AnalyticsManagerConstruction, RefusesMissingParts) {
    CallList calls = std::make_shared<std::vector<std::string>>();
    try {
        AnalyticsManager m(MakeSettings(false, false), nullptr, std::make_shared<FakeFacebook>(calls),
                           std::make_shared<FakeTenjin>(calls), std::make_shared<FakeAppsflyer>(calls));
        // Reached only if nothing was thrown; an exception of another type passes the handler
        // below and fails the test too.
        FAIL() << "constructed without a GameAnalytics wrapper";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "AnalyticsManager needs its settings and the four service wrappers");
    }
}

}  // namespace
