#include "platform/sdk/GameAnalytics.h"

#include <sys/utsname.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/CollectorProtocol.h"
#include "platform/sdk/CollectorSettings.h"
#include "platform/sdk/Outbox.h"
#include "platform/sdk/SessionId.h"
#include "platform/sdk/Uploader.h"

namespace platform::sdk {

namespace {

std::string& CollectorUrlOverride() {
    static std::string url;
    return url;
}

// "linux 6.1.0": the collector wants the platform name and up to three numbers.
std::string OsVersion() {
    utsname name{};
    std::string version = "0";
    if (::uname(&name) == 0) {
        version.clear();
        int parts = 0;
        for (const char* c = name.release; *c != '\0' && parts < 3; ++c) {
            if (*c >= '0' && *c <= '9')
                version += *c;
            else if (*c == '.' && !version.empty() && version.back() != '.' && parts < 2) {
                version += '.';
                ++parts;
            } else
                break;
        }
        while (!version.empty() && version.back() == '.') version.pop_back();
        if (version.empty()) version = "0";
    }
    return std::string(GameAnalytics::platformName) + " " + version;
}

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One engine's GameAnalytics SDK.
class GameAnalyticsState final : public EngineService {
public:
    explicit GameAnalyticsState(Engine&) : random(std::random_device{}()) {}
    ~GameAnalyticsState() override {
        EndSession();
        StopWriter();
    }

    std::optional<std::string> customId;
    bool initialized = false;
    std::string userId;
    std::string sessionId;
    std::int64_t sessionNum = 1;
    std::chrono::steady_clock::time_point sessionStart;
    bool sessionEnded = false;
    std::optional<GameAnalyticsKeys> keys;
    std::optional<CollectorOptions> collector;
    CollectorOptions settings;  // in force since Initialize
    std::unique_ptr<Outbox> outbox;
    std::unique_ptr<Uploader> uploader;
    std::vector<OutboxEvent> unstored;
    std::mt19937_64 random;
    int storedSincePrune = 0;
    std::string osVersion = OsVersion();

    // The frame thread only queues: the writer thread stamps and stores (an SQLite commit
    // waits for the disk, which no frame should).
    std::string outboxPath;
    std::thread writer;
    std::mutex queueMutex;
    std::condition_variable queueWake;
    std::vector<OutboxEvent> queue;  // under queueMutex
    std::uint64_t flushRequested = 0, flushDone = 0;
    bool writerQuit = false;
    bool storeFailed = false;
    std::atomic<bool> retryNeeded{false};

    void Record(OutboxEvent e) {
        e.clientTs = NowSeconds();
        if (!initialized) {
            unstored.push_back(std::move(e));
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(queueMutex);
            queue.push_back(std::move(e));
        }
        queueWake.notify_one();
    }

    void StartWriter() {
        outboxPath = outbox ? outbox->Path() : Outbox::DefaultPath();
        {
            const std::lock_guard<std::mutex> lock(queueMutex);
            queue = std::move(unstored);
            unstored.clear();
        }
        writer = std::thread([this] { WriterLoop(); });
    }

    void WriterLoop() {
        std::unique_lock<std::mutex> lock(queueMutex);
        while (true) {
            // After a failed store only a Flush (the component's retry) or the end tries again.
            queueWake.wait(lock, [this] {
                return writerQuit || flushRequested > flushDone || (!queue.empty() && !storeFailed);
            });
            if (writerQuit && (queue.empty() || storeFailed) && flushRequested <= flushDone) break;
            const std::uint64_t request = flushRequested;
            std::vector<OutboxEvent> batch = std::move(queue);
            queue.clear();
            lock.unlock();
            unstored = std::move(batch);
            Store();
            const bool ok = unstored.empty();
            lock.lock();
            if (!ok)
                queue.insert(queue.begin(), std::make_move_iterator(unstored.begin()),
                             std::make_move_iterator(unstored.end()));
            unstored.clear();
            storeFailed = !ok;
            retryNeeded = !ok;
            flushDone = request;
            queueWake.notify_all();
        }
    }

