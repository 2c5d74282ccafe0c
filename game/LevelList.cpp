#include "game/LevelList.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(LevelList)

void LevelList::Reflect(platform::Fields<LevelList>& f) {
    f.Field("levels", &LevelList::levels);
    f.Field("hordeLevel", &LevelList::hordeLevel);
    f.Field("hordeEvery", &LevelList::hordeEvery);
}

namespace {

bool HasHorde(const LevelList& list) { return list.hordeLevel.IsSet() && list.hordeEvery >= 1; }

}  // namespace

bool LevelList::IsHordeLevel(std::int64_t levelNumber) const {
    return HasHorde(*this) && levelNumber > hordeEvery && (levelNumber - 1) % hordeEvery == 0;
}

std::int64_t LevelList::FirstHordeLevel() const { return HasHorde(*this) ? std::int64_t{hordeEvery} + 1 : 0; }

LevelList::Choice LevelList::Pick(std::int64_t levelsWon) const {
    Choice choice;
    if (IsHordeLevel(levelsWon + 1)) {
        choice.level = hordeLevel;
        choice.index = static_cast<int>(levels.size());
        choice.horde = true;
        return choice;
    }
    if (levels.empty()) return choice;
    // The normal levels played before this one: every count but the horde levels among the
    // numbers 1 .. levelsWon.
    std::int64_t normalBefore = levelsWon;
    if (HasHorde(*this) && levelsWon > hordeEvery) normalBefore -= (levelsWon - 1) / hordeEvery;
    const auto n = static_cast<std::int64_t>(levels.size());
    // A negative counter (never written by the game) still picks a level of the list.
    choice.index = static_cast<int>(((normalBefore % n) + n) % n);
    choice.level = levels[static_cast<std::size_t>(choice.index)];
    return choice;
}
