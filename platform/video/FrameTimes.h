#pragma once
// The frames' times of a stream that is only timed, never decoded: its packets' presentation
// times and durations in stream ticks, handed out in presentation order in seconds from the
// stream's start, by the same rules as decoded frames' times (a missing time follows the
// frame before by the nominal frame duration; a time that would go backwards does too; a
// packet without a duration lasts the nominal frame duration). Both sources of times use it,
// so that a clip is timed the same whichever of them reads it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace platform {

class FrameTimes {
public:
    // The decoder library's "no time" value.
    static constexpr std::int64_t noTime = std::numeric_limits<std::int64_t>::min();

    struct Packet {
        std::int64_t pts;
        std::int64_t ticks;
    };

    void SetStream(double timeBase, double startTime, double frameDuration) {
        _timeBase = timeBase;
        _startTime = startTime;
        _frameDuration = frameDuration;
    }
    double FrameDuration() const { return _frameDuration; }

    // Packets in decoding order; they are sorted into presentation order when all are timed.
    void SetPackets(std::vector<Packet> packets) {
        _packets = std::move(packets);
        const bool allTimed =
            std::none_of(_packets.begin(), _packets.end(), [](const Packet& p) { return p.pts == noTime; });
        if (allTimed)
            std::stable_sort(_packets.begin(), _packets.end(),
                             [](const Packet& a, const Packet& b) { return a.pts < b.pts; });
        Restart();
    }

    // The time of one frame given its packet's time and duration in ticks.
    void Time(std::int64_t pts, std::int64_t ticks, double& time, double& duration) {
        time = pts == noTime ? _lastTime + _frameDuration : pts * _timeBase - _startTime;
        if (time < _lastTime) time = _lastTime + _frameDuration;  // broken timestamps keep order
        _lastTime = time;
        duration = ticks > 0 ? ticks * _timeBase : _frameDuration;
    }

    // The next packet's frame; false after the last one.
    bool Next(double& time, double& duration) {
        if (_next >= _packets.size()) return false;
        const Packet p = _packets[_next++];
        Time(p.pts, p.ticks, time, duration);
        return true;
    }

    void Restart() {
        _next = 0;
        _lastTime = -1.0;
    }

private:
    std::vector<Packet> _packets;
    std::size_t _next = 0;
    double _timeBase = 0.0;
    double _startTime = 0.0;
    double _frameDuration = 1.0 / 30.0;
    double _lastTime = -1.0;
};

}  // namespace platform
