/*
 * Ties a replay recorder to a running session and decides when the recording reaches the disk. The
 * constructor takes the header, with the start files' contents, and joins the engine's
 * end-of-frame hook. From then on AfterFrame watches the match and marks a write as due when it
 * ends, and the recorder's own frame-ended hook carries that write out. Finish writes once more at
 * the end of the run; the destructor writes nothing.
 */
#include "app/SessionRecorder.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/GameSession.h"
#include "game/GameManager.h"
#include "game/StateChecksum.h"
#include "lite/utils/BuildNumberContainer.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/replay/ContentChecksum.h"
#include "platform/replay/ReplayRecorder.h"

// What the game reads from its data folder when it starts: the level counter and volumes,
// the save store and the analytics store, each with its hash file. The analytics outbox
// only holds events on their way out; nothing in the game reads it back.
const char* const SessionRecorder::startFiles[] = {"prefs.json", "SaveData",       "SaveData_hash",
                                                   "Analytics",  "Analytics_hash", nullptr};

// Reads the start files at the moment of the call, so a call made after the game has saved would
// record the wrong starting state.
platform::ReplayHeader SessionRecorder::HeaderFor(GameSession& session) {
    const AppOptions& options = session.Options();
    platform::ReplayHeader h;
    h.gameVersion = platform::Application::Version();
    h.buildNumber = Ombrevale::Lite::Utils::BuildNumberContainer::Instance()->BuildNumber();
    h.seed = session.Seed();
    h.frameTime = options.frameTime;
    h.firstScene = options.scene;
    h.deviceId = platform::Application::DeviceUniqueIdentifier();
    h.autoplay = options.autoplay;
    h.levels = options.levels;
    std::string error;
    h.contentChecksum = platform::ContentChecksum::Of(platform::Application::AssetsPath(), &error);
    // A missing checksum does not stop the recording; the header then carries an empty one.
    if (h.contentChecksum.empty()) platform::Log::Warning("Replay: no content checksum: " + error);
    const std::string folder = platform::Application::PersistentDataPath();
    for (const char* const* name = startFiles; *name != nullptr; ++name) {
        std::string bytes;
        // A file that cannot be read is left out, so the header lists only those that were there
        // to start from.
        if (platform::AtomicFile::Read(folder + "/" + *name, bytes))
            h.files.push_back({*name, std::move(bytes)});
    }
    return h;
}

// File system errors are swallowed: if the folder cannot be made or listed, nothing is removed and
// a path is still returned, and the later write reports the trouble.
std::string SessionRecorder::RotatedPath(const std::string& folder, int keep) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::vector<fs::path> old;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".grr") old.push_back(it->path());
    // Names carry the UTC start time, so name order is age order.
    std::sort(old.begin(), old.end());
    // One place is kept for the file about to be written. With keep 5 and 7 old files, remain is 4
    // and indexes 0 to 2 go. Adding i + remain, rather than subtracting from the size, avoids
    // unsigned wrap-around when there are fewer files than remain.
    const std::size_t remain = keep > 1 ? static_cast<std::size_t>(keep - 1) : 0;
    for (std::size_t i = 0; i + remain < old.size(); ++i) fs::remove(old[i], ec);

    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char name[64];
    std::strftime(name, sizeof name, "replay-%Y%m%d-%H%M%S", &utc);
    char suffix[16];
    // The zero padding keeps name order equal to age order within a second: -007 sorts before
    // -042, while -7 would sort after -42.
    std::snprintf(suffix, sizeof suffix, "-%03d.grr", static_cast<int>(millis));
    return folder + "/" + name + suffix;
}

SessionRecorder::SessionRecorder(GameSession& session, std::string path)
    : _session(session), _path(std::move(path)) {
    platform::Engine& engine = session.Engine();
    _recorder = std::make_unique<platform::ReplayRecorder>(
        engine, HeaderFor(session), [&engine] { return StateChecksum::Compute(engine); });
    // Writing from the recorder's hook rather than from AfterFrame lets the recorder close the
    // frame first, so the frame that ended the level is in the file.
    _recorder->SetFrameEndedHook([this] {
        if (!_writeDue) return;
        _writeDue = false;
        WriteNow();
    });
    _endOfFrameToken = engine.FrameHooks().endOfFrame.Join([this] { AfterFrame(); });
}

// The hook captures this, so it must leave before the object goes; the session has to outlive the
// recorder for that.
SessionRecorder::~SessionRecorder() { _session.Engine().FrameHooks().endOfFrame.Leave(_endOfFrameToken); }

void SessionRecorder::AfterFrame() {
    // A level has ended when its match moves to won or lost; the write waits for the frame's end.
    const GameManager* manager = GameManager::Instance;
    const bool ended = manager != nullptr && (manager->CurrentState() == GameState::PlayerWon ||
                                              manager->CurrentState() == GameState::PlayerFail);
    if (ended && !_matchEnded) _writeDue = true;
    // Remembering the last answer makes one write per ended match: over Active, PlayerWon,
    // PlayerWon only the second frame marks it. Any other state, or no manager, arms it again for
    // the next level.
    _matchEnded = ended;
}

// Every write goes to the same path. A failure is logged and recording goes on, so a later write
// can still succeed.
bool SessionRecorder::WriteNow() {
    std::string error;
    _lastWriteOk = _recorder->Write(_path, &error);
    if (!_lastWriteOk) platform::Log::Error("Replay: could not write " + _path + ": " + error);
    return _lastWriteOk;
}

// The result is that of this last write alone; a failed write after an earlier level does not
// count.
bool SessionRecorder::Finish() {
    const bool ok = WriteNow();
    if (ok)
        platform::Log::Info("Replay of " + std::to_string(_recorder->FrameCount()) + " frames written to " +
                            _path);
    return ok;
}
