#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/SweepGrid.h"
#include "tests/support/CaseName.h"

using namespace platform;

namespace {

// The grid stands in for box queries of the broadphase trees, so each layout below is asked
// boxes of every size and compared with testing every target in turn: the same targets, in the
// order they were added (the trees' order), each once.
struct Box {
    Vector3 lo;
    Vector3 hi;
};

struct Layout {
    const char* name;
    std::vector<Box> (*targets)(std::mt19937& rng);
    std::size_t minWide;  // targets the layout means to be kept aside
};

float Uniform(std::mt19937& rng, float a, float b) {
    return std::uniform_real_distribution<float>(a, b)(rng);
}

Box Around(Vector3 c, Vector3 half) { return {c - half, c + half}; }

// A dense crowd of walkers, partly overlapping one another, with their stretched bounds.
std::vector<Box> Crowd(std::mt19937& rng) {
    std::vector<Box> out;
    for (int i = 0; i < 400; ++i)
        out.push_back(Around({Uniform(rng, -13, 13), 1.0f, Uniform(rng, 16, 40)},
                             {Uniform(rng, 0.6f, 1.0f), 1.1f, Uniform(rng, 0.6f, 1.0f)}));
    return out;
}

// A level's floor and long walls among small obstacles and tiny pickups.
std::vector<Box> WideAndTiny(std::mt19937& rng) {
    std::vector<Box> out{Around({0, -0.1f, 0}, {15, 0.1f, 25}), Around({-15, 0.75f, 0}, {0.5f, 0.75f, 25}),
                         Around({0, 1.5f, 25}, {16, 1.5f, 0.5f})};
    for (int i = 0; i < 60; ++i) {
        const Vector3 c(Uniform(rng, -14, 14), Uniform(rng, 0, 2), Uniform(rng, -24, 24));
        out.push_back(i % 2 == 0 ? Around(c, {1, 0.6f, 1}) : Around(c, Vector3(1e-4f)));
    }
    out.push_back(Around({15, 0.75f, 0}, {0.5f, 0.75f, 25}));  // a wide one last, after small ones
    return out;
}

// Small targets kilometres apart: the cells must grow rather than number in the millions.
std::vector<Box> FarApart(std::mt19937& rng) {
    std::vector<Box> out;
    for (int i = 0; i < 50; ++i)
        out.push_back(Around({Uniform(rng, -5000, 5000), 0, Uniform(rng, -5000, 5000)}, Vector3(0.5f)));
    out.push_back(Around({0, 0, 0}, Vector3(0.5f)));
    return out;
}

// Bounds that are not numbers (a collider placed at NaN) overlap every box, as in the trees.
std::vector<Box> NotANumber(std::mt19937& rng) {
    std::vector<Box> out = Crowd(rng);
    out.resize(40);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    out.insert(out.begin() + 7, Box{Vector3(nan), Vector3(nan)});
    out.push_back(Box{{0, 0, nan}, {1, 1, nan}});
    return out;
}

// Everything at one spot, and a single target.
std::vector<Box> Stacked(std::mt19937&) { return std::vector<Box>(30, Around({2, 1, 3}, Vector3(0.5f))); }
std::vector<Box> Single(std::mt19937&) { return {Around({2, 1, 3}, Vector3(0.5f))}; }

bool Overlap(const Box& t, const Vector3& lo, const Vector3& hi) {
    for (int a = 0; a < 3; ++a)
        if (hi[a] < t.lo[a] || t.hi[a] < lo[a]) return false;
    return true;
}

class SweepGridTest : public ::testing::TestWithParam<Layout> {};

TEST_P(SweepGridTest, QueriesMeetWhatTestingEveryTargetMeetsInTheirOrder) {
    std::mt19937 rng(11);
    const std::vector<Box> targets = GetParam().targets(rng);
    std::vector<int> owners(targets.size());  // stand-ins for the colliders
    SweepGrid grid;
    for (int round = 0; round < 2; ++round) {  // built twice: the second build starts over
        grid.Clear();
        for (std::size_t i = 0; i < targets.size(); ++i)
            grid.Add(reinterpret_cast<Collider*>(&owners[i]), targets[i].lo, targets[i].hi);
        grid.Build();
        ASSERT_EQ(grid.Size(), targets.size());
        EXPECT_GE(grid.WideCount(), GetParam().minWide);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        std::vector<std::uint32_t> found;
        for (int q = 0; q < 3000; ++q) {
            // Shot paths of every length, anywhere over and beyond the targets, now and then
            // a box over everything, one that merely touches a target, or one that is NaN.
            const Vector3 c(Uniform(rng, -20, 20), Uniform(rng, -1, 3), Uniform(rng, -30, 45));
            const float reach = q % 50 == 0 ? 1e5f : std::pow(10.0f, Uniform(rng, -3, 1.5f));
            Vector3 lo = c - Vector3(Uniform(rng, 0, reach), Uniform(rng, 0, 1), Uniform(rng, 0, reach));
            Vector3 hi = c + Vector3(Uniform(rng, 0, reach), Uniform(rng, 0, 1), Uniform(rng, 0, reach));
            if (q % 97 == 0) {
                const Box& t = targets[q % targets.size()];
                lo = t.hi;
                hi = t.hi + Vector3(1);
            }
            if (q % 211 == 0) lo.x = nan;
            found.assign(1, 12345);  // appended after what is there
            grid.Query(lo, hi, found);
            std::vector<std::uint32_t> expected{12345};
            for (std::uint32_t i = 0; i < targets.size(); ++i)
                if (Overlap(targets[i], lo, hi)) expected.push_back(i);
            ASSERT_EQ(found, expected) << "query " << q;
        }
        for (std::size_t i = 0; i < targets.size(); ++i)
            EXPECT_EQ(grid.Target(static_cast<std::uint32_t>(i)), reinterpret_cast<Collider*>(&owners[i]));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SweepGridTest,
                         ::testing::Values(Layout{"Crowd", Crowd, 0}, Layout{"WideAndTiny", WideAndTiny, 4},
                                           Layout{"FarApart", FarApart, 0},
                                           Layout{"NotANumber", NotANumber, 2}, Layout{"Stacked", Stacked, 0},
                                           Layout{"Single", Single, 0}),
                         testsupport::CaseName());

TEST(SweepGridEmptyTest, AnEmptyGridMeetsNothing) {
    SweepGrid grid;
    grid.Build();
    std::vector<std::uint32_t> found;
    grid.Query(Vector3(-1e9f), Vector3(1e9f), found);
    EXPECT_TRUE(found.empty());
}

}  // namespace
