// The mix's last stage: quiet sums come out at full level, bit for bit and a look-ahead late;
// loud sums are turned down smoothly and never pass the ceiling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/Limiter.h"
#include "tests/support/CaseName.h"

using platform::Limiter;

namespace {

constexpr int RATE = 44100;
constexpr double PI = 3.14159265358979323846;

// Interleaved stereo at the mixer's level (HEADROOM): frame i of `frames` from `left(i)`;
// the right channel is the left one turned over, so both signs reach the limiter.
std::vector<std::int16_t> Signal(int frames, const std::function<double(int)>& left) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(std::clamp(std::lround(left(i)), -32768L, 32767L));
        s[i * 2] = v;
        s[i * 2 + 1] = static_cast<std::int16_t>(std::max(-32767, -static_cast<int>(v)));
    }
    return s;
}

double Sine(int i, double hz, double amplitude) { return amplitude * std::sin(2.0 * PI * hz * i / RATE); }

struct QuietCase {
    std::string name;
    std::function<double(int)> signal;
};

class LimiterQuiet : public ::testing::TestWithParam<QuietCase> {};

TEST_P(LimiterQuiet, ComesOutAtFullLevelExactlyAndALookAheadLate) {
    const std::vector<std::int16_t> in = Signal(RATE / 2, GetParam().signal);
    std::vector<std::int16_t> out = in;
    Limiter limiter(RATE);
    limiter.Process(out.data(), static_cast<int>(out.size() / 2));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t from = i - Limiter::LOOKAHEAD * 2;
        const int expected = i < Limiter::LOOKAHEAD * 2 ? 0 : in[from] * 2;
        ASSERT_EQ(out[i], expected) << "sample " << i;
    }
    EXPECT_EQ(limiter.Gain(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Audio, LimiterQuiet,
                         ::testing::Values(QuietCase{"Silence", [](int) { return 0.0; }},
                                           QuietCase{"SineBelowTheCeiling",
                                                     [](int i) { return Sine(i, 440.0, 15000.0); }},
                                           QuietCase{"SquareAtTheCeiling",
                                                     [](int i) { return (i / 50) % 2 ? 16000.0 : -16000.0; }},
                                           QuietCase{"Chord",
                                                     [](int i) {
                                                         return Sine(i, 220.0, 5000.0) +
                                                                Sine(i, 330.0, 5000.0) +
                                                                Sine(i, 554.0, 5000.0);
                                                     }}),
                         testsupport::CaseName());

struct LoudCase {
    std::string name;
    std::function<double(int)> signal;  // loud from frame LOUD_FROM to LOUD_TO, quiet around
};
constexpr int LOUD_FROM = 4410;
constexpr int LOUD_TO = 13230;
constexpr double QUIET = 4000.0;

class LimiterLoud : public ::testing::TestWithParam<LoudCase> {};

// A loud stretch between quiet ones: nothing passes the ceiling, the gain moves by at most a
// look-ahead's share a frame (ramps, no steps that click), the loud stretch stays loud, and
// once it is over and the release has run, the quiet signal is back at full level exactly.
TEST_P(LimiterLoud, NeverPassesTheCeilingRampsAndRecovers) {
    const int frames = RATE;
    const std::vector<std::int16_t> in = Signal(frames, GetParam().signal);
    // One frame at a time, to follow the gain; and in buffers of uneven sizes, as the device
    // hands them over, which must come out the same.
    std::vector<std::int16_t> out = in;
    Limiter limiter(RATE);
    std::vector<float> gains;
    for (int f = 0; f < frames; ++f) {
        limiter.Process(out.data() + f * 2, 1);
        gains.push_back(limiter.Gain());
    }
    std::vector<std::int16_t> buffered = in;
    Limiter second(RATE);
    for (int at = 0, n = 1; at < frames; at += n, n = n % 700 + 97)
        second.Process(buffered.data() + at * 2, std::min(n, frames - at));
    EXPECT_EQ(buffered, out);

    int peak = 0;
    for (std::int16_t v : out) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_LE(peak, static_cast<int>(Limiter::CEILING) + 1);
    EXPECT_GT(peak, static_cast<int>(Limiter::CEILING * 0.9f)) << "the loud stretch was not kept loud";
    float largestMove = 0.0f;
    for (std::size_t i = 1; i < gains.size(); ++i)
        largestMove = std::max(largestMove, std::fabs(gains[i] - gains[i - 1]));
    EXPECT_LE(largestMove, 1.0f / Limiter::LOOKAHEAD + 1e-4f);
    EXPECT_LT(*std::min_element(gains.begin(), gains.end()), 1.0f) << "nothing was limited";

    const int backFrom =
        LOUD_TO + Limiter::LOOKAHEAD + static_cast<int>(Limiter::RELEASE_SECONDS * RATE) + 64;
    for (int f = backFrom; f < frames; ++f)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(out[f * 2 + c], in[(f - Limiter::LOOKAHEAD) * 2 + c] * 2) << "frame " << f;
}

INSTANTIATE_TEST_SUITE_P(Audio, LimiterLoud,
                         ::testing::Values(LoudCase{"ClampedSumOfManyVoices",
                                                    [](int i) {
                                                        return i >= LOUD_FROM && i < LOUD_TO
                                                                   ? Sine(i, 180.0, 60000.0)
                                                                   : Sine(i, 180.0, QUIET);
                                                    }},
                                           LoudCase{"SquareBurst",
                                                    [](int i) {
                                                        return i >= LOUD_FROM && i < LOUD_TO
                                                                   ? ((i / 40) % 2 ? 30000.0 : -30000.0)
                                                                   : Sine(i, 500.0, QUIET);
                                                    }},
                                           LoudCase{"SingleSpike",
                                                    [](int i) {
                                                        return i == LOUD_FROM
                                                                   ? 32767.0
                                                                   : Sine(i, 300.0,
                                                                          i < LOUD_FROM ? QUIET : QUIET / 2);
                                                    }}),
                         testsupport::CaseName());

}  // namespace
