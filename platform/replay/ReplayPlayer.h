#pragma once
// Plays a ReplayFile back into a running engine through the input system's door: each
// update applies exactly the events recorded for that frame (whatever else was queued, by
// a window or a bot, is dropped), and the screen takes the recorded size. The driver ticks
// the engine with NextFrameTime's value until it returns false, then calls Finish.
//
//   platform::ReplayPlayer player(engine, replay, [&] { return StateChecksum::Compute(engine); });
//   float dt;
//   while (player.NextFrameTime(dt) && !player.Diverged()) engine.Tick(dt);
//   player.Finish();
//
// At the start of each frame, and in Finish for the last one, the frame that has just
// ended is checked against its recorded state checksum, if it has one. The first mismatch
// is logged as an error ("Replay: the state differs from the recording at frame 240
// (checksum 1a2b..., recorded 3c4d...)"; frames count from 1) and Diverged() turns true.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/replay/ReplayFile.h"

namespace platform {

class Engine;

class ReplayPlayer {
public:
    using Checksum = std::function<std::uint64_t()>;

    ReplayPlayer(Engine& engine, const ReplayFile& replay, Checksum checksum);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // The recorded frame time of the next frame; false once every frame has been played.
    bool NextFrameTime(float& frameTime) const;
    // Checks the last played frame.
    void Finish();

    std::int64_t FramesPlayed() const { return _played; }
    std::int64_t FrameCount() const { return static_cast<std::int64_t>(_replay.frames.size()); }
    bool Diverged() const { return _divergedAt > 0; }
    // The first frame (from 1) whose state differed from the recording; 0 when none did.
    std::int64_t DivergedAt() const { return _divergedAt; }
    // The checksums computed so far, in frame order.
    const std::vector<std::uint64_t>& Checksums() const { return _checksums; }

private:
    void OnEntering(std::vector<InputEvent>& entering);
    void Check(std::int64_t frame);

    Engine& _engine;
    const ReplayFile& _replay;
    Checksum _checksum;
    std::int64_t _played = 0;
    std::int64_t _checked = 0;  // frames checked so far (each once)
    std::int64_t _divergedAt = 0;
    std::vector<std::uint64_t> _checksums;
};

}  // namespace platform
