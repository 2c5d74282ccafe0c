#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace platform {

Limiter::Limiter(int sampleRate)
    : _releaseStep(1.0f / (RELEASE_SECONDS * static_cast<float>(std::max(1, sampleRate)))) {
    _ramp.fill(1.0f);
}

void Limiter::Process(std::int16_t* samples, int frames) {
    constexpr float makeup = 1.0f / HEADROOM;
    constexpr int queueCap = LOOKAHEAD + 1;
    for (int i = 0; i < frames; ++i) {
        const Frame in{samples[i * 2] * makeup, samples[i * 2 + 1] * makeup};
        const float peak = std::max(std::fabs(in.left), std::fabs(in.right));
        const float need = peak > CEILING ? CEILING / peak : 1.0f;

        // The smallest need of frames n - LOOKAHEAD .. n sits at the queue's head: later
        // frames with smaller needs push larger ones out from the back.
        while (_queueSize > 0 && _queueNeed[(_queueHead + _queueSize - 1) % queueCap] >= need) --_queueSize;
        const int back = (_queueHead + _queueSize) % queueCap;
        _queue[back] = _frame;
        _queueNeed[back] = need;
        ++_queueSize;
        if (_queue[_queueHead] < _frame - LOOKAHEAD) {
            _queueHead = (_queueHead + 1) % queueCap;
            --_queueSize;
        }
        _held = std::min(_queueNeed[_queueHead], _held + _releaseStep);

        // The gain is the mean of the last LOOKAHEAD targets. Each of them is at most the need
        // of the frame leaving now (it was in their windows), so the frame fits the ceiling,
        // and the gain moves in straight ramps instead of steps. The running sum is summed
        // afresh once a round, so that rounding never drifts.
        const int slot = static_cast<int>(_frame % LOOKAHEAD);
        _rampSum += _held - _ramp[slot];
        _ramp[slot] = _held;
        if (slot == LOOKAHEAD - 1) {
            _rampSum = 0.0;
            for (float r : _ramp) _rampSum += r;
        }
        _gain = static_cast<float>(std::min(1.0, _rampSum / LOOKAHEAD));

        const Frame out = _delay[slot];
        _delay[slot] = in;
        samples[i * 2] =
            static_cast<std::int16_t>(std::clamp(std::lround(out.left * _gain), -32768L, 32767L));
        samples[i * 2 + 1] =
            static_cast<std::int16_t>(std::clamp(std::lround(out.right * _gain), -32768L, 32767L));
        ++_frame;
    }
}

}  // namespace platform
