#pragma once
// A recorded session: what a run needs to start the same way (header) and, per frame, its
// frame time and the input events that entered the input system, with a state checksum
// every few frames. docs/replays.md describes the bytes.
//
//   platform::ReplayFile replay;                  // fill header, then per frame:
//   replay.AddFrame(dt, screenW, screenH, events);  // events: what the input update saw
//   std::string bytes = replay.Encode();
//
//   std::string error;
//   auto read = platform::ReplayFile::Decode(bytes, error);   // std::nullopt + error text
//
// Decode takes any bytes and never crashes on them: a file that is not a replay, one of
// another format version, a cut or altered one all give std::nullopt and one line of text
// saying which ("not a replay file", "format version 7; this build reads version 1", "the
// file is damaged (checksum mismatch)", "the file is damaged (cut short in frame 12)" ...).
// It takes bytes rather than a path, so a fuzz target can feed it directly.
//
// Frames keep their events in one shared list (firstEvent, eventCount), so recording a
// frame appends to two vectors and allocates only when they grow.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"

namespace platform {

struct ReplayHeader {
    std::string gameVersion;
    std::int32_t buildNumber = 0;
    std::uint64_t seed = 0;
    // The frame time the run was started with (frames carry their own).
    float frameTime = 1.0f / 60.0f;
    std::int32_t firstScene = 0;
    std::string deviceId;
    // The autoplay bot played (and how many levels it was asked for).
    bool autoplay = false;
    std::int32_t levels = 1;
    // A fingerprint of the content folder the run used (ContentChecksum).
    std::string contentChecksum;
    // Frames between two state checksums.
    std::uint32_t checksumInterval = 30;
    // Files of the data folder as they were when the run started (prefs, save stores).
    struct File {
        std::string name;
        std::string bytes;
        bool operator==(const File&) const = default;
    };
    std::vector<File> files;

    bool operator==(const ReplayHeader&) const = default;
};

struct ReplayFrame {
    float frameTime = 0.0f;
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    std::uint32_t firstEvent = 0;
    std::uint32_t eventCount = 0;
    bool hasChecksum = false;
    std::uint64_t checksum = 0;

    bool operator==(const ReplayFrame&) const = default;
};

class ReplayFile {
public:
    // The layout Encode writes and the only one Decode reads.
    static constexpr std::uint32_t formatVersion = 1;

    ReplayHeader header;
    std::vector<ReplayFrame> frames;
    std::vector<InputEvent> events;

    // Appends a frame; returns it so the caller may add its checksum.
    ReplayFrame& AddFrame(float frameTime, int screenWidth, int screenHeight,
                          const std::vector<InputEvent>& entering);
    // The events of one frame.
    const InputEvent* EventsOf(const ReplayFrame& frame) const { return events.data() + frame.firstEvent; }

    std::string Encode() const;
    static std::optional<ReplayFile> Decode(std::string_view bytes, std::string& error);

    bool operator==(const ReplayFile&) const = default;
};

}  // namespace platform
