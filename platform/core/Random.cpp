/*
 * Draws every value from one Mersenne Twister with a fixed starting seed, so the same calls in the
 * same order give the same results until InitState reseeds it.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace platform {

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine(12345);
    return engine;
}

void Random::InitState(std::uint64_t seed) { Engine().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widening to 64 bits keeps the subtraction from overflowing when the bounds are far apart.
    // Range(3, 7) has a span of 4 and gives 3 to 6.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(Engine()() % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 covers both ends exactly.
    const std::uint64_t bits = Engine()() >> 40;
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

glm::vec3 Random::OnUnitSphere() {
    const float z = Range(-1.0f, 1.0f);
    const float a = Range(0.0f, 6.2831853f);
    // An even z with an even angle spreads points evenly over the sphere; z = 0.6 gives r = 0.8.
    // The clamp keeps sqrt from getting a negative number.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

}  // namespace platform
