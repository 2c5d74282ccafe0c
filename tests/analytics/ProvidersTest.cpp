// The four providers: what each passes to its service on Initialize, with and without
// consent and logging, and how the GameAnalytics provider turns events into SDK calls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "FakeWrappers.h"
#include "analytics/AppsflyerProvider.h"
#include "analytics/FacebookProvider.h"
#include "analytics/GameAnalyticsProvider.h"
#include "analytics/TenjinProvider.h"
#include "platform/core/Log.h"
#include "tests/support/CaseName.h"

using namespace analytics_test;
using namespace Ombrevale::Analytics;

namespace {

// Stops after the opening bracket: each expected text adds the provider's name and "]: " to it.
const std::string tag = "OMBREVALE ANALYTICS | [";

// Builds one provider over the rig's recording wrappers.
using ProviderFactory = std::function<std::unique_ptr<IAnalyticsProvider>(ManagerRig&, bool logging)>;

// calls and logged are compared as whole lists, so an extra call or line fails a case as surely as
// an absent one. logged applies to the run with logging on; with logging off, no line at all is
// expected.
struct ProviderCase {
    const char* name;
    ProviderFactory make;
    bool consent;
    std::vector<std::string> calls;
    std::vector<std::string> logged;
};

// Returns a function instead of a provider because the cases are built when the suite is
// registered, before a rig exists. The test calls it with its own rig, so the fake writes to that
// rig's list.
ProviderFactory Facebook() {
    return [](ManagerRig& r, bool logging) {
        return std::make_unique<FacebookProvider>(std::make_shared<FakeFacebook>(r.calls), logging);
    };
}
ProviderFactory Tenjin() {
    return [](ManagerRig& r, bool logging) {
        return std::make_unique<TenjinProvider>(std::make_shared<FakeTenjin>(r.calls), logging);
    };
}
ProviderFactory Appsflyer() {
    return [](ManagerRig& r, bool logging) {
        return std::make_unique<AppsflyerProvider>(std::make_shared<FakeAppsflyer>(r.calls), logging);
    };
}
// Unlike the other three, this provider is also given the rig's manager, so the rig has to outlive
// it. In the test the provider is declared after the rig and is therefore destroyed first.
ProviderFactory GameAnalytics() {
    return [](ManagerRig& r, bool logging) {
        return std::make_unique<GameAnalyticsProvider>(r.manager,
                                                       std::make_shared<FakeGameAnalytics>(r.calls), logging);
    };
}

class ProviderInitializeTest : public ::testing::TestWithParam<std::tuple<ProviderCase, bool>> {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        // Runs while log is already capturing, as members are built before SetUp. The test
        // compares the captured lines exactly, so the draining must not log.
        DrainSharedQueue();
    }
    platform::LogCapture log;
};

TEST_P(ProviderInitializeTest, PassesOnWhatItsServiceTakesAndLogsOnlyWithLogging) {
    const auto& [c, logging] = GetParam();
    // This rig's own manager is not initialised, so its call list holds just what the provider
    // made below sends.
    ManagerRig rig(MakeSettings(false, false));
    auto provider = c.make(rig, logging);
    provider->Initialize(c.consent, "user-7");

    EXPECT_EQ(*rig.calls, c.calls);
    std::vector<std::string> texts;
    for (const auto& l : log.Lines()) texts.push_back(l.text);
    EXPECT_EQ(texts, logging ? c.logged : std::vector<std::string>{});
}

// Adds the logging flag to the case name, as in "TenjinConsentSilent". Both runs of a case would
// otherwise have the same name, and test names within a suite must be unique.
std::string InitializeCaseName(const std::tuple<ProviderCase, bool>& c) {
    return std::string(std::get<0>(c).name) + (std::get<1>(c) ? "Logging" : "Silent");
}

