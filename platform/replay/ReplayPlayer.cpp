/*
 * Replays a recording by replacing the events of each input update. The driver reads a frame time
 * with NextFrameTime and ticks the engine; the tick's input update reaches OnEntering, which
 * checks the frame before, swaps in the recorded events and advances _played. Both methods index
 * by _played, so each tick must bring one input update or times and events drift apart.
 */
#include "platform/replay/ReplayPlayer.h"

#include <cstdio>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"

namespace platform {

namespace {
std::string Hex(std::uint64_t v) {
    // Sixteen hex digits and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}
}  // namespace

ReplayPlayer::ReplayPlayer(Engine& engine, const ReplayFile& replay, Checksum checksum)
    : _engine(engine), _replay(replay), _checksum(std::move(checksum)) {
    _checksums.reserve(replay.frames.size() / replay.header.checksumInterval + 2);
    engine.Service<InputSystem>().SetEventDoor(
        [this](std::vector<InputEvent>& entering) { OnEntering(entering); });
}

ReplayPlayer::~ReplayPlayer() {
    // The door's callback captures this, so it must go before the player does.
    if (InputSystem* input = _engine.FindService<InputSystem>()) input->SetEventDoor({});
}

bool ReplayPlayer::NextFrameTime(float& frameTime) const {
    if (_played >= FrameCount()) return false;
    frameTime = _replay.frames[static_cast<std::size_t>(_played)].frameTime;
    return true;
}

void ReplayPlayer::OnEntering(std::vector<InputEvent>& entering) {
    // Runs before anything of the new frame is applied, so the checksum sees the state the old
    // frame left.
    if (_played > 0) Check(_played - 1);
    entering.clear();
    if (_played < FrameCount()) {
        const ReplayFrame& frame = _replay.frames[static_cast<std::size_t>(_played)];
        const InputEvent* events = _replay.EventsOf(frame);
        entering.assign(events, events + frame.eventCount);
        // Where the player pressed depends on the screen the game had then.
        if (frame.screenWidth > 0 && frame.screenHeight > 0)
            Screen::SetSize(frame.screenWidth, frame.screenHeight);
    }
    ++_played;
}

void ReplayPlayer::Finish() {
    if (_played > 0) Check(_played - 1);
}

void ReplayPlayer::Check(std::int64_t frame) {
    // Keeps a repeated Finish, or updates past the recording's end, from checking a frame twice.
    if (frame < _checked || frame >= FrameCount()) return;
    _checked = frame + 1;
    const ReplayFrame& recorded = _replay.frames[static_cast<std::size_t>(frame)];
    if (!recorded.hasChecksum || !_checksum) return;
    const std::uint64_t now = _checksum();
    _checksums.push_back(now);
    if (now == recorded.checksum || Diverged()) return;
    // Stored from 1 because 0 means no divergence: index 239 becomes 240.
    _divergedAt = frame + 1;
    Log::Error("Replay: the state differs from the recording at frame " + std::to_string(_divergedAt) +
               " (checksum " + Hex(now) + ", recorded " + Hex(recorded.checksum) + ")");
}

}  // namespace platform
