/*
 * Keeps the start time and scatter seed of each burst and holds the enabled ones in a draw list.
 * OnEnable sets both anew, and Age derives everything later from the start time, so no update per
 * frame is needed.
 */
#include "platform/render/ParticleBurst.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Time.h"
#include "platform/render/LiveList.h"

GROWER_REGISTER_TYPE_AS(platform::ParticleBurst, "ParticleBurst")

namespace platform {

void ParticleBurst::Reflect(Fields<ParticleBurst>& f) {
    f.Field("color", &ParticleBurst::color);
    f.Field("count", &ParticleBurst::count);
    f.Field("duration", &ParticleBurst::duration);
    f.Field("speed", &ParticleBurst::speed);
    f.Field("particleSize", &ParticleBurst::particleSize);
    f.Field("gravity", &ParticleBurst::gravity);
    f.Field("scale", &ParticleBurst::scale);
}

const std::vector<ParticleBurst*>& ParticleBurst::All() { return LiveList<ParticleBurst>::All(); }

void ParticleBurst::OnEnable() {
    LiveList<ParticleBurst>::Add(this, _index);
    _start = Time::GameTimeAsDouble();
    // A counter, not the shared random generator: visuals must not change the game's draws.
    static unsigned next = 0x9e3779b9u;
    // Unsigned arithmetic wraps on overflow by definition, so the sequence can run on without end.
    next = next * 1664525u + 1013904223u;
    _seed = next;
}

void ParticleBurst::OnDisable() { LiveList<ParticleBurst>::Remove(this, _index); }

// Subtracts in double before narrowing, so the age stays fine-grained however long the game has
// run.
float ParticleBurst::Age() const { return static_cast<float>(Time::GameTimeAsDouble() - _start); }

}  // namespace platform