// Eight cases, each run with logging off and on, make sixteen tests. Without consent the providers
// differ: Facebook and GameAnalytics make no call and log nothing, Tenjin is initialised with
// false, and Appsflyer is initialised just as it is with consent. The user id appears in the
// Appsflyer and GameAnalytics calls but not in the other two.
INSTANTIATE_TEST_SUITE_P(
    FourProviders, ProviderInitializeTest,
    ::testing::Combine(
        ::testing::Values(ProviderCase{"FacebookConsent",
                                       Facebook(),
                                       true,
                                       {"fb.Initialize()"},
                                       {tag + "FacebookProvider]: Facebook Initialized"}},
                          ProviderCase{"FacebookNoConsent", Facebook(), false, {}, {}},
                          ProviderCase{"TenjinConsent",
                                       Tenjin(),
                                       true,
                                       {"tenjin.Initialize(true)"},
                                       {tag + "TenjinProvider]: Tenjin Initialized"}},
                          ProviderCase{"TenjinNoConsent",
                                       Tenjin(),
                                       false,
                                       {"tenjin.Initialize(false)"},
                                       {tag + "TenjinProvider]: Tenjin Initialized"}},
                          ProviderCase{"AppsflyerConsent",
                                       Appsflyer(),
                                       true,
                                       {"appsflyer.Initialize(user-7)"},
                                       {tag + "AppsflyerProvider]: Appsflyer Initialized"}},
                          ProviderCase{"AppsflyerNoConsent",
                                       Appsflyer(),
                                       false,
                                       {"appsflyer.Initialize(user-7)"},
                                       {tag + "AppsflyerProvider]: Appsflyer Initialized"}},
                          ProviderCase{"GameAnalyticsConsent",
                                       GameAnalytics(),
                                       true,
                                       {"ga.Initialize(user-7)"},
                                       {tag + "GameAnalyticsProvider]: GameAnalytics Initialized"}},
                          ProviderCase{"GameAnalyticsNoConsent", GameAnalytics(), false, {}, {}}),
        ::testing::Bool()),
    testsupport::CaseName(&InitializeCaseName));

// The GameAnalytics provider inside a manager whose gate is open.
class GameAnalyticsProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        DrainSharedQueue();
    }
    platform::LogCapture log;
};

// report makes one report to the manager, call is the text the fake then records, and logged is
// the event name that follows "Sending event " in the log.
struct EventCase {
    const char* name;
    std::function<void(AnalyticsManager&)> report;
    std::string call;
    std::string logged;
};

// Adds the parameter to the plain fixture through WithParamInterface, so these tests share its
// SetUp and log capture with the TEST_F tests below.
class GameAnalyticsEventTest : public GameAnalyticsProviderTest,
                               public ::testing::WithParamInterface<EventCase> {};

TEST_P(GameAnalyticsEventTest, SendsTheMatchingSdkEvent) {
    ManagerRig rig(MakeSettings(true, true));
    rig.manager.Initialize(true, "u");
    // Initialize has already recorded the start of the four services and logged it; both records
    // are emptied so that what follows comes from the one event. The list is cleared in place
    // because the fakes hold the same pointer: a new list would leave them writing to the old one.
    rig.calls->clear();
    log.Clear();

    GetParam().report(rig.manager);
    EXPECT_EQ(*rig.calls, (std::vector<std::string>{GetParam().call}));
    // ASSERT and not EXPECT, because the next line reads the first entry and must not run on an
    // empty list.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, tag + "GameAnalyticsProvider]: Sending event " + GetParam().logged);
}

