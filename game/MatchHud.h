#pragma once
// Writes a match's progress into the views' texts, from its MatchStats (`_stats`):
//
//   `_levelTexts` (start view, in-game view)  "Level 3", or "Level 6: Horde" for a named level;
//                                              a level the game cannot play adds a second line
//                                              "cannot be played"
//   `_progressText` (in-game view)            "Growers left 12   Waves left 2"
//   `_resultTexts` (win and lose views)       "Time 41.3 s\nShots 310   Hits 120\n
//                                              Accuracy 39 %\nGrowers popped 14"
//
// Every late frame it rewrites a text only when one of its numbers changed, so a steady
// frame builds no strings. Missing texts are skipped; without stats nothing is written.
#include <cstdint>
#include <string>
#include <vector>

#include "game/MatchStats.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class MatchHud final : public platform::Component {
public:
    static void Reflect(platform::Fields<MatchHud>& f);

    static std::string LevelLine(int levelNumber, const std::string& levelName = {}, bool unplayable = false);
    static std::string ProgressLine(int growersLeft, int wavesLeft);
    // Seconds shown with one decimal, as the autoplay report prints them.
    static std::string ResultLines(float seconds, std::int64_t shots, std::int64_t hits, int accuracyPercent,
                                   int growersPopped);

private:
    void OnLateFrame() override;

    platform::Ref<MatchStats> _stats;
    std::vector<platform::Ref<platform::Text>> _levelTexts;
    platform::Ref<platform::Text> _progressText;
    std::vector<platform::Ref<platform::Text>> _resultTexts;

    // What the texts show now (-1: not written yet).
    int _shownLevel = -1;
    std::string _shownName;
    bool _shownUnplayable = false;
    int _shownLeft = -1, _shownWaves = -1;
    std::int64_t _shownTenths = -1, _shownShots = -1, _shownHits = -1;
    int _shownPopped = -1;
};
