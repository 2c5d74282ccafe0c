#pragma once
// The engine's shared random generator. Seeded once per run (--seed) so headless runs
// repeat exactly.
#include <cstdint>
#include <glm/vec3.hpp>
#include <random>

namespace platform {

class Random {
public:
    static void InitState(std::uint64_t seed);
    // An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    static float Value();
    // A uniformly distributed point on the unit sphere.
    static glm::vec3 OnUnitSphere();

private:
    static std::mt19937_64& Engine();
};

}  // namespace platform
