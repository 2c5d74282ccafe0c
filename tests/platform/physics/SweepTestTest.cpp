/*
 * Checks the closed-form distance functions against brute force, then the sweeps built for
 * spheres, boxes and capsules on hand-placed cases. Random segments are sampled finely and the
 * smallest sampled distance must agree with the computed one. The sweep cases sit just on and just
 * past the touching distance, and look at the path fraction t that a hit reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <random>

#include "platform/physics/SweepTest.h"

using namespace platform;

namespace {

float BoxDistSq(Vector3 p, Vector3 h) {
    const Vector3 q = glm::clamp(p, -h, h);
    return glm::dot(p - q, p - q);
}

// The closed-form distances against a fine sampling of the segment.
TEST(SweepTestTest, DistancesMatchSampledMinimum) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    auto v = [&] { return Vector3(u(rng), u(rng), u(rng)); };
    constexpr int Samples = 4000;
    for (int trial = 0; trial < 300; ++trial) {
        // Every tenth trial uses a segment of zero length, where a division by its squared length
        // would break down.
        const Vector3 a = v(), b = trial % 10 == 0 ? a : v(), p = v(), q = v();
        const Vector3 h = glm::abs(v()) * 0.5f + Vector3(0.01f);
        float sampledBox = 1e30f, sampledPoint = 1e30f, sampledSeg = 1e30f;
        for (int i = 0; i <= Samples; ++i) {
            // Coordinates span 6, so a segment is at most about 10.4 long and a step about 0.0026,
            // well inside the 5e-3 tolerance below.
            const Vector3 x = a + (b - a) * (static_cast<float>(i) / Samples);
            sampledBox = std::min(sampledBox, BoxDistSq(x, h));
            sampledPoint = std::min(sampledPoint, glm::dot(x - p, x - p));
            float t = 0.0f;
            sampledSeg = std::min(sampledSeg, SweepTest::SegmentPointDistSq(p, q, x, t));
        }
        float t = 0.0f, s = 0.0f;
        const float box = SweepTest::SegmentBoxDistSq(a, b, h, t);
        // Samples lie on the segment, so the true minimum can't exceed theirs beyond rounding.
        EXPECT_LE(box, sampledBox + 1e-5f);
        EXPECT_NEAR(std::sqrt(box), std::sqrt(sampledBox), 5e-3f);
        // The returned t must name a point that really has the returned distance.
        EXPECT_NEAR(BoxDistSq(a + (b - a) * t, h), box, 1e-4f);
        const float point = SweepTest::SegmentPointDistSq(a, b, p, t);
        EXPECT_NEAR(std::sqrt(point), std::sqrt(sampledPoint), 5e-3f);
        const float seg = SweepTest::SegmentSegmentDistSq(a, b, p, q, t, s);
        EXPECT_LE(seg, sampledSeg + 1e-4f);
        EXPECT_NEAR(std::sqrt(seg), std::sqrt(sampledSeg), 5e-3f);
    }
}

TEST(SweepTestTest, TouchingCountsAndOrderFollowsThePath) {
    float t = 0.0f;
    // Exactly touching at the closest approach counts.
    EXPECT_TRUE(SweepTest::Sphere({-1, 1, 0}, {1, 1, 0}, 0.5f, {0, 0, 0}, 0.5f, t));
    EXPECT_NEAR(t, 0.5f, 1e-6f);
    EXPECT_FALSE(SweepTest::Sphere({-1, 1.01f, 0}, {1, 1.01f, 0}, 0.5f, {0, 0, 0}, 0.5f, t));
    // A segment crossing a box meets it where it enters.
    EXPECT_TRUE(SweepTest::Box({0, 0, -5}, {0, 0, 5}, 0.1f, {0, 0, 2}, Quaternion(1, 0, 0, 0), {1, 1, 1}, t));
    // Here z = -5 + 10t, so the bounds accept z from 0.5 to 3.
    EXPECT_GE(t, 0.55f);
    EXPECT_LE(t, 0.8f);
    // Parallel segments (capsule alongside the path).
    EXPECT_TRUE(SweepTest::Capsule({0, 0, 0}, {0, 0, 1}, 0.1f, {0.3f, 0, -1}, {0.3f, 0, 2}, 0.2f, t));
    // The radii add up to 0.3, so a gap of 0.31 misses.
    EXPECT_FALSE(SweepTest::Capsule({0, 0, 0}, {0, 0, 1}, 0.1f, {0.31f, 0, -1}, {0.31f, 0, 2}, 0.2f, t));
}

}  // namespace
