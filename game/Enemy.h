#pragma once
// What every enemy offers, whatever its kind, to the code that spawns it and watches it: the
// enemy director sends it walking to the player (MoveTo); whoever looks at a level in play
// (the autoplay bot, say) reads the hits it has taken since its spawn and whether it is
// beaten. Its object also carries a LevelTarget, which makes it count for the level.
//
// Enemies live in the "Enemy" pool. A new kind derives from this class (or is a template of
// an existing kind); the director and the bot work with it unchanged.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

class Enemy : public platform::Component {
public:
    // Sets the world position the enemy walks to.
    virtual void MoveTo(const platform::Vector3& destination) = 0;
    // Hits taken since the enemy was last spawned (0 for a fresh one).
    virtual std::int32_t HitsTaken() const = 0;
    // True once it has nothing left to take: it is on its way out, not worth another shot.
    virtual bool IsBeaten() const = 0;

    // Hits taken by all enemies since the program started: watchers that count a match
    // (MatchStats) take the difference over its time. Every kind calls ReportHit per hit.
    static std::int64_t TotalHits() { return _totalHits; }

protected:
    static void ReportHit() { ++_totalHits; }

private:
    static inline std::int64_t _totalHits = 0;
};
