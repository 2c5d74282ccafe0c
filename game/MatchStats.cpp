/*
 * Measures a match as differences between running totals: Begin samples the clock, the player's
 * shot counter and the enemies' hit counter, and End samples them again. In between the getters
 * read the live totals, afterwards the stored end values. OnFirstFrame ties both methods to the
 * game manager's notifications, and the two flags let a component measure a single match. Grower
 * and wave counts are not frozen here but read from the level on each call.
 */
#include "game/MatchStats.h"

#include <algorithm>

#include "game/Enemy.h"
#include "game/GameManager.h"
#include "game/LevelContext.h"
#include "game/Player.h"
#include "platform/assets/Reflect.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"

GROWER_REGISTER_TYPE(MatchStats)

// Nothing authored: everything is read from the match.
void MatchStats::Reflect(platform::Fields<MatchStats>&) {}

void MatchStats::OnFirstFrame() {
    _levelNumber = platform::Prefs::GetInt(GameManager::LVL_KEY, 0) + 1;
    GameManager* manager = GameManager::Instance;
    if (manager == nullptr) return;
    // These joins are not left again, so each callback holds a Ref and tests it before touching
    // the component.
    platform::Ref<MatchStats> self(this);
    manager->OnLevelStartAction.Join([self] {
        if (self) self->Begin();
    });
    manager->OnLevelWinAction.Join([self] {
        if (self) self->End();
    });
    manager->OnLevelFailAction.Join([self] {
        if (self) self->End();
    });
}

const std::string& MatchStats::LevelName() const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string none;
    const LevelContext* level = _level.Get();
    // Before the start the level is the one the game manager put in place.
    if (level == nullptr && GameManager::Instance != nullptr) level = GameManager::Instance->CurrentLevel();
    return level != nullptr ? level->LevelName() : none;
}

bool MatchStats::LevelUnplayable() const {
    return GameManager::Instance != nullptr && GameManager::Instance->NoPlayableLevel();
}

void MatchStats::Begin() {
    // A repeated start notification must not overwrite the start values of a match that is running
    // or over.
    if (_running || _ended) return;
    GameManager* manager = GameManager::Instance;
    if (manager != nullptr) {
        _player = manager->currentPlayer;
        _level = manager->CurrentLevel();
    }
    _running = true;
    _startTime = platform::Time::GameTime();
    _shotsAtStart = _player ? _player->ShotsFired() : 0;
    _hitsAtStart = Enemy::TotalHits();
}

void MatchStats::End() {
    if (!_running) return;
    // Read before the flags change: the counters freeze at their values of this moment.
    _endTime = platform::Time::GameTime();
    // Shots() is still live here and gives a difference, so the start value is added back: from
    // 100 at the start to 410 now it returns 310, 410 is stored, and later calls again give 310.
    _shotsAtEnd = Shots() + _shotsAtStart;
    _hitsAtEnd = Hits() + _hitsAtStart;
    _running = false;
    _ended = true;
}

float MatchStats::Seconds() const {
    if (_running) return platform::Time::GameTime() - _startTime;
    return _ended ? _endTime - _startTime : 0.0f;
}

std::int64_t MatchStats::Shots() const {
    if (_running) return _player ? _player->ShotsFired() - _shotsAtStart : 0;
    return _ended ? _shotsAtEnd - _shotsAtStart : 0;
}

std::int64_t MatchStats::Hits() const {
    if (_running) return Enemy::TotalHits() - _hitsAtStart;
    return _ended ? _hitsAtEnd - _hitsAtStart : 0;
}

int MatchStats::AccuracyPercent() const {
    const std::int64_t s = Shots();
    if (s <= 0) return 0;
    // Adding half the divisor before the integer division does the rounding: 120 hits from 310
    // shots give 24310 / 620 = 39.
    return static_cast<int>((Hits() * 200 + s) / (2 * s));
}

int MatchStats::GrowersPopped() const {
    const LevelContext* level = _level.Get();
    return level != nullptr ? std::max(0, level->EnemiesTotal() - level->EnemiesLeft()) : 0;
}

int MatchStats::GrowersLeft() const {
    const LevelContext* level = _level.Get();
    // Until Begin has stored the level, the manager's current one is asked, so the views have
    // counts before the start.
    if (level == nullptr) {
        const GameManager* manager = GameManager::Instance;
        level = manager != nullptr ? manager->CurrentLevel() : nullptr;
    }
    return level != nullptr ? std::max(0, level->EnemiesLeft()) : 0;
}

int MatchStats::WavesLeft() const {
    const LevelContext* level = _level.Get();
    if (level == nullptr) {
        const GameManager* manager = GameManager::Instance;
        level = manager != nullptr ? manager->CurrentLevel() : nullptr;
    }
    return level != nullptr ? level->WavesLeft() : 0;
}