    // Waits (at most two seconds) until the writer has tried to store everything queued.
    void FlushWriter() {
        if (!writer.joinable()) return;
        std::unique_lock<std::mutex> lock(queueMutex);
        const std::uint64_t request = ++flushRequested;
        queueWake.notify_all();
        queueWake.wait_for(lock, std::chrono::seconds(2), [&] { return flushDone >= request; });
    }

    std::size_t QueuedCount() {
        const std::lock_guard<std::mutex> lock(queueMutex);
        return queue.size();
    }

    void StopWriter() {
        if (!writer.joinable()) return;
        FlushWriter();
        {
            const std::lock_guard<std::mutex> lock(queueMutex);
            writerQuit = true;
        }
        queueWake.notify_all();
        writer.join();
        if (!queue.empty())
            Log::Warning("GameAnalytics: " + std::to_string(queue.size()) +
                         " events could not be stored in the outbox and are lost");
    }

    OutboxCap Cap() const {
        return {settings.maxRows, static_cast<std::int64_t>(settings.maxAgeDays) * 86400};
    }

    // Stamps the held events with the session and stores them, oldest first.
    void Store() {
        if (unstored.empty()) return;
        if (!outbox || !outbox->IsOpen())
            outbox = std::make_unique<Outbox>(outboxPath.empty() ? Outbox::DefaultPath() : outboxPath);
        for (OutboxEvent& e : unstored) {
            if (!e.sessionId.empty()) continue;
            e.userId = userId;
            e.sessionId = sessionId;
            // The category's own fields, then the annotations every collector event carries.
            nlohmann::json j{{"category", e.category}};
            if (!e.eventId.empty()) j["event_id"] = e.eventId;
            if (e.score) j["score"] = *e.score;
            if (e.value) {
                if (e.category == "session_end")
                    j["length"] = static_cast<std::int64_t>(*e.value);
                else
                    j["value"] = *e.value;
            }
            j["v"] = 2;
            j["user_id"] = e.userId;
            j["client_ts"] = e.clientTs;
            j["sdk_version"] = GameAnalytics::sdkVersion;
            j["os_version"] = osVersion;
            j["manufacturer"] = "unknown";
            j["device"] = "unknown";
            j["platform"] = GameAnalytics::platformName;
            j["session_id"] = e.sessionId;
            j["session_num"] = sessionNum;
            j["build"] = keys ? keys->build : Application::Version();
            j["event_uuid"] = NewSessionId(random);
            e.payload = j.dump();
        }
        const auto count = static_cast<int>(unstored.size());
        if (outbox->Append(unstored)) {
            unstored.clear();
            storedSincePrune += count;
            if (storedSincePrune >= 1000) {
                storedSincePrune = 0;
                outbox->Prune(Cap(), NowSeconds());
            }
        }
    }

    void StartSession() {
        sessionStart = std::chrono::steady_clock::now();
        // Without keys there is nothing to deliver to: the defaults only set the outbox cap.
        settings = collector ? *collector : keys ? CollectorSettings::Load() : CollectorOptions();
        const std::string badSettings = settings.Sanitize();
        if (!badSettings.empty())
            Log::Warning("GameAnalytics: collector settings out of range, defaults used for " + badSettings);
        if (!outbox || !outbox->IsOpen()) outbox = std::make_unique<Outbox>(Outbox::DefaultPath());
        sessionNum = std::max<std::int64_t>(1, outbox->NextSessionNumber());
        outbox->Prune(Cap(), NowSeconds());
        if (!keys) return;  // no game to report sessions to: nothing is uploaded
        // The session start comes first, before the events held since launch.
        OutboxEvent user;
        user.service = GameAnalytics::serviceName;
        user.category = "user";
        user.clientTs = NowSeconds();
        unstored.insert(unstored.begin(), std::move(user));
        if (!CollectorProtocol::IsWellFormedGameKey(keys->gameKey) ||
            !CollectorProtocol::IsWellFormedSecretKey(keys->secretKey)) {
            Log::Warning(
                "GameAnalytics: the game key or secret key is missing or malformed; nothing is uploaded and "
                "events stay in the outbox");
            return;
        }
        const std::string url = CollectorUrlOverride().empty() ? settings.url : CollectorUrlOverride();
        if (url.empty()) {
            Log::Info("GameAnalytics: no collector URL is set; events stay in the outbox");
            return;
        }
        const std::string problem = CollectorProtocol::CheckUrl(url);
        if (!problem.empty()) {
            Log::Warning("GameAnalytics: " + problem + "; nothing is uploaded and events stay in the outbox");
            return;
        }
        nlohmann::json init{{"platform", GameAnalytics::platformName},
                            {"os_version", osVersion},
                            {"sdk_version", GameAnalytics::sdkVersion}};
        uploader = std::make_unique<Uploader>(
            UploaderConfig{outbox->Path(), url, keys->gameKey, keys->secretKey, init.dump(), settings});
    }

