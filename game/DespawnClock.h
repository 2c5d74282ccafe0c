#pragma once
// The ages of the timed effects of one engine (an EngineService): every TimedDespawn while it
// is live, counted in one pass over a packed list from the engine's `frameStart` hook, in
// place of an OnFrame call on every effect in every frame. Thousands of hit sparks play at
// once, and the call waited for each one's memory only to add the frame time.
//
// An effect is listed from the moment it becomes live until it stops being live, in that
// order; it counts once it is past its first frame. Each frame adds Time::DeltaTime() to the
// age of every counting effect, then sends back (TimedDespawn::Expire) those whose age has
// reached their play time, in list order: the order in which effects go back to their pools,
// and so which pooled object each later spawn re-uses, is the order the engine's frame pass
// would have called them in. An effect that becomes live during the pass counts from the next
// frame. Nothing here fails; an effect leaves before it goes away.
#include <cstddef>
#include <vector>

#include "platform/core/Engine.h"

class TimedDespawn;

class DespawnClock final : public platform::EngineService {
public:
    explicit DespawnClock(platform::Engine& engine);
    ~DespawnClock() override;
    DespawnClock(const DespawnClock&) = delete;
    DespawnClock& operator=(const DespawnClock&) = delete;

    // Lists t (not listed yet) at the end with age 0; it counts from the start unless told
    // to wait for StartCounting (an effect before its first frame).
    void Join(TimedDespawn& t, float playTime, bool counting);
    void StartCounting(const TimedDespawn& t);
    // Takes t off the list and answers the age it had.
    float Leave(TimedDespawn& t);
    float Age(const TimedDespawn& t) const;
    void SetAge(const TimedDespawn& t, float age);
    // Listed effects.
    std::size_t Count() const { return _count; }

private:
    void Step();
    // Drops the holes: those at the front without touching any effect; the rest (every
    // effect's place rewritten) only once they outnumber the listed effects three to one.
    void Tidy();

    struct Entry {
        TimedDespawn* effect;  // nullptr: a hole left by one that left
        float age;
        float playTime;
        bool counting;
    };
    platform::Engine& _engine;
    platform::Notification<>::Token _hookToken = 0;
    // Listed effects in the order they joined. An effect keeps its place as an absolute
    // number (its index plus _dropped), so dropping holes at the front moves no effect.
    std::vector<Entry> _entries;
    std::size_t _dropped = 0;  // entries dropped from the front so far
    std::size_t _count = 0;
    bool _stepping = false;
    std::vector<std::size_t> _due;  // indices of the effects whose time came in this pass
};
