#pragma once
// A short burst of coloured particles drawn around its object: sparks for a hit, a
// splash for a grower that pops. Restarts each time the object is enabled. The particles
// are computed from the time since the start, so nothing is stored per particle, and the
// age is the game time since the start, so nothing is counted per frame either (thousands
// of hit sparks play at once).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace platform {

template <class T>
class Fields;

class ParticleBurst : public Component {
public:
    Color color{1.0f, 0.85f, 0.3f, 1.0f};
    int count = 12;
    float duration = 0.35f;
    float speed = 3.0f;
    float particleSize = 0.12f;
    float gravity = 4.0f;
    // Spreads the burst wider and makes its particles bigger (speed and size times this).
    float scale = 1.0f;

    // Game seconds since the burst started (0 in the frame it starts).
    float Age() const;
    bool Finished() const { return Age() >= duration; }
    // A stable per-start seed so each burst scatters differently.
    unsigned Seed() const { return _seed; }

    static void Reflect(Fields<ParticleBurst>& f);
    // Every live burst (order not kept).
    static const std::vector<ParticleBurst*>& All();

    void OnEnable() override;
    void OnDisable() override;

private:
    int _index = -1;
    double _start = 0.0;  // game time of the start
    unsigned _seed = 0;
};

}  // namespace platform
