// The shared random generator: ranges, repeatability, sphere points.
#include <gtest/gtest.h>

#include <climits>
#include <glm/geometric.hpp>
#include <set>

#include "platform/core/Random.h"

using platform::Random;

namespace {

// Draws long runs of numbers from the shared generator and checks their bounds, their spread and
// their repeatability. The generator is static state, so each test seeds it first and does not
// depend on what ran before.
TEST(RandomTest, SameSeedRepeatsTheSequence) {
    Random::InitState(42);
    std::vector<float> a;
    for (int i = 0; i < 5; ++i) a.push_back(Random::Value());
    Random::InitState(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Value(), a[i]);
    Random::InitState(43);
    EXPECT_NE(Random::Value(), a[0]);
}

TEST(RandomTest, IntegerRangeExcludesUpperBoundAndReachesEveryValue) {
    Random::InitState(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    // The bounds -3 and 4 allow -3 to 3, seven values, and 2000 draws are ample to meet each of
    // them.
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its lower bound";
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 100; ++i) {
        const int v = Random::Range(INT_MIN, INT_MAX);  // the span does not overflow
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(RandomTest, FloatRangeStaysWithinInclusiveBounds) {
    Random::InitState(2);
    // Both start beyond the range on the wrong side, so the first draw replaces them.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 5000; ++i) {
        const float v = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        const float u = Random::Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // A tail of 0.1 is 2% of the width of 5, so about 100 of the 5000 draws should fall in each.
    EXPECT_LT(lo, -1.9f);
    EXPECT_GT(hi, 2.9f);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

TEST(RandomTest, SpherePointsHaveUnitLengthAndNoBias) {
    Random::InitState(3);
    glm::vec3 sum(0);
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 p = Random::OnUnitSphere();
        ASSERT_NEAR(glm::length(p), 1.0f, 1e-5f);
        sum += p;
    }
    // For unbiased points the mean has a length of about 1 / sqrt(20000), or 0.007, so the limit
    // leaves room for chance.
    EXPECT_LT(glm::length(sum / static_cast<float>(n)), 0.03f);
}

}  // namespace
