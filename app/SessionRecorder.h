#pragma once
// Records one game session into a replay file: the header (versions, seed, frame time,
// first scene, device id, autoplay settings, content checksum and the data folder's prefs
// and save files as they were at the start) and every frame's input (ReplayRecorder).
//
// The file is written atomically at the end of every level (the frame after the match has
// been won or lost) and by Finish, at the end of the run. With `rotate`, the path is a
// fresh file in a replays folder and the oldest replays there are removed so that only the
// last `keep` remain (the window's recording of every session).
//
// Make it after GameSession::Start (the data folder is then set, and nothing has read it
// yet) and before the first frame. Finish returns false when the last write failed
// (logged with the file name and reason).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Notification.h"

class GameSession;
namespace platform {
class ReplayRecorder;
struct ReplayHeader;
}  // namespace platform

class SessionRecorder {
public:
    SessionRecorder(GameSession& session, std::string path);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // A new path in `folder` for this session, after removing all but the newest keep - 1
    // replays there (so that keep remain once this one is written).
    static std::string RotatedPath(const std::string& folder, int keep);
    // The header of a session as it starts now.
    static platform::ReplayHeader HeaderFor(GameSession& session);
    // The data folder's files a replay starts from.
    static const char* const startFiles[];

    bool Finish();
    const std::string& Path() const { return _path; }
    const platform::ReplayRecorder& Recorder() const { return *_recorder; }

private:
    void AfterFrame();
    bool WriteNow();

    GameSession& _session;
    std::string _path;
    std::unique_ptr<platform::ReplayRecorder> _recorder;
    platform::Notification<>::Token _endOfFrameToken = 0;
    bool _matchEnded = false;
    bool _writeDue = false;
    bool _lastWriteOk = true;
};
