#pragma once
// Counts one match for the views: the level's number, the seconds of game time from the
// first touch to the end, the shots the player fired, the hits enemies took, the growers
// popped, and while the level runs the growers and waves still to come. These are the
// numbers the autoplay report gives for a level.
//
// It joins the game manager's start, win and fail notifications on its first frame (through
// GameManager::Instance); the counters run from the start to the end and then hold. The
// level's number is the stored count of levels won plus one, read on its first frame, so the
// win view still shows the level that was won. Without a game manager, player or level the
// counts stay at 0.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
template <class T>
class Fields;
}

class Player;
class LevelContext;

class MatchStats final : public platform::Component {
public:
    static void Reflect(platform::Fields<MatchStats>& f);

    int LevelNumber() const { return _levelNumber; }
    // The name of the level in play ("Horde"), or an empty text for one known by its number.
    const std::string& LevelName() const;
    // True when the game found no level it can play (none loaded, or its navmesh not built).
    bool LevelUnplayable() const;
    bool Running() const { return _running; }
    bool Ended() const { return _ended; }
    float Seconds() const;
    std::int64_t Shots() const;
    std::int64_t Hits() const;
    // Hits per shot in whole percent, rounded half up; 0 before the first shot.
    int AccuracyPercent() const;
    int GrowersPopped() const;
    int GrowersLeft() const;
    int WavesLeft() const;

private:
    void OnFirstFrame() override;
    void Begin();
    void End();

    int _levelNumber = 1;
    bool _running = false;
    bool _ended = false;
    float _startTime = 0.0f;
    float _endTime = 0.0f;
    std::int64_t _shotsAtStart = 0, _shotsAtEnd = 0;
    std::int64_t _hitsAtStart = 0, _hitsAtEnd = 0;
    platform::Ref<Player> _player;
    platform::Ref<LevelContext> _level;
};
