#pragma once
// A stand-in for the GameAnalytics SDK with the calls a game makes on it. Events become
// records shaped like the service's collector events and are kept in the outbox database
// (Outbox.h), one row per event, in the order sent:
//   progression: event id "<Status>:<progression>" ("Start:3"), the optional integer score;
//   design:      event id = the design event's name, the optional float value;
// both with the custom user id, the session id and the client timestamp.
//
// Events sent before Initialize are kept in memory and stored, in order, at Initialize
// (with the user id and session set then). After Initialize the calls only queue the event
// (well under a microsecond or two); a writer thread of the SDK stores it within moments, so
// a kill can lose only what was queued in the last instant before it. The custom user id must be set before
// Initialize; without one the device's identifier is used. An event the collector would
// reject (an unknown status, an empty progression or design name) is logged as a warning
// and not recorded. Events that cannot be stored (outbox not writable) stay in memory and
// are retried with the next event and by the GameAnalyticsComponent every second.
//
// Delivery: with keys (ConfigureKeys, before Initialize) each session is framed by a "user"
// event (session start, stored first at Initialize) and a "session_end" event with the
// session length (EndSession: at quit, or when the engine goes). Every stored event carries
// the collector's annotations (v 2, user_id, client_ts, sdk_version, os_version,
// manufacturer, device, platform, session_id, session_num, build) and its own event_uuid.
// With well-formed keys and a collector URL (CollectorSettings, or the override) an Uploader
// delivers the outbox on its own thread; EndSession gives it flushOnQuitSeconds to finish.
// Keys that are missing or malformed, or a URL that is refused (only https, or http to a
// loopback address), give one log line and no upload; the events stay in the outbox.
//
// The SDK's state belongs to the current engine. Nothing here logs a key or token.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::sdk {

struct CollectorOptions;

struct GameAnalyticsKeys {
    std::string gameKey;
    std::string secretKey;
    std::string build;  // the game's build text ("build" annotation)
};

class GameAnalytics {
public:
    static constexpr const char* serviceName = "gameanalytics";
    static constexpr const char* sdkVersion = "rest api v2";
    static constexpr const char* platformName = "linux";

    // Before Initialize: the keys of the game (from its analytics settings).
    static void ConfigureKeys(const GameAnalyticsKeys& keys);
    // Before Initialize: replaces the settings asset (tools, tests).
    static void ConfigureCollector(const CollectorOptions& settings);
    // For the whole process (the command line's --collector); empty: the settings' URL.
    static void SetCollectorUrlOverride(const std::string& url);
    // Records the session end and lets the uploader flush (at most flushOnQuitSeconds);
    // once per session.
    static void EndSession();
    // True while an uploader thread is running for the current engine.
    static bool IsUploading();

    static void SetCustomId(const std::string& customId);
    static void Initialize();
    static bool IsInitialized();

    // status: 1 Start, 2 Complete, 3 Fail (the service's own numbers).
    static void NewProgressionEvent(int status, const std::string& progression01);
    static void NewProgressionEvent(int status, const std::string& progression01, std::int32_t score);
    static void NewDesignEvent(const std::string& eventName);
    static void NewDesignEvent(const std::string& eventName, float eventValue);

    // Events not yet in the outbox (sent before Initialize, or not storable yet); after
    // Initialize it first waits for the writer's attempt at what is queued.
    static std::size_t UnstoredEventCount();
    // Stores what is queued now (after Initialize): waits, at most 2 s, for the writer thread.
    static void Flush();
    // True when the last store failed and events wait in memory (cheap; the component polls it).
    static bool StoreFailed();

    GameAnalytics() = delete;
};

}  // namespace platform::sdk
