/*
 * Builds a recording in memory from the input system's event door. Each input update first
 * completes the previous frame with its checksum when due, then runs the hook, then appends the
 * new frame. Write can save the recording at any point, and recording continues afterwards.
 */
#include "platform/replay/ReplayRecorder.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"

namespace platform {

namespace {
// About ten minutes at 60 frames per second before the lists first grow.
constexpr std::size_t reservedFrames = 36000;
}  // namespace

ReplayRecorder::ReplayRecorder(Engine& engine, ReplayHeader header, Checksum checksum)
    : _engine(engine), _checksum(std::move(checksum)) {
    _replay.header = std::move(header);
    // The interval is a divisor in OnEntering, so zero becomes one: a checksum for every frame.
    if (_replay.header.checksumInterval == 0) _replay.header.checksumInterval = 1;
    _replay.frames.reserve(reservedFrames);
    _replay.events.reserve(reservedFrames);
    engine.Service<InputSystem>().SetEventDoor(
        [this](std::vector<InputEvent>& entering) { OnEntering(entering); });
}

ReplayRecorder::~ReplayRecorder() {
    if (InputSystem* input = _engine.FindService<InputSystem>()) input->SetEventDoor({});
}

void ReplayRecorder::OnEntering(std::vector<InputEvent>& entering) {
    // The previous frame has ended (rendering included) and nothing of this one has run.
    const std::size_t ended = _replay.frames.size();
    // With an interval of 30, the 30th frame (index 29) gets its checksum when the 31st begins.
    if (ended > 0 && ended % _replay.header.checksumInterval == 0 && _checksum) {
        ReplayFrame& last = _replay.frames.back();
        last.hasChecksum = true;
        last.checksum = _checksum();
    }
    // Called before AddFrame, so a Write from the hook saves only frames that have ended.
    if (ended > 0 && _frameEnded) _frameEnded();
    _replay.AddFrame(Time::FrameDeltaTime(), Screen::Width(), Screen::Height(), entering);
}

bool ReplayRecorder::Write(const std::string& path, std::string* error) {
    // A checksum already taken is kept, so writing twice within a frame does not replace it.
    if (!_replay.frames.empty() && !_replay.frames.back().hasChecksum && _checksum) {
        ReplayFrame& last = _replay.frames.back();
        last.hasChecksum = true;
        last.checksum = _checksum();
    }
    return AtomicFile::Write(path, _replay.Encode(), error);
}

}  // namespace platform
