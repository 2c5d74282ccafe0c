#include "game/StateChecksum.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "game/Grower.h"
#include "game/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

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

bool OutsideGame(const platform::SceneObject& object) {
    for (const platform::Transform* t = &object.Transform(); t != nullptr; t = t->Parent())
        if (t->SceneObject().CompareTag(StateChecksum::OUTSIDE_GAME_TAG)) return true;
    return false;
}

}  // namespace

std::uint64_t StateChecksum::Compute(platform::Engine& engine) {
    const std::vector<platform::Scene*> scenes = engine.Scenes().LoadedScenes();
    // Whether each object stands outside the game, in scene order, worked out once (the walk
    // up its parents is most of the work); the list keeps its storage between calls.
    thread_local std::vector<char> outside;
    outside.clear();
    // The overlay's objects first: their live components are not the game's either.
    int live = engine.LiveComponentCount();
    for (platform::Scene* scene : scenes)
        for (const auto& object : scene->Objects()) {
            outside.push_back(OutsideGame(*object) ? 1 : 0);
            if (outside.back() != 0)
                for (const auto& c : object->Components())
                    if (c->IsLive()) --live;
        }
    Digest d;
    d.Mix(static_cast<std::uint32_t>(live));
    d.Mix64(static_cast<std::uint64_t>(engine.PhysicsStepCount()));
    std::size_t first = 0;  // the scene's first object in `outside`
    for (platform::Scene* scene : scenes) {
        const std::size_t objects = scene->Objects().size();
        const auto count = static_cast<std::uint32_t>(
            std::count(outside.begin() + static_cast<std::ptrdiff_t>(first),
                       outside.begin() + static_cast<std::ptrdiff_t>(first + objects), 0));
        std::size_t k = first;
        first += objects;
        // Made early for the menus, the scene that outlives loads may hold nothing of the game.
        if (count == 0) continue;
        d.Mix(count);
        for (const auto& object : scene->Objects()) {
            if (outside[k++] != 0) continue;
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
