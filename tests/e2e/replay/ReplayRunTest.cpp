// The shipped game recorded and played back in-process, as `grower --record` and `grower
// --replay` do it: the autoplay bot plays, the session is recorded at the input door, and
// the playback (in a data folder of its own) must give the same level lines, the same state
// checksums and the same analytics events; a changed or foreign replay is caught.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "app/ReplayPlayback.h"
#include "app/SessionRecorder.h"
#include "game/autoplay/AutoplayRunner.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/sdk/Outbox.h"
#include "tests/support/CaseName.h"
#include "tests/support/FreshRun.h"
#include "tests/support/TempDir.h"

namespace {

// Record and Replay both fill one of these, so a test compares a recording with its playback field
// by field. In Record, code stays -1 when the session does not start, which no test takes for
// success.
struct Outcome {
    int code = -1;
    std::string lines;
    std::vector<std::uint64_t> checksums;
    std::vector<std::string> analytics;
    std::int64_t frames = 0;
};

// The events the analytics services were given, without their clock times and sessions.
std::vector<std::string> AnalyticsOf(const std::string& dataDir) {
    // Each event becomes one text line, so two runs compare as plain vectors and a failure prints
    // readable differences. Order counts: the same events in another order do not match.
    std::vector<std::string> out;
    platform::sdk::Outbox outbox(dataDir + "/" + platform::sdk::Outbox::defaultFileName);
    for (const auto& e : outbox.ReadAll()) {
        // A session's length is the process's real time, which no replay repeats.
        const bool realTime = e.category == "session_end";
        // A missing score or value is written as "-", so it stays distinct from 0. A session_end
        // value becomes the word "length": whether it is there is still compared, its amount is
        // not.
        out.push_back(e.service + "|" + e.category + "|" + e.eventId + "|" + e.userId + "|" +
                      (e.score ? std::to_string(*e.score) : "-") + "|" +
                      (e.value ? (realTime ? std::string("length") : std::to_string(*e.value)) : "-"));
    }
    return out;
}

// Keeps only the frames that carry a checksum, so an index into the result counts checkpoints, not
// frames. It has the same shape as the player's Checksums(), which it is compared with.
std::vector<std::uint64_t> RecordedChecksums(const platform::ReplayFile& replay) {
    std::vector<std::uint64_t> out;
    for (const auto& f : replay.frames)
        if (f.hasChecksum) out.push_back(f.checksum);
    return out;
}

// The bot plays `levels` levels; `frameTime` gives each frame's time (a window's uneven
// ones), or the fixed 1/60 s when empty.
Outcome Record(const std::string& dataDir, const std::string& path, int levels, std::uint64_t seed,
               const std::function<float(std::int64_t)>& frameTime = {}) {
    testsupport::ForgetEarlierRuns();  // each launch starts as a fresh process
    AppOptions options;
    options.dataDir = dataDir;
    options.assetsDir = GROWER_ASSETS_DIR;
    options.seed = seed;
    options.deviceId = "e2e-replay";
    options.autoplay = true;
    options.levels = levels;
    GameSession session(options);
    Outcome o;
    if (session.Start(false) != 0) return o;
    // Made after Start and before the first Tick, so the recording's frame 0 is the loop's frame
    // 0; the uneven-time test relies on that when it recomputes each frame's time from its index.
    SessionRecorder recorder(session, path);
    AutoplaySettings bot;
    bot.levels = levels;
    AutoplayRunner runner(session.Engine(), bot);
    // A cap far above any level's length, so that a stuck run fails instead of hanging.
    for (; !runner.Bot().Done() && o.frames < 60 * 60 * 10; ++o.frames)
        session.Engine().Tick(frameTime ? frameTime(o.frames) : options.frameTime);
    std::ostringstream lines;
    o.code = runner.Finish(lines);
    o.lines = lines.str();
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns an Outcome.
    EXPECT_TRUE(recorder.Finish());
    // These checksums come from the recorder's memory, not from the file at path. Playing the file
    // and getting the same ones therefore also covers writing and reading it.
    o.checksums = RecordedChecksums(recorder.Recorder().Recording());
    // The outbox is read only after Quit, so whatever quitting adds to it is part of the
    // comparison.
    session.Engine().Quit();
    o.analytics = AnalyticsOf(dataDir);
    return o;
}

// The seed, the device id and the bot are not given here: what the playback does has to come from
// the file. With frames at 0 the whole recording is played; a positive number ends it after that
// many frames.
Outcome Replay(const std::string& dataDir, const std::string& path, std::int64_t frames = 0) {
    testsupport::ForgetEarlierRuns();  // each launch starts as a fresh process
    AppOptions options;
    options.replayPath = path;
    options.assetsDir = GROWER_ASSETS_DIR;
    options.dataDir = dataDir;
    options.frames = frames;
    ReplayPlayback playback(options);
    Outcome o;
    // The exit code of a failed Load or Start is kept as the outcome, with the other fields empty;
    // the refusal cases below look for 2 here.
    if ((o.code = playback.Load()) != 0) return o;
    if ((o.code = playback.Start(false)) != 0) return o;
    std::ostringstream lines;
    o.code = playback.RunHeadless(lines);
    o.lines = lines.str();
    o.checksums = playback.InputPlayer().Checksums();
    o.frames = playback.InputPlayer().FramesPlayed();
    // Tests that pass no data folder get no analytics, as there is no folder of theirs to look for
    // an outbox in.
    if (!dataDir.empty()) o.analytics = AnalyticsOf(dataDir);
    return o;
}

class ReplayRun : public ::testing::Test {
protected:
    void SetUp() override { platform::Log::SetConsoleEnabled(false); }
    // The folder's owner stays in dirs until the fixture goes, while the caller gets its path as a
    // string of its own. That string stays valid when a later call makes the vector grow and move
    // its elements.
    std::string Dir(const char* tag) { return dirs.emplace_back(std::string("e2e-replay-") + tag).String(); }
    std::vector<testsupport::TempDir> dirs;
};

TEST_F(ReplayRun, AutoplaySessionPlaysBackWithTheSameLinesChecksumsAndAnalytics) {
    const std::string path = Dir("files") + "/two-levels.grr";
    const Outcome recorded = Record(Dir("record"), path, 2, 5);
    ASSERT_EQ(recorded.code, 0) << recorded.lines;
    ASSERT_EQ(std::count(recorded.lines.begin(), recorded.lines.end(), '\n'), 2) << recorded.lines;
    // Two empty lists would compare equal, so this and the next check make sure that there is
    // something to compare.
    ASSERT_GT(recorded.checksums.size(), 20u);
    ASSERT_FALSE(recorded.analytics.empty());

    const Outcome played = Replay(Dir("play"), path);
    EXPECT_EQ(played.code, 0);
    EXPECT_EQ(played.lines, recorded.lines);
    EXPECT_EQ(played.checksums, recorded.checksums);
    EXPECT_EQ(played.analytics, recorded.analytics);
    EXPECT_EQ(played.frames, recorded.frames);
}

TEST_F(ReplayRun, WindowStyleUnevenFrameTimesPlayBackAsRecorded) {
    const std::string path = Dir("files") + "/uneven.grr";
    // Between 5 and 45 ms, never twice the same in a row, as a busy desktop gives them.
    const auto uneven = [](std::int64_t frame) {
        // The remainder is 0 to 40, which gives 5 to 45 ms: frame 0 gets 5 ms, frame 1 (37) 42 ms,
        // frame 2 (74 % 41 = 33) 38 ms. From one frame to the next the sum grows by 37 or 38,
        // never by a multiple of 41, so neighbours differ. It depends on the frame number alone,
        // so the check below can work it out again.
        return 0.005f + 0.001f * static_cast<float>((frame * 37 + frame / 7) % 41);
    };
    const Outcome recorded = Record(Dir("record"), path, 1, 9, uneven);
    ASSERT_EQ(recorded.code, 0) << recorded.lines;

    std::string bytes, error;
    ASSERT_TRUE(platform::AtomicFile::Read(path, bytes));
    const auto replay = platform::ReplayFile::Decode(bytes, error);
    ASSERT_TRUE(replay.has_value()) << error;
    // Compared exactly, without a tolerance: a frame time rounded on its way through the file
    // would advance the game differently.
    for (std::size_t i = 0; i < 50; ++i)
        ASSERT_EQ(replay->frames[i].frameTime, uneven(static_cast<std::int64_t>(i)));

    const Outcome played = Replay(Dir("play"), path);
    EXPECT_EQ(played.code, 0);
    EXPECT_EQ(played.lines, recorded.lines);
    EXPECT_EQ(played.checksums, recorded.checksums);
}

// A recording of a started session, shared by the tests below.
class RecordedReplay : public ::testing::Test {
protected:
    // Runs once per suite, not per test, since a recording means playing a whole level.
    // RefusedReplay inherits it, so that suite makes its own recording in the same static members.
    static void SetUpTestSuite() {
        platform::Log::SetConsoleEnabled(false);
        shared.emplace("e2e-replay-shared");
        folder = shared->String();
        const Outcome o = Record(folder + "/data", folder + "/one.grr", 1, 3);
        ASSERT_EQ(o.code, 0) << o.lines;
        std::string bytes, error;
        ASSERT_TRUE(platform::AtomicFile::Read(folder + "/one.grr", bytes));
        auto read = platform::ReplayFile::Decode(bytes, error);
        ASSERT_TRUE(read.has_value()) << error;
        replay = std::move(*read);
    }
    // Ends the temporary folder with its suite instead of at program exit, and leaves shared empty
    // for the next suite to fill.
    static void TearDownTestSuite() { shared.reset(); }

