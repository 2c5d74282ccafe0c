#pragma once
// Delivers the GameAnalytics rows of the outbox to the collector, on a thread of its own, so
// that the game's frame never waits on the network.
//
// Protocol (CollectorProtocol.h): first POST {url}/v2/{game key}/init, whose answer gives the
// server time (the offset corrects every event's client_ts) and whether the game is enabled;
// then batches of pending rows, oldest first, as one JSON array per POST to
// {url}/v2/{game key}/events, gzip-compressed and signed. A batch holds at most
// maxBatchEvents events and maxBatchBytes bytes of JSON.
//
// Outcomes: a 2xx marks the batch sent (one transaction) and prunes the outbox; connection
// errors, timeouts, 5xx and unreadable init answers are retried after a doubling delay with
// jitter, capped; 429 waits for its Retry-After (capped by retryAfterMaxSeconds); 401 and
// 403 (keys refused) stop uploading for the session and keep every event; 413 halves the
// batch and, for a single event, rejects it; any other 4xx moves the batch to the outbox's
// `rejected` table (logged once per batch with the count, never retried). An init answering
// "enabled": false stops uploading for the session. Events the thread has not delivered stay
// in the outbox for the next run; a kill at any moment loses none and can deliver the batch in
// flight twice (each event carries its own `event_uuid` for the collector to drop the copy).
//
// Requests go through HttpClient; in a program that has none installed (or whose HTTP module
// cannot be loaded) the thread logs "GameAnalytics: cannot upload: <reason>; events stay in
// the outbox" as an error and ends, keeping every event.
//
// Log lines start with "GameAnalytics: " and never contain a key or the Authorization value.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sdk/CollectorSettings.h"

namespace platform::sdk {

class HttpClient;

struct UploaderConfig {
    std::string outboxPath;
    std::string baseUrl;  // already checked with CollectorProtocol::CheckUrl
    std::string gameKey;
    std::string secretKey;
    std::string initBody;  // the init request's JSON (platform, os_version, sdk_version)
    CollectorOptions settings;
};

class Uploader {
public:
    explicit Uploader(UploaderConfig config);
    // Stops at once (no flush): an unfinished request is abandoned, its rows stay pending.
    ~Uploader();
    Uploader(const Uploader&) = delete;
    Uploader& operator=(const Uploader&) = delete;

    // Wakes the thread before its batch interval is over (for example after the session end).
    void Notify();
    // Delivers what is pending for at most `flushSeconds`, then stops the thread; a request
    // still under way at the deadline is abandoned. Returns when the thread has ended: by the
    // deadline, or up to 2 s later while a connection attempt (capped at 2 s) is under way.
    void Stop(double flushSeconds);

    bool Running() const { return _running.load(); }
    bool Disabled() const { return _disabled.load(); }
    int BatchesSent() const { return _batchesSent.load(); }
    int EventsSent() const { return _eventsSent.load(); }

private:
    enum class Outcome { Sent, Retry, Stop };

    void Run();
    Outcome Init(HttpClient& client, double& offset, int& failures);
    Outcome SendBatch(HttpClient& client, class Outbox& outbox, double offset, int& maxEvents,
                      double& retryAfter);
    // Waits for `seconds`, for a Notify, or for the stop deadline; false when it is time to stop.
    bool Wait(double seconds);
    double Backoff(int failures);
    void Post(HttpClient& client, const std::string& path, const std::string& json, int& status,
              std::string& body, std::string& retryAfter, std::string& error);

    UploaderConfig _config;
    std::string _pathPrefix;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _notified = false;
    bool _stopping = false;
    std::chrono::steady_clock::time_point _stopDeadline;
    HttpClient* _client = nullptr;  // under _mutex: Stop aborts its request
    std::atomic<bool> _running{true};
    std::atomic<bool> _disabled{false};
    std::atomic<int> _batchesSent{0};
    std::atomic<int> _eventsSent{0};
    std::uint64_t _jitterState;
    int _batchesSincePrune = 0;
    std::thread _thread;
};

}  // namespace platform::sdk
