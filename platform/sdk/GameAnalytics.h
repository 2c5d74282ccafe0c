#pragma once
// A stand-in for the GameAnalytics SDK with the calls a game makes on it. Events become
// records shaped like the service's collector events and are kept in the outbox database
// (Outbox.h), one row per event, in the order sent:
//   progression: event id "<Status>:<progression>" ("Start:3"), the optional integer score;
//   design:      event id = the design event's name, the optional float value;
// both with the custom user id, the session id and the client timestamp.
//
// Events sent before Initialize are kept in memory and stored, in order, at Initialize
// (with the user id and session set then). The custom user id must be set before
// Initialize; without one the device's identifier is used. An event the collector would
// reject (an unknown status, an empty progression or design name) is logged as a warning
// and not recorded. Events that cannot be stored (outbox not writable) stay in memory and
// are retried with the next event and by the GameAnalyticsComponent every second.
//
// The SDK's state belongs to the current engine. Nothing here logs a key or token.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::sdk {

class GameAnalytics {
public:
    static constexpr const char* serviceName = "gameanalytics";

    static void SetCustomId(const std::string& customId);
    static void Initialize();
    static bool IsInitialized();

    // status: 1 Start, 2 Complete, 3 Fail (the service's own numbers).
    static void NewProgressionEvent(int status, const std::string& progression01);
    static void NewProgressionEvent(int status, const std::string& progression01, std::int32_t score);
    static void NewDesignEvent(const std::string& eventName);
    static void NewDesignEvent(const std::string& eventName, float eventValue);

    // Events not yet in the outbox (sent before Initialize, or not storable yet).
    static std::size_t UnstoredEventCount();
    // Tries again to store what is held in memory (after Initialize).
    static void Flush();

    GameAnalytics() = delete;
};

}  // namespace platform::sdk
