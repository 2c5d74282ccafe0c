// The GameAnalytics SDK stand-in: events held until Initialize, then stored in order with
// the custom id and session; events the collector would reject are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "SdkFixture.h"
#include "platform/core/SceneObject.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/sdk/GameAnalyticsComponent.h"

using platform::sdk::GameAnalytics;

namespace {

class GameAnalyticsSdkTest : public SdkFixture {};

TEST_F(GameAnalyticsSdkTest, EventsBeforeInitializeAreStoredAfterItInOrderWithTheCustomId) {
    // The first argument selects the prefix of the stored id: 1 gives "Start:3" here, and 2 gives
    // "Complete:3" further down.
    GameAnalytics::NewProgressionEvent(1, "3");
    GameAnalytics::NewDesignEvent("tutorial", 2.5f);
    EXPECT_EQ(GameAnalytics::UnstoredEventCount(), 2u);
    EXPECT_TRUE(Stored().empty());

    // Set after two events have been made, yet their rows carry this id as well: held events get
    // their user when they are stored, not when they are created.
    GameAnalytics::SetCustomId("user-1");
    GameAnalytics::Initialize();
    GameAnalytics::NewProgressionEvent(2, "3", 7);
    GameAnalytics::NewDesignEvent("boss");

    // Initialize empties the queue before it returns, and later events are stored directly; no
    // tick is needed anywhere in this test.
    EXPECT_EQ(GameAnalytics::UnstoredEventCount(), 0u);
    const auto rows = Stored();
    ASSERT_EQ(rows.size(), 4u);
    // Held events come first, in the order they were made, followed by those sent after
    // Initialize.
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{
                               "gameanalytics/progression/Start:3", "gameanalytics/design/tutorial",
                               "gameanalytics/progression/Complete:3", "gameanalytics/design/boss"}));
    for (const auto& r : rows) {
        EXPECT_EQ(r.userId, "user-1");
        EXPECT_EQ(r.sessionId, rows[0].sessionId);
        EXPECT_GT(r.clientTs, 0);
    }
    EXPECT_EQ(rows[0].sessionId.size(), 36u);
    // A value that was not given stays absent and does not become 0. The payload follows the same
    // rule: its "score" key is left out altogether.
    EXPECT_EQ(rows[0].score, std::nullopt);
    EXPECT_EQ(rows[1].value, 2.5);
    EXPECT_EQ(rows[2].score, 7);
    EXPECT_EQ(rows[3].value, std::nullopt);
    const auto payload = nlohmann::json::parse(rows[2].payload);
    EXPECT_EQ(payload["category"], "progression");
    EXPECT_EQ(payload["event_id"], "Complete:3");
    EXPECT_EQ(payload["user_id"], "user-1");
    EXPECT_EQ(payload["score"], 7);
    EXPECT_FALSE(nlohmann::json::parse(rows[0].payload).contains("score"));
}

TEST_F(GameAnalyticsSdkTest, RefusesWhatTheCollectorWouldRejectAndLateIdChanges) {
    GameAnalytics::SetCustomId("first");
    GameAnalytics::Initialize();
    // Status 0 is not a valid progression, and the next two calls lack their names. They are
    // dropped with a log line and not held, so "kept" ends up as the sole row.
    GameAnalytics::NewProgressionEvent(0, "1");
    GameAnalytics::NewProgressionEvent(1, "");
    GameAnalytics::NewDesignEvent("");
    // Once initialised, the id is fixed: the change is logged and ignored, and the event sent
    // afterwards still belongs to "first". The repeated Initialize is ignored in the same way.
    GameAnalytics::SetCustomId("second");
    GameAnalytics::Initialize();
    GameAnalytics::NewDesignEvent("kept");

    const auto rows = Stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].userId, "first");
    EXPECT_TRUE(log.Contains("GameAnalytics: progression event with status 0 is not recorded",
                             platform::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("GameAnalytics: progression event without a progression is not recorded"));
    EXPECT_TRUE(log.Contains("GameAnalytics: design event without a name is not recorded"));
    EXPECT_TRUE(log.Contains("GameAnalytics: the custom user id cannot change after initialisation"));
    EXPECT_TRUE(log.Contains("GameAnalytics: already initialised"));
}

TEST_F(GameAnalyticsSdkTest, WithoutACustomIdTheDeviceIdentifierIsTheUser) {
    GameAnalytics::Initialize();
    GameAnalytics::NewDesignEvent("x");
    ASSERT_EQ(Stored().size(), 1u);
    // The fallback is the platform's device identifier, so events always have some user even when
    // the game sets none.
    EXPECT_EQ(Stored()[0].userId, platform::Application::DeviceUniqueIdentifier());
}

TEST_F(GameAnalyticsSdkTest, EventsThatCouldNotBeStoredAreKeptAndStoredLater) {
    // A data folder below a plain file cannot be made: the outbox cannot open.
    const std::string plainFile = dataDir + "/plain";
    // The temporary stream is closed at the end of this statement, so the file exists before the
    // path below it is used.
    std::ofstream(plainFile) << "x";
    const std::string blocked = plainFile + "/data";
    // Has to be set before Initialize, so that the first attempt to open the outbox already meets
    // the blocked folder.
    platform::Application::SetPersistentDataPath(blocked);
    auto& object = platform::SceneObject::Create("Driver");
    // The component is what retries during Tick; without it on an active object nothing in this
    // test would store the held events.
    object.AddComponent<platform::sdk::GameAnalyticsComponent>();
    GameAnalytics::Initialize();
    GameAnalytics::NewDesignEvent("a");
    GameAnalytics::NewDesignEvent("b");
    // Initialisation goes ahead although the outbox cannot open; the two events stay in memory in
    // order.
    EXPECT_EQ(GameAnalytics::UnstoredEventCount(), 2u);
    EXPECT_TRUE(log.CountPrefix("Analytics outbox ") > 0);

    // The file must go first, since a folder of the same name cannot be created while it exists.
    std::filesystem::remove(plainFile);
    std::filesystem::create_directories(blocked);
    engine.Tick(0.02f);  // the SDK's component retries
    EXPECT_EQ(GameAnalytics::UnstoredEventCount(), 0u);
    // Opens the database in the formerly blocked folder by its path, to show that the rows landed
    // there.
    const auto rows = platform::sdk::Outbox(blocked + "/analytics-outbox.sqlite").ReadAll();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].eventId, "a");
    EXPECT_EQ(rows[1].eventId, "b");
    // The path is static, so it is put back to the fixture's own folder before the test ends.
    platform::Application::SetPersistentDataPath(dataDir);
}

TEST_F(GameAnalyticsSdkTest, FindActiveSeesOnlyActiveObjects) {
    EXPECT_EQ(platform::sdk::GameAnalyticsComponent::FindActive(), nullptr);
    auto& hidden = platform::SceneObject::Create("Hidden");
    hidden.AddComponent<platform::sdk::GameAnalyticsComponent>();
    hidden.SetActive(false);
    // The component exists at this point but its object is inactive, so the search must pass over
    // it. With a second, active object it has to return that one and not the first created.
    EXPECT_EQ(platform::sdk::GameAnalyticsComponent::FindActive(), nullptr);
    auto& shown = platform::SceneObject::Create("Shown");
    auto& c = shown.AddComponent<platform::sdk::GameAnalyticsComponent>();
    EXPECT_EQ(platform::sdk::GameAnalyticsComponent::FindActive(), &c);
}

}  // namespace
