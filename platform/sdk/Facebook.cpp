/*
 * Starts the SDK over a frame boundary and records app activations in the outbox. Init only notes
 * the frame and the handler; the state's afterFrame hook completes the start in a later frame and
 * calls the handler. ActivateApp needs that completed start, because it stamps its event with the
 * session id made there.
 */
#include "platform/sdk/Facebook.h"

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/sdk/Outbox.h"
#include "platform/sdk/SessionId.h"

namespace platform::sdk {

namespace {

class FacebookState final : public EngineService {
public:
    explicit FacebookState(Engine& engine) : _engine(engine) {
        _token = engine.FrameHooks().afterFrame.Join([this] { Update(); });
    }
    // The hook's callback captures this, so it must be gone before the state is.
    ~FacebookState() override { _engine.FrameHooks().afterFrame.Leave(_token); }

    FacebookSettings settings;
    bool initialized = false;
    bool starting = false;
    std::int64_t startFrame = 0;
    std::function<void()> onInitComplete;
    std::string sessionId;
    Outbox::Slot outbox;
    // Activations the outbox could not take yet; retried with the next one.
    std::vector<OutboxEvent> unstored;

private:
    void Update() {
        // With Init called in frame 10, the hook still returns in frame 10 and completes the start
        // in frame 11.
        if (!starting || Time::FrameCount() <= startFrame) return;
        starting = false;
        // The settings are read at this point and not in Init, so a Configure call made between
        // the two still counts.
        if (settings.appId.empty())
            Log::Warning("Facebook: the SDK settings have no app id; initialisation failed");
        else {
            initialized = true;
            sessionId = NewSessionId();
        }
        // Moved out and cleared before the call, so a handler that calls Init again after a failed
        // start can register a new handler without losing it. It runs after a failure as well;
        // IsInitialized tells the outcomes apart.
        auto handler = std::move(onInitComplete);
        onInitComplete = nullptr;
        if (handler) handler();
    }

    Engine& _engine;
    Notification<>::Token _token = 0;
};

// Returns null after logging an error when no engine is running, so callers must test the result.
FacebookState* FacebookStateOfEngine() {
    if (!Engine::HasCurrent()) {
        Log::Error("Facebook: no engine is running; the call is ignored");
        return nullptr;
    }
    return &Engine::Current().Service<FacebookState>();
}

}  // namespace

void Facebook::Configure(const FacebookSettings& settings) {
    if (FacebookState* state = FacebookStateOfEngine()) state->settings = settings;
}

bool Facebook::IsInitialized() {
    // Asks the engine directly, so a query without an engine answers false and logs no error.
    return Engine::HasCurrent() && Engine::Current().Service<FacebookState>().initialized;
}

void Facebook::Init(std::function<void()> onInitComplete) {
    FacebookState* state = FacebookStateOfEngine();
    if (state == nullptr) return;
    if (state->initialized || state->starting) {
        Log::Warning("Facebook: Init called again; ignored");
        return;
    }
    state->starting = true;
    state->startFrame = Time::FrameCount();
    state->onInitComplete = std::move(onInitComplete);
}

void Facebook::ActivateApp() {
    FacebookState* state = FacebookStateOfEngine();
    if (state == nullptr) return;
    if (!state->initialized) {
        Log::Warning("Facebook: ActivateApp before the SDK is initialised is not recorded");
        return;
    }
    OutboxEvent e;
    e.service = serviceName;
    e.category = "activate_app";
    e.eventId = "fb_mobile_activate_app";
    e.sessionId = state->sessionId;
    e.clientTs =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    e.payload = nlohmann::json{{"category", e.category},
                               {"event_id", e.eventId},
                               {"session_id", e.sessionId},
                               {"client_ts", e.clientTs}}
                    .dump();
    // The outbox keeps one order across services: what GameAnalytics queued before goes first.
    GameAnalytics::Flush();
    // The new event joins the earlier ones at the end, so they are offered to the outbox oldest
    // first. The list is cleared only when Append reports success.
    state->unstored.push_back(std::move(e));
    // While the outbox is still opening off the frame thread the activation waits in memory.
    Outbox* box = state->outbox.Get();
    if (box != nullptr && box->Append(state->unstored)) state->unstored.clear();
}

}  // namespace platform::sdk
