/*
 * Plays a recorded run again and reports whether it went the same way. Load() decodes the file,
 * refuses one that does not fit this game and content, and takes over the recorded settings.
 * Start() lays out a data folder as it was when the recording began and starts a GameSession on
 * it. BeforeFrame() then hands out the recorded frame times one by one, and Finish() prints the
 * results and gives the exit code. The calls must come in that order, since each uses what the one
 * before set up.
 */
#include "app/ReplayPlayback.h"

#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/GameSession.h"
#include "app/SessionRecorder.h"
#include "game/StateChecksum.h"
#include "game/autoplay/AutoplayRunner.h"
#include "lite/utils/BuildNumberContainer.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/replay/ContentChecksum.h"
#include "platform/replay/ReplayPlayer.h"

// _options keeps what the command line asked for; _runOptions is a copy that Load() and Start()
// overwrite for the session.
ReplayPlayback::ReplayPlayback(const AppOptions& options) : _options(options), _runOptions(options) {}

ReplayPlayback::~ReplayPlayback() {
    // The player and the bot leave the engine's hooks before the engine goes.
    _autoplay.reset();
    _player.reset();
    _session.reset();
    // Set only when Start() made a temporary folder, so one given with --data-dir is never
    // deleted. It goes after the session, which uses it as its data folder.
    if (!_scratchDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_scratchDir, ec);
    }
}

// The reason continues a sentence that begins with the replay's path. Returning the exit code lets
// Load() refuse in one statement.
int ReplayPlayback::Refuse(const std::string& why) const {
    std::cerr << "grower: " << _options.replayPath << " " << why << '\n';
    return 2;
}

int ReplayPlayback::Load() {
    std::string bytes;
    if (!platform::AtomicFile::Read(_options.replayPath, bytes)) return Refuse("cannot be read");
    std::string error;
    auto read = platform::ReplayFile::Decode(bytes, error);
    if (!read) return Refuse("cannot be played: " + error);
    _replay = std::move(*read);
    const platform::ReplayHeader& h = _replay.header;

    // The build number is content: it is read from the folder this run would play.
    if (!GameSession::LocateContent(_options)) return 1;
    const std::string version = platform::Application::Version();
    const int build = Ombrevale::Lite::Utils::BuildNumberContainer::Instance()->BuildNumber();
    if (h.gameVersion != version || h.buildNumber != build)
        return Refuse("was recorded by grower " + h.gameVersion + " build " + std::to_string(h.buildNumber) +
                      "; this is grower " + version + " build " + std::to_string(build));
    const std::string assets = platform::Application::AssetsPath();
    std::string contentError;
    const std::string content = platform::ContentChecksum::Of(assets, &contentError);
    // An empty checksum means the content could not be read, which is reported apart from a
    // mismatch.
    if (content.empty()) return Refuse("cannot be checked: the content cannot be read: " + contentError);
    if (h.contentChecksum != content)
        return Refuse("was recorded with other content (checksum " + h.contentChecksum + ", this content " +
                      content + ")");
    // Only the lower bound of the scene is known here; the session checks it against the build
    // list once the project settings are loaded.
    if (h.frameTime <= 0.0f || h.frameTime > 1.0f || h.levels < 1 || h.firstScene < 0)
        return Refuse("cannot be played: the file is damaged (impossible settings)");
    // Written as a negated range so that NaN, which fails every comparison, is refused too. 0 and
    // 1.5 are refused, 1 is accepted.
    for (const platform::ReplayFrame& f : _replay.frames)
        if (!(f.frameTime > 0.0f && f.frameTime <= 1.0f))
            return Refuse("cannot be played: the file is damaged (impossible frame time)");
    // Only the files a recording takes may be written into the data folder, whatever the
    // replay says: a made-up name could otherwise place a file anywhere.
    for (const auto& file : h.files) {
        bool known = false;
        for (const char* const* name = SessionRecorder::startFiles; *name != nullptr; ++name)
            known = known || file.name == *name;
        if (!known) return Refuse("cannot be played: the file is damaged (bad start file name)");
    }

    // The recording overrides the command line for these, because a different seed, scene or frame
    // time would lead to a different run.
    _runOptions.seed = h.seed;
    _runOptions.frameTime = h.frameTime;
    _runOptions.scene = h.firstScene;
    _runOptions.deviceId = h.deviceId;
    _runOptions.autoplay = h.autoplay;
    _runOptions.levels = h.levels;
    _runOptions.reportPath.clear();
    return 0;
}

