#pragma once
// Records a running engine into a ReplayFile at the input system's door: each frame's
// frame time, screen size and the input events that entered the update, whoever queued
// them (the window, the autoplay bot). Every header.checksumInterval frames it stores the
// state checksum of the frame that has just ended, taken at the start of the next one.
//
//   platform::ReplayRecorder recorder(engine, header, [&] { return StateChecksum::Compute(engine); });
//   ... tick ...
//   recorder.Write("replays/run.grr", &error);   // atomic; may be called again later
//
// The recorder owns the input system's event door while it lives. Write gives the last
// frame a checksum of the state at the time of the call (after that frame), so that the end
// of a recording is always checked; it returns false (error filled) when the file could not
// be written, and the recording goes on in memory.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/replay/ReplayFile.h"

namespace platform {

class Engine;

class ReplayRecorder {
public:
    using Checksum = std::function<std::uint64_t()>;

    ReplayRecorder(Engine& engine, ReplayHeader header, Checksum checksum);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    const ReplayFile& Recording() const { return _replay; }
    std::int64_t FrameCount() const { return static_cast<std::int64_t>(_replay.frames.size()); }
    bool Write(const std::string& path, std::string* error = nullptr);
    // Called at the start of each frame but the first, once the previous frame has ended
    // and its checksum (if due) is taken: the moment to Write what was recorded so far.
    void SetFrameEndedHook(std::function<void()> hook) { _frameEnded = std::move(hook); }

private:
    void OnEntering(std::vector<InputEvent>& entering);

    Engine& _engine;
    ReplayFile _replay;
    Checksum _checksum;
    std::function<void()> _frameEnded;
};

}  // namespace platform