    // Encodes the changed struct afresh, so the file is well formed and the playback reacts to the
    // change itself. Use a name other than one.grr, which
    // FramesStopsThePlaybackEarlyAndItStillChecks plays unchanged.
    std::string Write(const platform::ReplayFile& r, const char* name) {
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(platform::AtomicFile::Write(path, r.Encode()));
        return path;
    }

    static inline std::optional<testsupport::TempDir> shared;  // for the whole suite
    static inline std::string folder;
    // The decoded recording all tests start from. Change a copy, never this one, or the tests that
    // run later see the change.
    static inline platform::ReplayFile replay;
};

TEST_F(RecordedReplay, ChangedInputNamesTheFirstCheckpointAfterTheChange) {
    // A drag of the bot's, well into the level, made 40 pixels longer.
    platform::ReplayFile tampered = replay;
    // Starts at the middle frame and moves on to the first one with input, as many frames have no
    // event to change.
    std::size_t frame = tampered.frames.size() / 2;
    while (frame < tampered.frames.size() && tampered.frames[frame].eventCount == 0) ++frame;
    ASSERT_LT(frame, tampered.frames.size());
    tampered.events[tampered.frames[frame].firstEvent].delta.x += 40.0f;
    // The change can show at the earliest in the next checksum, which may be on the changed frame
    // itself.
    std::int64_t checkpoint = static_cast<std::int64_t>(frame);
    while (!tampered.frames[checkpoint].hasChecksum) ++checkpoint;

    platform::LogCapture log;
    const Outcome played = Replay("", Write(tampered, "tampered.grr"));
    EXPECT_EQ(played.code, 1);
    // checkpoint is an index from 0 and the message counts from 1: index 119 is reported as frame
    // 120. The " (checksum " added below ends the number, so frame 12 cannot match frame 120.
    const std::string named =
        "Replay: the state differs from the recording at frame " + std::to_string(checkpoint + 1);
    EXPECT_EQ(log.CountPrefix(named + " (checksum "), 1) << "changed frame " << frame + 1;
    // It stops there.
    EXPECT_EQ(played.frames, checkpoint + 2);
}

TEST_F(RecordedReplay, FramesStopsThePlaybackEarlyAndItStillChecks) {
    const Outcome played = Replay("", folder + "/one.grr", 100);
    EXPECT_EQ(played.code, 0);
    EXPECT_EQ(played.frames, 100);
    // Whole intervals only: with an interval of 30, 100 frames would hold three checkpoints, at
    // 30, 60 and 90.
    EXPECT_EQ(played.checksums.size(), 100u / replay.header.checksumInterval);
}

struct Refusal {
    const char* name;
    // Takes the base fixture because RefusedReplay is declared only after this struct; the table's
    // functions cast back to it.
    std::function<std::string(RecordedReplay&, platform::ReplayFile&)> make;  // the file to play
    const char* message;
};

class RefusedReplay : public RecordedReplay, public ::testing::WithParamInterface<Refusal> {
public:
    // Write is protected, and the table's lambdas are not members, so they need this public way to
    // it.
    std::string WriteFile(const platform::ReplayFile& r, const char* name) { return Write(r, name); }
};

TEST_P(RefusedReplay, IsRefusedWithExitCodeTwoAndSaysWhy) {
    // A copy, so that one case's change does not reach the next.
    platform::ReplayFile r = replay;
    const std::string path = GetParam().make(*this, r);
    ::testing::internal::CaptureStderr();
    const Outcome played = Replay("", path);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(played.code, 2);
    EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Replay, RefusedReplay,
    ::testing::Values(
        Refusal{"OtherGameVersion",
                [](RecordedReplay& t, platform::ReplayFile& r) {
                    r.header.gameVersion = "0.0.1-other";
                    return static_cast<RefusedReplay&>(t).WriteFile(r, "version.grr");
                },
                "was recorded by grower 0.0.1-other build "},
        Refusal{"OtherBuildNumber",
                [](RecordedReplay& t, platform::ReplayFile& r) {
                    // The game version stays the same, so the build number alone must be enough
                    // for a refusal.
                    r.header.buildNumber += 1;
                    return static_cast<RefusedReplay&>(t).WriteFile(r, "build.grr");
                },
                "; this is grower "},
        Refusal{"OtherContent",
                [](RecordedReplay& t, platform::ReplayFile& r) {
                    r.header.contentChecksum = "0000000000000000";
                    return static_cast<RefusedReplay&>(t).WriteFile(r, "content.grr");
                },
                "was recorded with other content (checksum 0000000000000000, this content "},
        Refusal{"CutShort",
                [](RecordedReplay& t, platform::ReplayFile& r) {
                    const std::string path = static_cast<RefusedReplay&>(t).WriteFile(r, "cut.grr");
                    std::string bytes;
                    platform::AtomicFile::Read(path, bytes);
                    // Drops the last 100 bytes of a file that was complete, so its beginning still
                    // reads as a replay, unlike in the next case.
                    platform::AtomicFile::Write(path, bytes.substr(0, bytes.size() - 100));
                    return path;
                },
                "cannot be played: the file is damaged"},
        Refusal{"NotAReplay",
                [](RecordedReplay& t, platform::ReplayFile& r) {
                    const std::string path = static_cast<RefusedReplay&>(t).WriteFile(r, "text.grr");
                    platform::AtomicFile::Write(path, "level 1 template 0 won\n");
                    return path;
                },
                "cannot be played: not a replay file"},
        Refusal{"Missing",
                [](RecordedReplay&, platform::ReplayFile&) { return std::string("/nonexistent/run.grr"); },
                "/nonexistent/run.grr cannot be read"},
        Refusal{"StartFileTheRecordingDoesNotTake",
                [](RecordedReplay& t, platform::ReplayFile& r) {
                    // A plain name without any folder in it, so the refusal is for the name itself
                    // and not for where it leads.
                    r.header.files.push_back({"analytics-outbox.sqlite", "x"});
                    return static_cast<RefusedReplay&>(t).WriteFile(r, "outbox.grr");
                },
                "bad start file name"},
        Refusal{"StartFileOutsideTheDataFolder",
                [](RecordedReplay& t, platform::ReplayFile& r) {
                    // Joined to the data folder, this name would lead to a file beside it instead
                    // of inside.
                    r.header.files.push_back({"../escape", "x"});
                    return static_cast<RefusedReplay&>(t).WriteFile(r, "escape.grr");
                },
                "bad start file name"}),
    testsupport::CaseName());

}  // namespace
