#pragma once
// The analytics package's event and attribute names. Nothing in the package sends them on
// its own: GameAnalytics receives progression and design events built from the callers'
// texts. They are kept for providers that report named events with attributes.
namespace Ombrevale::Analytics {

class EventStrings {
public:
    static constexpr const char* attrCustomUserId = "custom_user_id";

protected:
    static constexpr const char* _eventGameStarted = "game_started";
    static constexpr const char* _eventGameCompleted = "game_completed";
    static constexpr const char* _eventGameFailed = "game_failed";
    static constexpr const char* _attrLevelNumber = "level_number";
    static constexpr const char* _attrScore = "score";
    static constexpr const char* _attrEventValue = "event_value";

    EventStrings() = delete;
};

}  // namespace Ombrevale::Analytics
