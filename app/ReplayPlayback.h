#pragma once
// `grower --replay FILE`: plays a recorded session back, headless or in a window, and
// checks it against the recording.
//
//   ReplayPlayback playback(options);
//   if (int code = playback.Load(); code != 0) return code;   // refused: 2
//   if (int code = playback.Start(false); code != 0) return code;
//   return playback.RunHeadless(std::cout);
//
// Load refuses, with a message on stderr and exit code 2: a file that cannot be read, one
// that is not a replay or is damaged (impossible settings, a start file other than the
// ones SessionRecorder takes) ("grower: run.grr cannot be played: the file is
// damaged (checksum mismatch)"), one made by another game version or build ("... was
// recorded by grower 0.1.0 build 3; this is grower 0.2.0 build 3"), and one recorded with
// other content ("... was recorded with other content (checksum ..., this content ...)").
//
// Start runs the game as the recording started it: its seed, frame time, first scene,
// device id and autoplay settings, in a data folder that holds the recorded prefs and save
// files. That folder is --data-dir when given (its files of those names are replaced),
// else a temporary folder removed afterwards, so a playback never touches the player's
// saves. A recording of the autoplay bot runs the bot again, which only watches (the
// recorded input replaces its own) and prints its level lines at the end.
//
// The run ends after the last recorded frame, at --frames, or at the first frame whose
// state differs from the recording. Exit codes: 0 played back identically, 1 diverged (the
// first differing frame is logged), or the session's start code.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "platform/replay/ReplayFile.h"

class GameSession;
class AutoplayRunner;
namespace platform {
class ReplayPlayer;
}

class ReplayPlayback {
public:
    explicit ReplayPlayback(const AppOptions& options);
    ~ReplayPlayback();
    ReplayPlayback(const ReplayPlayback&) = delete;
    ReplayPlayback& operator=(const ReplayPlayback&) = delete;

    int Load();
    int Start(bool windowed);
    int RunHeadless(std::ostream& out);

    // For a window's frame loop: the next frame time (false: the playback is over).
    bool BeforeFrame(float& frameTime);
    // Checks the last frame, prints the bot's lines; the exit code.
    int Finish(std::ostream& out);

    GameSession& Session() { return *_session; }
    const platform::ReplayFile& Recording() const { return _replay; }
    const platform::ReplayPlayer& InputPlayer() const { return *_player; }
    // Frames to play: the recording's, or fewer with --frames.
    std::int64_t FramesToPlay() const;

private:
    int Refuse(const std::string& why) const;

    AppOptions _options;     // as given
    AppOptions _runOptions;  // as the recording ran
    platform::ReplayFile _replay;
    std::string _scratchDir;  // temporary data folder, removed at the end
    std::unique_ptr<GameSession> _session;
    std::unique_ptr<platform::ReplayPlayer> _player;
    std::unique_ptr<AutoplayRunner> _autoplay;
    std::int64_t _frames = 0;
    bool _finished = false;
};
