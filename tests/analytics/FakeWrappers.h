/*
 * Gives the analytics tests an AnalyticsManager wired to fake services, and turns what happens in
 * it into text. ManagerRig makes one call list and hands the same pointer to the four fakes, so a
 * call going from the manager through a provider to its service ends up there as a line. What the
 * manager publishes on its four streams goes into a second list, published. The tests compare
 * these lines literally, so a change of format here breaks their expected strings.
 * DrainSharedQueue has to run before the rig under test is used, or events queued by an earlier
 * test could turn up in it.
 */
#pragma once
// Wrappers that record every call, in one shared list, so that tests can check what each
// provider passed on and in which order relative to the others.
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "analytics/AnalyticsSettings.h"

namespace analytics_test {

using CallList = std::shared_ptr<std::vector<std::string>>;

// An absent score gives "none", so it can't be mistaken for a real score of 0, which gives "0".
inline std::string ScoreText(std::optional<std::int32_t> s) { return s ? std::to_string(*s) : "none"; }
inline std::string ValueText(std::optional<float> v) {
    if (!v) return "none";
    std::ostringstream o;
    // Default stream formatting drops trailing zeros: 300.0f is written as "300" and 1.5f as
    // "1.5". std::to_string would give "300.000000".
    o << *v;
    return o.str();
}

struct FakeGameAnalytics final : Ombrevale::Analytics::IGameAnalyticsWrapper {
    explicit FakeGameAnalytics(CallList c) : calls(std::move(c)) {}
    void Initialize(const std::string& id) override { calls->push_back("ga.Initialize(" + id + ")"); }
    void SendProgressEvent(Ombrevale::Analytics::GAProgression status, const std::string& progress,
                           std::optional<std::int32_t> score) override {
        // The status is written as its enum number, so a started level "4" without a score reads
        // "ga.Progress(1,4,none)".
        calls->push_back("ga.Progress(" + std::to_string(static_cast<int>(status)) + "," + progress + "," +
                         ScoreText(score) + ")");
    }
    void SendDesignEvent(const std::optional<std::string>& name, std::optional<float> value) override {
        // A null name becomes "<null>", which keeps it apart from an empty name in the recorded
        // text.
        calls->push_back("ga.Design(" + name.value_or("<null>") + "," + ValueText(value) + ")");
    }
    CallList calls;
};
struct FakeFacebook final : Ombrevale::Analytics::IFacebookWrapper {
    explicit FakeFacebook(CallList c) : calls(std::move(c)) {}
    void Initialize() override { calls->push_back("fb.Initialize()"); }
    CallList calls;
};
struct FakeTenjin final : Ombrevale::Analytics::ITenjinWrapper {
    explicit FakeTenjin(CallList c) : calls(std::move(c)) {}
    void Initialize(bool consent) override {
        calls->push_back(std::string("tenjin.Initialize(") + (consent ? "true" : "false") + ")");
    }
    CallList calls;
};
struct FakeAppsflyer final : Ombrevale::Analytics::IAppsflyerWrapper {
    explicit FakeAppsflyer(CallList c) : calls(std::move(c)) {}
    void Initialize(const std::string& id) override { calls->push_back("appsflyer.Initialize(" + id + ")"); }
    CallList calls;
};

// Settings made in code: GameAnalytics Android keys set (or not) and the logging flag.
inline std::shared_ptr<Ombrevale::Analytics::AnalyticsSettings> MakeSettings(bool withGameAnalytics,
                                                                             bool logging) {
    auto s = std::make_shared<Ombrevale::Analytics::AnalyticsSettings>();
    if (withGameAnalytics)
        s->SetGameAnalyticsKeys(platform::RuntimePlatform::Android, std::string("game-key"),
                                std::string("secret-key"));
    s->SetLoggingEnabled(logging);
    return s;
}

// A manager over recording wrappers, with every publication on its streams recorded too.
struct ManagerRig {
    explicit ManagerRig(std::shared_ptr<Ombrevale::Analytics::AnalyticsSettings> settings)
        : manager(std::move(settings), std::make_shared<FakeGameAnalytics>(calls),
                  std::make_shared<FakeFacebook>(calls), std::make_shared<FakeTenjin>(calls),
                  std::make_shared<FakeAppsflyer>(calls)) {
        // The handlers capture this, so a rig must stay at its address once built: don't copy or
        // move it. Code that shares one holds it through a shared_ptr.
        subscriptions.push_back(manager.GameStartedEvents().Subscribe(
            [this](const std::string& level) { published.push_back("started(" + level + ")"); }));
        subscriptions.push_back(manager.GameFinishedEvents().Subscribe(
            [this](const Ombrevale::Analytics::GameFinishedParameters& p) {
                published.push_back("finished(" + p.levelNumber + "," +
                                    (p.levelCompleted ? "true" : "false") + "," + ValueText(p.score) + ")");
            }));
        subscriptions.push_back(
            manager.CustomEvents().Subscribe([this](const std::optional<std::string>& name) {
                published.push_back("custom(" + name.value_or("<null>") + ")");
            }));
        subscriptions.push_back(manager.CustomValueEvents().Subscribe(
            [this](const Ombrevale::Analytics::CustomValueParameters& p) {
                published.push_back("customValue(" + p.eventName.value_or("<null>") + "," +
                                    ValueText(p.value) + ")");
            }));
    }
    ~ManagerRig() {
        // The handlers write to published through the captured pointer, so they are cut off before
        // the members are destroyed.
        for (auto& s : subscriptions) s.Dispose();
    }

    // Has to stay above manager. Members are built in declaration order, and the constructor
    // copies this pointer into the fakes while it builds manager; declared later, it would be read
    // before it exists.
    CallList calls = std::make_shared<std::vector<std::string>>();
    std::vector<std::string> published;
    std::vector<platform::rx::Disposable> subscriptions;
    Ombrevale::Analytics::AnalyticsManager manager;
};

// The queue is shared by every manager in the process: a test starts with it empty.
inline void DrainSharedQueue() {
    // Whatever giving consent releases lands in this temporary rig's lists and goes away with it.
    // Logging is off because the calling fixtures may already be capturing the log, and some tests
    // compare the captured lines exactly.
    ManagerRig drain(MakeSettings(false, false));
    drain.manager.GiveConsent();
}

}  // namespace analytics_test