int ReplayPlayback::Start(bool windowed) {
    if (_runOptions.dataDir.empty()) {
        // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds
        // the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "grower-replay-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::cerr << "grower: no temporary folder for the replay's data\n";
            return 1;
        }
        _scratchDir = _runOptions.dataDir = pattern;
    }
    // The error code is not looked at: a folder that cannot be used shows up in the writes below
    // or in the session's own check of its data folder.
    std::error_code ec;
    std::filesystem::create_directories(_runOptions.dataDir, ec);
    // The recorded files replace these; one the recording did not have must not be there.
    for (const char* const* name = SessionRecorder::startFiles; *name != nullptr; ++name)
        std::filesystem::remove(_runOptions.dataDir + "/" + *name, ec);
    for (const auto& file : _replay.header.files) {
        std::string error;
        if (!platform::AtomicFile::Write(_runOptions.dataDir + "/" + file.name, file.bytes, &error)) {
            std::cerr << "grower: cannot prepare the replay's data folder: " << error << '\n';
            return 1;
        }
    }

    // The session keeps a reference to _runOptions, not a copy, so they must outlive it. It starts
    // after the files are in place because it reads its settings while starting.
    _session = std::make_unique<GameSession>(_runOptions);
    if (int code = _session->Start(windowed); code != 0) return code;
    platform::Engine& engine = _session->Engine();
    _player = std::make_unique<platform::ReplayPlayer>(engine, _replay,
                                                       [&engine] { return StateChecksum::Compute(engine); });
    // The bot is only made, its Run() is not called: the frames still come from BeforeFrame(),
    // with the recorded times.
    if (_runOptions.autoplay) {
        AutoplaySettings bot;
        bot.levels = _runOptions.levels;
        _autoplay = std::make_unique<AutoplayRunner>(engine, bot);
    }
    platform::Log::Info("Replay: playing " + std::to_string(FramesToPlay()) + " of " +
                        std::to_string(_replay.frames.size()) + " recorded frames");
    return 0;
}

// With 500 recorded frames, --frames 200 plays 200, while 0 or 900 plays all 500.
std::int64_t ReplayPlayback::FramesToPlay() const {
    const auto recorded = static_cast<std::int64_t>(_replay.frames.size());
    return _options.frames > 0 && _options.frames < recorded ? _options.frames : recorded;
}

// False means stop, and frameTime is then not to be used. Divergence is checked before the next
// frame is handed out, so playback ends soon after the first mismatch.
bool ReplayPlayback::BeforeFrame(float& frameTime) {
    if (_frames >= FramesToPlay() || _player->Diverged()) return false;
    if (!_player->NextFrameTime(frameTime)) return false;
    ++_frames;
    return true;
}

int ReplayPlayback::RunHeadless(std::ostream& out) {
    platform::Engine& engine = _session->Engine();
    float dt = 0.0f;
    while (BeforeFrame(dt)) engine.Tick(dt);
    // Finish() comes before Quit() so that the results are taken while the engine is still
    // running.
    const int code = Finish(out);
    engine.Quit();
    return code;
}

int ReplayPlayback::Finish(std::ostream& out) {
    // A second call gives the same code without printing the results again.
    if (_finished) return _player->Diverged() ? 1 : 0;
    _finished = true;
    _player->Finish();
    // The bot's level lines are printed even when the replay diverged; the closing summary is not.
    if (_autoplay)
        for (const LevelResult& r : _autoplay->Bot().Results()) out << r.Line() << '\n';
    out.flush();
    if (_player->Diverged()) return 1;
    platform::Log::Info("Replay: " + std::to_string(_player->FramesPlayed()) + " frames played back, " +
                        std::to_string(_player->Checksums().size()) + " state checksums as recorded, " +
                        std::to_string(platform::Time::GameTime()) + " s of game time");
    return 0;
}
