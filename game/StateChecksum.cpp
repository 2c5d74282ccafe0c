#include "game/StateChecksum.h"

#include <bit>

#include "game/Grower.h"
#include "game/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace {

// FNV-1a taken a 32-bit word at a time rather than a byte: a quarter of the multiplications,
// and any changed bit still changes the digest.
class Digest {
public:
    void Mix(std::uint32_t word) {
        _h ^= word;
        _h *= 1099511628211ull;
        _h ^= _h >> 29;
    }
    void Mix(float f) { Mix(std::bit_cast<std::uint32_t>(f)); }
    void Mix64(std::uint64_t v) {
        Mix(static_cast<std::uint32_t>(v));
        Mix(static_cast<std::uint32_t>(v >> 32));
    }
    std::uint64_t Value() const { return _h; }

private:
    std::uint64_t _h = 14695981039346656037ull;
};

}  // namespace

std::uint64_t StateChecksum::Compute(platform::Engine& engine) {
    Digest d;
    d.Mix(static_cast<std::uint32_t>(engine.LiveComponentCount()));
    d.Mix64(static_cast<std::uint64_t>(engine.PhysicsStepCount()));
    for (platform::Scene* scene : engine.Scenes().LoadedScenes()) {
        d.Mix(static_cast<std::uint32_t>(scene->ObjectCount()));
        for (const auto& object : scene->Objects()) {
            // Pools keep many objects parked inactive; where they wait does not matter.
            if (!object->ActiveInHierarchy()) {
                d.Mix(0u);
                continue;
            }
            d.Mix(1u);
            const platform::Transform& t = object->Transform();
            const platform::Vector3 p = t.LocalPosition();
            const platform::Quaternion r = t.LocalRotation();
            const platform::Vector3 s = t.LocalScale();
            for (float f : {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z}) d.Mix(f);
            if (const Grower* grower = object->GetComponent<Grower>())
                d.Mix(static_cast<std::uint32_t>(grower->HitPoints()));
            if (const Player* player = object->GetComponent<Player>())
                d.Mix(static_cast<std::uint32_t>(player->HitPoints()));
        }
    }
    return d.Value();
}
