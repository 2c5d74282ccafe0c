/*
 * Records progression and design events and passes them to the outbox under one user and session.
 * Each event first joins the unstored list; before Initialize it just waits there, and afterwards
 * Record tries at once to store the whole list. Store fills in the ids and builds the JSON
 * payload, so events made before the ids exist still get them. The list is emptied only when the
 * outbox accepts it, which keeps the events in order.
 */
#include "platform/sdk/GameAnalytics.h"

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/Outbox.h"
#include "platform/sdk/SessionId.h"

namespace platform::sdk {

namespace {

// One engine's GameAnalytics SDK.
class GameAnalyticsState final : public EngineService {
public:
    explicit GameAnalyticsState(Engine&) {}

    std::optional<std::string> customId;
    bool initialized = false;
    std::string userId;
    std::string sessionId;
    Outbox::Slot outbox;
    std::vector<OutboxEvent> unstored;

    // Goes through the list even when storing is possible, so a new event cannot overtake older
    // ones still held.
    void Record(OutboxEvent e) {
        unstored.push_back(std::move(e));
        if (initialized) Store();
    }

    // Stamps the held events with the session and stores them, oldest first.
    void Store() {
        if (unstored.empty()) return;
        Outbox* box = outbox.Get();
        if (box == nullptr) return;  // still opening off the frame thread: kept for the next event
        for (OutboxEvent& e : unstored) {
            // A session id marks an event whose payload was built in an earlier try that the
            // outbox did not accept; it is offered again unchanged.
            if (!e.sessionId.empty()) continue;
            e.userId = userId;
            e.sessionId = sessionId;
            nlohmann::json j{{"category", e.category},
                             {"event_id", e.eventId},
                             {"user_id", e.userId},
                             {"session_id", e.sessionId},
                             {"client_ts", e.clientTs}};
            // Tests whether a score is present, not its value, so a score of 0 is written and an
            // event without one has no such key.
            if (e.score) j["score"] = *e.score;
            if (e.value) j["value"] = *e.value;
            e.payload = j.dump();
        }
        if (box->Append(unstored)) unstored.clear();
    }
};

GameAnalyticsState* GameAnalyticsStateOfEngine() {
    if (!Engine::HasCurrent()) {
        Log::Error("GameAnalytics: no engine is running; the call is ignored");
        return nullptr;
    }
    return &Engine::Current().Service<GameAnalyticsState>();
}

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Returns null for a status outside 1 to 3, which Progression takes as the sign to drop the event
// with a warning.
const char* StatusName(int status) {
    switch (status) {
        case 1:
            return "Start";
        case 2:
            return "Complete";
        case 3:
            return "Fail";
        default:
            return nullptr;
    }
}

void Progression(int status, const std::string& progression, std::optional<std::int32_t> score) {
    GameAnalyticsState* state = GameAnalyticsStateOfEngine();
    if (state == nullptr) return;
    const char* name = StatusName(status);
    if (name == nullptr) {
        Log::Warning("GameAnalytics: progression event with status " + std::to_string(status) +
                     " is not recorded");
        return;
    }
    if (progression.empty()) {
        Log::Warning("GameAnalytics: progression event without a progression is not recorded");
        return;
    }
    OutboxEvent e;
    e.service = GameAnalytics::serviceName;
    e.category = "progression";
    // Status 2 with the progression "level_3" gives "Complete:level_3".
    e.eventId = std::string(name) + ":" + progression;
    // Taken when the event happens and not when it is stored, so an event held until Initialize
    // keeps its own time.
    e.clientTs = NowSeconds();
    e.score = score;
    state->Record(std::move(e));
}

void Design(const std::string& eventName, std::optional<float> value) {
    GameAnalyticsState* state = GameAnalyticsStateOfEngine();
    if (state == nullptr) return;
    if (eventName.empty()) {
        Log::Warning("GameAnalytics: design event without a name is not recorded");
        return;
    }
    OutboxEvent e;
    e.service = GameAnalytics::serviceName;
    e.category = "design";
    e.eventId = eventName;
    e.clientTs = NowSeconds();
    if (value) e.value = *value;
    state->Record(std::move(e));
}

}  // namespace

void GameAnalytics::SetCustomId(const std::string& customId) {
    GameAnalyticsState* state = GameAnalyticsStateOfEngine();
    if (state == nullptr) return;
    // The user id is chosen once in Initialize and stamped on the events from then on, so a later
    // change is refused.
    if (state->initialized) {
        Log::Warning("GameAnalytics: the custom user id cannot change after initialisation");
        return;
    }
    state->customId = customId;
}

void GameAnalytics::Initialize() {
    GameAnalyticsState* state = GameAnalyticsStateOfEngine();
    if (state == nullptr) return;
    if (state->initialized) {
        Log::Warning("GameAnalytics: already initialised");
        return;
    }
    state->initialized = true;
    // A custom id that was never set and one set to the empty text both fall back to the device's
    // identifier.
    state->userId = state->customId && !state->customId->empty() ? *state->customId
                                                                 : Application::DeviceUniqueIdentifier();
    state->sessionId = NewSessionId();
    // Must come after both ids are set: Store does not check for initialisation itself and would
    // write empty ids into the payloads of the waiting events.
    state->Store();
}

bool GameAnalytics::IsInitialized() {
    return Engine::HasCurrent() && Engine::Current().Service<GameAnalyticsState>().initialized;
}

void GameAnalytics::NewProgressionEvent(int status, const std::string& progression01) {
    // No score at all, unlike the overload below, where even 0 is recorded as a score.
    Progression(status, progression01, std::nullopt);
}
void GameAnalytics::NewProgressionEvent(int status, const std::string& progression01, std::int32_t score) {
    Progression(status, progression01, score);
}
void GameAnalytics::NewDesignEvent(const std::string& eventName) { Design(eventName, std::nullopt); }
void GameAnalytics::NewDesignEvent(const std::string& eventName, float eventValue) {
    Design(eventName, eventValue);
}

// Counts events waiting for Initialize as well as those the outbox has not accepted yet.
std::size_t GameAnalytics::UnstoredEventCount() {
    if (!Engine::HasCurrent()) return 0;
    return Engine::Current().Service<GameAnalyticsState>().unstored.size();
}

// Offers the held events to the outbox again without adding one; Facebook::ActivateApp calls it
// before appending its own. Before Initialize it leaves the list alone, since there are no ids to
// stamp, and without an engine it returns silently.
void GameAnalytics::Flush() {
    if (!Engine::HasCurrent()) return;
    auto& state = Engine::Current().Service<GameAnalyticsState>();
    if (state.initialized) state.Store();
}

}  // namespace platform::sdk