    void EndSession() {
        if (!initialized || sessionEnded) return;
        sessionEnded = true;
        if (keys) {
            OutboxEvent end;
            end.service = GameAnalytics::serviceName;
            end.category = "session_end";
            end.value = static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(
                                                std::chrono::steady_clock::now() - sessionStart)
                                                .count());
            Record(std::move(end));
        }
        FlushWriter();
        if (uploader) {
            uploader->Stop(settings.flushOnQuitSeconds);
            uploader.reset();
        }
    }
};

GameAnalyticsState* GameAnalyticsStateOfEngine() {
    if (!Engine::HasCurrent()) {
        Log::Error("GameAnalytics: no engine is running; the call is ignored");
        return nullptr;
    }
    return &Engine::Current().Service<GameAnalyticsState>();
}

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
    e.eventId = std::string(name) + ":" + progression;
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
    if (value) e.value = *value;
    state->Record(std::move(e));
}

}  // namespace

void GameAnalytics::SetCustomId(const std::string& customId) {
    GameAnalyticsState* state = GameAnalyticsStateOfEngine();
    if (state == nullptr) return;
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
    state->userId = state->customId && !state->customId->empty() ? *state->customId
                                                                 : Application::DeviceUniqueIdentifier();
    state->sessionId = NewSessionId();
    state->StartSession();
    state->StartWriter();
}

void GameAnalytics::ConfigureKeys(const GameAnalyticsKeys& keys) {
    if (GameAnalyticsState* state = GameAnalyticsStateOfEngine()) state->keys = keys;
}

void GameAnalytics::ConfigureCollector(const CollectorOptions& settings) {
    if (GameAnalyticsState* state = GameAnalyticsStateOfEngine()) state->collector = settings;
}

void GameAnalytics::SetCollectorUrlOverride(const std::string& url) { CollectorUrlOverride() = url; }

void GameAnalytics::EndSession() {
    if (Engine::HasCurrent()) Engine::Current().Service<GameAnalyticsState>().EndSession();
}

bool GameAnalytics::IsUploading() {
    if (!Engine::HasCurrent()) return false;
    auto& state = Engine::Current().Service<GameAnalyticsState>();
    return state.uploader && state.uploader->Running();
}

bool GameAnalytics::IsInitialized() {
    return Engine::HasCurrent() && Engine::Current().Service<GameAnalyticsState>().initialized;
}

void GameAnalytics::NewProgressionEvent(int status, const std::string& progression01) {
    Progression(status, progression01, std::nullopt);
}
void GameAnalytics::NewProgressionEvent(int status, const std::string& progression01, std::int32_t score) {
    Progression(status, progression01, score);
}
void GameAnalytics::NewDesignEvent(const std::string& eventName) { Design(eventName, std::nullopt); }
void GameAnalytics::NewDesignEvent(const std::string& eventName, float eventValue) {
    Design(eventName, eventValue);
}

std::size_t GameAnalytics::UnstoredEventCount() {
    if (!Engine::HasCurrent()) return 0;
    auto& state = Engine::Current().Service<GameAnalyticsState>();
    if (!state.initialized) return state.unstored.size();
    state.FlushWriter();
    return state.QueuedCount();
}

void GameAnalytics::Flush() {
    if (!Engine::HasCurrent()) return;
    auto& state = Engine::Current().Service<GameAnalyticsState>();
    if (state.initialized) state.FlushWriter();
}

bool GameAnalytics::StoreFailed() {
    if (!Engine::HasCurrent()) return false;
    const auto* state = Engine::Current().FindService<GameAnalyticsState>();
    return state != nullptr && state->retryNeeded.load();
}

}  // namespace platform::sdk
