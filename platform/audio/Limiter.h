#pragma once
// The last stage of the sound card's mix: a look-ahead peak limiter on 16-bit stereo.
//
// The mixer sums every voice and the music at half their level (HEADROOM), so that dozens of
// voices at once still fit in 16 bits; Process() then brings the sum back to full level and,
// where that would pass CEILING, turns the level down smoothly instead of clipping the wave.
// The gain starts falling LOOKAHEAD frames before a peak (the output is that many frames
// late), reaches the gain the peak needs when the peak comes out, and rises back over about
// RELEASE_SECONDS once the sum is quiet again. Below the ceiling the output is the input at
// full level, exactly (x * 2), delayed.
//
// Process() works in place, allocates nothing and keeps its state between calls (a frame
// may straddle two buffers); it is called from the audio thread only.
#include <array>
#include <cstdint>

namespace platform {

class Limiter {
public:
    static constexpr float HEADROOM = 0.5f;
    static constexpr float CEILING = 32000.0f;  // about -0.2 dB below full scale
    static constexpr int LOOKAHEAD = 64;        // frames: 1.5 ms at 44100 Hz
    static constexpr float RELEASE_SECONDS = 0.15f;

    explicit Limiter(int sampleRate);

    // `samples` holds `frames` interleaved left/right pairs at HEADROOM.
    void Process(std::int16_t* samples, int frames);
    // The gain applied to the frame that came out last (1 when nothing is limited).
    float Gain() const { return _gain; }

private:
    struct Frame {
        float left = 0.0f;
        float right = 0.0f;
    };
    // The frames on their way out and the last LOOKAHEAD targets, whose mean is the gain
    // (rings indexed by frame number modulo LOOKAHEAD); the frame numbers whose needed gains
    // are the smallest of the look-ahead window, a monotonic queue of LOOKAHEAD + 1 entries.
    std::array<Frame, LOOKAHEAD> _delay{};
    std::array<float, LOOKAHEAD> _ramp{};
    std::array<std::int64_t, LOOKAHEAD + 1> _queue{};
    std::array<float, LOOKAHEAD + 1> _queueNeed{};
    int _queueHead = 0;
    int _queueSize = 0;
    std::int64_t _frame = 0;
    float _held = 1.0f;  // the smallest needed gain, risen back at most by the release rate
    double _rampSum = LOOKAHEAD;
    float _gain = 1.0f;
    float _releaseStep;
};

}  // namespace platform