// The first number in a progress call is the status: 1 for started, 2 for completed, 3 for failed.
// Scores lose their fraction toward zero, so 7.8 becomes 7 and -5.9 becomes -5, not -6. A score of
// 0 is sent as 0, while a report without one sends none. A start without a level is sent under the
// name "game". A design event without a name reaches the SDK as null but is logged with an empty
// name.
INSTANTIATE_TEST_SUITE_P(
    Events, GameAnalyticsEventTest,
    ::testing::Values(
        EventCase{"Started", [](AnalyticsManager& m) { m.OnGameStarted("4"); }, "ga.Progress(1,4,none)",
                  "GameStarted"},
        EventCase{"StartedNoLevel", [](AnalyticsManager& m) { m.OnGameStarted(std::nullopt); },
                  "ga.Progress(1,game,none)", "GameStarted"},
        EventCase{"CompletedScoreTruncated", [](AnalyticsManager& m) { m.OnGameCompleted(7.8f, "4"); },
                  "ga.Progress(2,4,7)", "GameFinished"},
        EventCase{"CompletedWholeScore", [](AnalyticsManager& m) { m.OnGameCompleted(100.0f, "4"); },
                  "ga.Progress(2,4,100)", "GameFinished"},
        EventCase{"FailedNegativeScoreTowardZero", [](AnalyticsManager& m) { m.OnGameFailed(-5.9f, "4"); },
                  "ga.Progress(3,4,-5)", "GameFinished"},
        EventCase{"FailedNoScoreIsNotZero", [](AnalyticsManager& m) { m.OnGameFailed("4"); },
                  "ga.Progress(3,4,none)", "GameFinished"},
        EventCase{"FailedZeroScoreIsKept", [](AnalyticsManager& m) { m.OnGameFailed(0.0f, "4"); },
                  "ga.Progress(3,4,0)", "GameFinished"},
        EventCase{"Design", [](AnalyticsManager& m) { m.OnCustomEvent("boss"); }, "ga.Design(boss,none)",
                  "boss"},
        EventCase{"DesignValue", [](AnalyticsManager& m) { m.OnCustomEvent("coins", 300.0f); },
                  "ga.Design(coins,300)", "coins"},
        EventCase{"DesignNoName", [](AnalyticsManager& m) { m.OnCustomEvent(std::nullopt); },
                  "ga.Design(<null>,none)", ""}),
    testsupport::CaseName());

// One event is reported before Initialize and three after it, then consent is withdrawn and given
// again. Refusing consent at Initialize disables the provider, and giving it later does not bring
// the provider back.
TEST_F(GameAnalyticsProviderTest, WithoutConsentItStaysSilentForGood) {
    ManagerRig rig(MakeSettings(true, true));
    rig.manager.OnGameStarted("queued");
    rig.manager.Initialize(false, "u");
    rig.manager.OnGameCompleted(3.0f, "1");
    rig.manager.OnCustomEvent("c");
    rig.manager.OnCustomEvent("v", 1.0f);
    rig.manager.WithdrawConsent();
    rig.manager.GiveConsent();

    // One for each stream: started, finished, custom and customValue. The start reported before
    // Initialize is among them, so queued events are published too and still not sent.
    EXPECT_EQ(rig.published.size(), 4u);  // the manager published them ...
    EXPECT_TRUE(std::none_of(rig.calls->begin(), rig.calls->end(), [](const std::string& c) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        return c.rfind("ga.", 0) == 0;
    }));  // ... nobody sent them
    // Logging is on in these settings, so a count of zero means the provider did nothing, not that
    // its messages were muted.
    EXPECT_EQ(log.CountPrefix(tag + "GameAnalyticsProvider]"), 0);
    // GameAnalytics is the last provider in the manager's list. If that order changes, the cast
    // gives null and the assertion below stops the test before the pointer is used.
    auto* provider = dynamic_cast<GameAnalyticsProvider*>(rig.manager.Providers().back().get());
    ASSERT_NE(provider, nullptr);
    EXPECT_TRUE(provider->IsDisabled());
}

TEST_F(GameAnalyticsProviderTest, WithLoggingOffAReportingProviderSendsEverythingSilently) {
    ManagerRig rig(MakeSettings(true, false));
    rig.manager.Initialize(true, "u");
    rig.manager.OnGameStarted("1");
    rig.manager.OnGameCompleted(2.5f, "1");
    rig.manager.OnCustomEvent("v", 1.5f);
    // Also fixes the order in which the manager starts its providers: Facebook, Tenjin, Appsflyer,
    // GameAnalytics. The score 2.5 is cut to 2, but the custom value 1.5 keeps its fraction, as
    // only progress scores are integers.
    EXPECT_EQ(*rig.calls,
              (std::vector<std::string>{"fb.Initialize()", "tenjin.Initialize(true)",
                                        "appsflyer.Initialize(u)", "ga.Initialize(u)",
                                        "ga.Progress(1,1,none)", "ga.Progress(2,1,2)", "ga.Design(v,1.5)"}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(GameAnalyticsScore, ScoresOutsideTheIntegerRangeAreClampedAndNaNSendsNone) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(GameAnalyticsProvider::ToScore(3e10f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(GameAnalyticsProvider::ToScore(-inf), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(GameAnalyticsProvider::ToScore(std::nanf("")), std::nullopt);
    EXPECT_EQ(GameAnalyticsProvider::ToScore(-0.9f), 0);
}

}  // namespace
