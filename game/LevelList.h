#pragma once
// The game's levels in play order: templates whose root carries a LevelContext. The stored
// count of levels won picks one, and the list repeats from its start after the last level.
//
// A list may also name a horde level and its period (`hordeEvery`, k): then the level numbers
// (levels won + 1) k + 1, 2k + 1, 3k + 1 ... play the horde level, and every other number
// plays the next template of `levels` in list order, so no normal level is skipped. With
// k = 5 and five templates: levels 1-5 are templates 0-4, level 6 is the horde, levels 7-10
// templates 0-3, level 11 the horde, 12 template 4, 13 template 0 ... Without a horde level
// (or with a period below 1) the list alone repeats: template (levels won) mod (templates).
//
// File: { "type": "LevelList", "levels": ["levels/Level1.json", "levels/Level2.json"],
//         "hordeLevel": "levels/Horde.json", "hordeEvery": 5 }
#include <cstdint>
#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/assets/TemplateRef.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class LevelList final : public platform::DataAsset {
public:
    static void Reflect(platform::Fields<LevelList>& f);

    std::vector<platform::TemplateRef> levels;
    platform::TemplateRef hordeLevel;
    std::int32_t hordeEvery = 0;

    struct Choice {
        // The template to play; unset when the list has none for this count.
        platform::TemplateRef level;
        // Its index in `levels`, or levels.size() for the horde level; -1 when unset.
        int index = -1;
        bool horde = false;
    };
    // The level played after `levelsWon` wins.
    Choice Pick(std::int64_t levelsWon) const;
    // Whether level number `levelNumber` (1 for the first) is a horde level.
    bool IsHordeLevel(std::int64_t levelNumber) const;
    // The first level number that plays the horde level, or 0 when there is none.
    std::int64_t FirstHordeLevel() const;
};
