/*
 * Polls the match statistics once per late frame and compares them with the values last written,
 * in three groups: level, progress and result. A group that differs stores the new values, has a
 * static line builder format them and copies the string into its text components. The result group
 * waits for the end of the match and comes last, because its check returns from the method.
 */
#include "game/MatchHud.h"

#include <cmath>
#include <cstdio>

#include "platform/assets/Reflect.h"
#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(MatchHud)

void MatchHud::Reflect(platform::Fields<MatchHud>& f) {
    f.Field("_stats", &MatchHud::_stats);
    f.Field("_levelTexts", &MatchHud::_levelTexts);
    f.Field("_progressText", &MatchHud::_progressText);
    f.Field("_resultTexts", &MatchHud::_resultTexts);
}

std::string MatchHud::LevelLine(int levelNumber, const std::string& levelName, bool unplayable) {
    std::string line = "Level " + std::to_string(levelNumber);
    if (!levelName.empty()) line += ": " + levelName;
    if (unplayable) line += "\ncannot be played";
    return line;
}

std::string MatchHud::ProgressLine(int growersLeft, int wavesLeft) {
    return "Growers left " + std::to_string(growersLeft) + "   Waves left " + std::to_string(wavesLeft);
}

std::string MatchHud::ResultLines(float seconds, std::int64_t shots, std::int64_t hits, int accuracyPercent,
                                  int growersPopped) {
    char time[32];
    // snprintf stops at the buffer's size and still terminates the string, so a huge time is cut
    // short instead of overrunning the 32 bytes.
    std::snprintf(time, sizeof time, "%.1f", static_cast<double>(seconds));
    return std::string("Time ") + time + " s\nShots " + std::to_string(shots) + "   Hits " +
           std::to_string(hits) + "\nAccuracy " + std::to_string(accuracyPercent) + " %\nGrowers popped " +
           std::to_string(growersPopped);
}

void MatchHud::OnLateFrame() {
    const MatchStats* stats = _stats.Get();
    if (stats == nullptr) return;
    const bool unplayable = stats->LevelUnplayable();
    // Name and playability can change while the number stays the same, so all three are compared.
    if (stats->LevelNumber() != _shownLevel || stats->LevelName() != _shownName ||
        unplayable != _shownUnplayable) {
        _shownLevel = stats->LevelNumber();
        _shownName = stats->LevelName();
        _shownUnplayable = unplayable;
        const std::string line = LevelLine(_shownLevel, _shownName, unplayable);
        for (const auto& t : _levelTexts)
            if (t) t->text = line;
    }
    const int left = stats->GrowersLeft(), waves = stats->WavesLeft();
    // MatchStats never gives fewer than 0 growers, so the initial -1 makes the first pass write
    // the text.
    if (left != _shownLeft || waves != _shownWaves) {
        _shownLeft = left;
        _shownWaves = waves;
        if (_progressText) _progressText->text = ProgressLine(left, waves);
    }
    // The result views are up only after the end, when the numbers hold still.
    const std::int64_t tenths = std::llround(static_cast<double>(stats->Seconds()) * 10.0);
    const std::int64_t shots = stats->Shots(), hits = stats->Hits();
    const int popped = stats->GrowersPopped();
    // Time is compared in tenths, the precision shown: 41.31 s and 41.34 s both give 413 and cause
    // no rewrite. Accuracy needs no check of its own, since it follows from shots and hits.
    if (!stats->Ended() ||
        (tenths == _shownTenths && shots == _shownShots && hits == _shownHits && popped == _shownPopped))
        return;
    _shownTenths = tenths;
    _shownShots = shots;
    _shownHits = hits;
    _shownPopped = popped;
    const std::string lines = ResultLines(stats->Seconds(), shots, hits, stats->AccuracyPercent(), popped);
    for (const auto& t : _resultTexts)
        if (t) t->text = lines;
}
