/*
 * Plays short MP4 clips through VideoPlayer on a simulated game clock and checks which picture is
 * shown, when the end is reported and how unplayable clips fail. The first fixture advances the
 * engine in fixed steps and records the step at which each end arrives. Later suites compare three
 * ways of timing a clip: full decoding, timing without pictures, and the file's tables read
 * directly. The last suite feeds damaged files to the table reader and expects a refusal. The
 * picture switch and the decoder's source factory are static settings, so tests that change them
 * put them back.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/video/Mp4FrameTimes.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/ffmpeg/FfmpegVideoSource.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

using platform::Engine;
using platform::LogCapture;
using platform::SceneObject;
using platform::VideoFrame;
using platform::VideoPlayer;

namespace {

// Must stay above the constants and suite instantiations built from it, because namespace-scope
// strings in one source file are initialised in order of definition.
const std::string fixtures = std::string(GROWER_FIXTURES_DIR) + "/platform/video/";
// One second at 10 frames per second, 32x48: red for half a second, then blue.
const std::string redThenBlue = fixtures + "RedThenBlue.mp4";

// Pixels lie row by row with no padding, four bytes each. In a 32x48 frame the centre (16, 24)
// starts at byte (24 * 32 + 16) * 4 = 3136. There is no bounds check, so the frame must hold
// pixels.
std::array<int, 4> PixelAt(const VideoFrame& f, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * f.width + x) * 4;
    return {f.rgba[i], f.rgba[i + 1], f.rgba[i + 2], f.rgba[i + 3]};
}

// Samples only the centre pixel. The margins leave room for the small colour errors of lossy
// video, while alpha must be exactly 255.
bool IsRed(const VideoFrame& f) {
    const auto p = PixelAt(f, f.width / 2, f.height / 2);
    return p[0] > 230 && p[1] < 25 && p[2] < 25 && p[3] == 255;
}
bool IsBlue(const VideoFrame& f) {
    const auto p = PixelAt(f, f.width / 2, f.height / 2);
    return p[0] < 25 && p[1] < 25 && p[2] > 230 && p[3] == 255;
}

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        // The object's name appears in the player's error messages, and the bad clip test matches
        // it, so the two must change together.
        player = &platform::SceneObject::Create("Splash").AddComponent<VideoPlayer>();
        // Joined before a test sets a clip or starts playing, so no end can be missed.
        player->loopPointReached.Join([this](VideoPlayer& p) {
            EXPECT_EQ(&p, player);
            ++ends;
            endFrames.push_back(frames);
        });
    }
    void Tick(float frameTime, int count = 1) {
        for (int i = 0; i < count; ++i) {
            // Counted before the engine runs, so that an end reported during the tick records that
            // tick's own number, starting from 1.
            ++frames;
            engine.Tick(frameTime);
        }
    }

    platform::Engine engine;
    VideoPlayer* player = nullptr;
    int ends = 0;
    int frames = 0;
    std::vector<int> endFrames;
};

}  // namespace

// At 10 frames per second a frame lasts 0.1 s, so the blue half starts with frame 5 at 0.5 s. The
// last frame is due at 0.9 s, but the end is reported only once its own 0.1 s has passed.
TEST_F(VideoPlayerTest, ShowsTheDueFrameOnTheGameClockAndReportsTheEndOnce) {
    player->SetClip(redThenBlue);
    player->Play();
    ASSERT_TRUE(player->IsPlaying());
    ASSERT_EQ(player->Frame().index, 0);  // the first frame is shown at once
    EXPECT_EQ(player->Frame().width, 32);
    EXPECT_EQ(player->Frame().height, 48);
    EXPECT_TRUE(IsRed(player->Frame()));

    Tick(0.05f, 9);  // 0.45 s: still the red half
    EXPECT_TRUE(IsRed(player->Frame()));
    Tick(0.05f, 1);  // 0.5 s: the first blue frame is due
    EXPECT_TRUE(IsBlue(player->Frame()));

    Tick(0.05f, 9);  // 0.95 s
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(player->IsPlaying());
    Tick(0.05f, 1);  // 1.0 s: the end of the last frame
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_DOUBLE_EQ(player->Length(), 1.0);

    // Two more seconds, twice the clip's length, would expose a repeated end report.
    Tick(0.05f, 40);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(IsBlue(player->Frame()));  // the last frame stays on screen
}

TEST_F(VideoPlayerTest, LargeFrameStepsSkipFramesButKeepTheClock) {
    player->SetClip(redThenBlue);
    player->Play();
    Tick(0.3f);  // 0.3 s: frames 0..3 are due, only the last is converted
    // The index counts pictures shown, not positions in the clip: the first was 0, and this one is
    // 1 although frames 1 and 2 were passed over.
    EXPECT_EQ(player->Frame().index, 1);
    EXPECT_TRUE(IsRed(player->Frame()));
    Tick(0.3f);  // 0.6 s
    EXPECT_TRUE(IsBlue(player->Frame()));
    // At 0.9 s the last frame is only just due, so the end must wait for the next step, which
    // crosses 1.0 s.
    Tick(0.3f);
    EXPECT_EQ(ends, 0);
    Tick(0.3f);  // 1.2 s
    EXPECT_EQ(ends, 1);
}

// Twenty steps of 0.05 s make one pass. On the step that reports the end the player already shows
// red again, and the second end at step 40 shows that the restart neither loses nor adds a step.
TEST_F(VideoPlayerTest, LoopingStartsAgainAndReportsEachPass) {
    player->SetClip(redThenBlue);
    player->SetLooping(true);
    player->Play();
    Tick(0.05f, 20);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(IsRed(player->Frame()));
    Tick(0.05f, 20);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(endFrames, (std::vector<int>{20, 40}));
}

// Five steps before the pause and fifteen after it add up to the clip's 1.0 s, so the hundred
// paused steps must add nothing. Stop clears the frame to index -1 and gives up the full screen,
// and the next Play needs a whole second again.
TEST_F(VideoPlayerTest, PauseHoldsTheClockAndStopStartsOver) {
    player->SetClip(redThenBlue);
    player->Play();
    Tick(0.05f, 5);
    player->Pause();
    Tick(0.05f, 100);
    EXPECT_EQ(ends, 0);
    EXPECT_NEAR(player->Time(), 0.25, 1e-5);
    player->Play();
    Tick(0.05f, 15);
    EXPECT_EQ(ends, 1);

    player->Stop();
    EXPECT_EQ(player->Frame().index, -1);
    EXPECT_EQ(VideoPlayer::FullScreen(), nullptr);
    player->Play();
    EXPECT_TRUE(IsRed(player->Frame()));
    Tick(0.05f, 20);
    EXPECT_EQ(ends, 2);
}

TEST_F(VideoPlayerTest, TheSplashClipIsAPortraitTwoSecondClip) {
    const std::string splash = std::string(GROWER_ASSETS_DIR) + "/video/Splash.mp4";
    EXPECT_LT(std::filesystem::file_size(splash), 200u * 1024u);
    // Has to be set before the clip is played, since the relative clip path is resolved against
    // it.
    platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
    player->SetClip("video/Splash.mp4");  // relative to the assets folder
    player->Play();
    EXPECT_GT(player->Frame().height, player->Frame().width);
    // 119 steps of 1/60 s reach about 1.983 s, just short of the end; the next one reaches 2 s.
    Tick(1.0f / 60.0f, 119);
    EXPECT_EQ(ends, 0);
    Tick(1.0f / 60.0f);
    EXPECT_EQ(ends, 1);
}

TEST_F(VideoPlayerTest, TheFullScreenPlayerIsTheLastOneStartedWhileItLives) {
    EXPECT_EQ(VideoPlayer::FullScreen(), nullptr);
    player->SetClip(redThenBlue);
    player->Play();
    EXPECT_EQ(VideoPlayer::FullScreen(), player);

    auto& other = platform::SceneObject::Create("Other").AddComponent<VideoPlayer>();
    other.SetClip(redThenBlue);
    other.Play();
    EXPECT_EQ(VideoPlayer::FullScreen(), &other);
    // The first player is still partway through its clip here, yet the full screen does not fall
    // back to it: once the last one started is gone, the result is null.
    platform::SceneObject::Destroy(&other.SceneObject());
    Tick(0.02f);
    EXPECT_EQ(VideoPlayer::FullScreen(), nullptr);

    player->SetFullScreen(false);
    player->Play();
    EXPECT_EQ(VideoPlayer::FullScreen(), nullptr);
}

TEST_F(VideoPlayerTest, PlayOnAwakeStartsWhenTheComponentIsEnabled) {
    auto& object = platform::SceneObject::Create("Auto");
    // Made inactive before the component is added, so that the clip and the flag are in place
    // before the component is first enabled.
    object.SetActive(false);
    auto& autoPlayer = object.AddComponent<VideoPlayer>();
    autoPlayer.SetClip(redThenBlue);
    autoPlayer.SetPlayOnAwake(true);
    EXPECT_FALSE(autoPlayer.IsPlaying());
    object.SetActive(true);
    EXPECT_TRUE(autoPlayer.IsPlaying());
    EXPECT_TRUE(IsRed(autoPlayer.Frame()));
}

struct BadClip {
    const char* name;
    std::string clip;
    // Text that must occur in an error line. It starts with the end of the clip's path and the
    // closing quote, so it also ties the message to the right clip.
    std::string reason;
};

class VideoPlayerBadClip : public VideoPlayerTest, public ::testing::WithParamInterface<BadClip> {};

TEST_P(VideoPlayerBadClip, IsLoggedOnceAndNeverEnds) {
    // Has to exist before Play, which is where the failure is logged.
    LogCapture log;
    player->SetClip(GetParam().clip);
    player->Play();
    EXPECT_FALSE(player->IsPlaying());
    Tick(0.1f, 50);
    player->Play();  // asking again does not log again
    Tick(0.1f, 50);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(VideoPlayer::FullScreen(), nullptr);
    ASSERT_EQ(log.CountPrefix("VideoPlayer on 'Splash': cannot play '"), 1);
    bool found = false;
    for (const auto& line : log.Lines())
        if (line.level == platform::LogLevel::Error && line.text.find(GetParam().reason) != std::string::npos)
            found = true;
    EXPECT_TRUE(found) << GetParam().reason;
}

INSTANTIATE_TEST_SUITE_P(
    Video, VideoPlayerBadClip,
    ::testing::Values(BadClip{"Missing", fixtures + "Missing.mp4", "Missing.mp4': cannot open: No such file"},
                      BadClip{"NotAVideo", fixtures + "NotAVideo.mp4", "NotAVideo.mp4': cannot"},
                      BadClip{"NoClip", "", "'': no clip is set"}),
    testsupport::CaseName());

namespace {

// Clips played with and without pictures: same frame times, same frames shown, same ends.
struct TimingCase {
    const char* name;
    std::string clip;
    float frameTime;
};

// Returns the time and duration of each frame over two passes, so a ten-frame clip gives twenty
// entries. A clip that does not open gives an empty list; callers must rule that out, or two
// failures would compare as equal.
std::vector<std::pair<double, double>> FrameTimes(const std::string& clip, bool pictures) {
    platform::VideoDecoder decoder;
    decoder.SetPictures(pictures);
    std::vector<std::pair<double, double>> times;
    if (!decoder.Open(clip)) return times;
    for (int pass = 0; pass < 2; ++pass) {  // the second pass after a rewind
        double t = 0, d = 0;
        while (decoder.DecodeNext(t, d)) times.emplace_back(t, d);
        // DecodeNext returns false both at the end and on failure; only the error text tells them
        // apart.
        EXPECT_TRUE(decoder.Error().empty()) << decoder.Error();
        if (pass == 0) {
            EXPECT_TRUE(decoder.Rewind()) << decoder.Error();
        }
    }
    return times;
}

class VideoTimingTest : public ::testing::TestWithParam<TimingCase> {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        VideoPlayer::SetDecodePictures(true);
    }
    // The switch is static and would carry over into later tests. TearDown also runs after a
    // failed ASSERT, so it is restored on that path too.
    void TearDown() override { VideoPlayer::SetDecodePictures(true); }
};

TEST_P(VideoTimingTest, WithoutPicturesTheClipIsTimedExactlyAsWhenDecoded) {
    const auto decoded = FrameTimes(GetParam().clip, true);
    ASSERT_FALSE(decoded.empty());
    EXPECT_EQ(FrameTimes(GetParam().clip, false), decoded) << "frame times and durations, to the bit";

    platform::Engine engine;
    VideoPlayer* players[2];
    std::vector<int> ends[2];
    for (int i = 0; i < 2; ++i) {
        // Set before each player is created and started. It stays false during the ticks below,
        // yet the first player is still expected to hold pixels at the end.
        VideoPlayer::SetDecodePictures(i == 0);
        players[i] = &platform::SceneObject::Create(i == 0 ? "Decoded" : "Timed").AddComponent<VideoPlayer>();
        players[i]->SetClip(GetParam().clip);
        players[i]->SetLooping(true);
        players[i]->Play();
    }
    // `i` is captured by value because the callback outlives the loop variable. Only the number of
    // entries in `ends` matters, not their value.
    for (int i = 0; i < 2; ++i)
        players[i]->loopPointReached.Join([&, i](VideoPlayer&) { ends[i].push_back(1); });
    // At 1/60 s per step this covers 5 s, enough for the two-second splash to end twice. ASSERT
    // stops at the first step where the players differ instead of repeating the failure for the
    // rest.
    for (int frame = 0; frame < 300; ++frame) {
        engine.Tick(GetParam().frameTime);
        const VideoFrame& a = players[0]->Frame();
        const VideoFrame& b = players[1]->Frame();
        ASSERT_EQ(b.index, a.index) << "frame " << frame;
        ASSERT_EQ(b.time, a.time) << "frame " << frame;
        ASSERT_EQ(b.duration, a.duration) << "frame " << frame;
        ASSERT_EQ(ends[1].size(), ends[0].size()) << "frame " << frame;
        ASSERT_EQ(players[1]->Length(), players[0]->Length()) << "frame " << frame;
    }
    EXPECT_FALSE(ends[0].empty()) << "the run is long enough to see the clip end";
    EXPECT_EQ(players[1]->Frame().width, players[0]->Frame().width);
    EXPECT_EQ(players[1]->Frame().height, players[0]->Frame().height);
    EXPECT_FALSE(players[0]->Frame().rgba.empty());
    EXPECT_TRUE(players[1]->Frame().rgba.empty()) << "nothing decoded, nothing converted";
}

// The project's clips are timed from their tables alone, with no decoder library to fall
// back on, exactly as the library times them; the stream's declared length and picture
// size agree as well.
TEST_P(VideoTimingTest, TheTablesTimeTheClipWithoutTheDecoderLibrary) {
    platform::FfmpegVideoSource library;
    ASSERT_TRUE(library.Open(GetParam().clip, false)) << library.Error();
    const auto decoded = FrameTimes(GetParam().clip, true);
    // An empty factory leaves the decoder only the tables to work from. The decoded times are
    // therefore collected before this line, and the factory is put back before the next ASSERT,
    // which could otherwise leave later tests without one.
    const auto saved = platform::VideoDecoder::SetSourceFactory({});
    const auto timed = FrameTimes(GetParam().clip, false);
    platform::Mp4FrameTimes tables;
    const bool read = tables.Read(GetParam().clip);
    platform::VideoDecoder::SetSourceFactory(saved);
    ASSERT_TRUE(read) << tables.Error();
    EXPECT_EQ(timed, decoded);
    EXPECT_EQ(tables.DeclaredLength(), library.DeclaredLength());
    EXPECT_EQ(tables.Width(), library.Width());
    EXPECT_EQ(tables.Height(), library.Height());
}

INSTANTIATE_TEST_SUITE_P(
    Clips, VideoTimingTest,
    ::testing::Values(
        TimingCase{"RedThenBlue", redThenBlue, 0.05f},
        TimingCase{"RedThenBlueInLargeSteps", redThenBlue, 0.3f},
        TimingCase{"RedOverBlue", std::string(GROWER_FIXTURES_DIR) + "/platform/render/RedOverBlue.mp4",
                   1.0f / 60.0f},
        TimingCase{"Splash", std::string(GROWER_ASSETS_DIR) + "/video/Splash.mp4", 1.0f / 60.0f}),
    testsupport::CaseName());

}  // namespace

namespace {

// Files the tables do not describe are refused (with a reason, never a crash), and are then
// timed by the decoder library, or fail naming why when there is none.
struct RefusedFile {
    const char* name;
    // A function rather than a string, so that the splash is read and patched inside the running
    // test, where a failed expectation can be reported, and not while the suite is being
    // registered.
    std::function<std::string()> bytes;  // the file's content
};

std::string SplashBytes() {
    std::ifstream in(std::string(GROWER_ASSETS_DIR) + "/video/Splash.mp4", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The splash with a 32-bit field replaced, `offset` bytes after the type of the box `box`
// (-4: its size; 4: the entry count of a table).
std::string PatchedSplash(const char* box, int offset, std::uint32_t value) {
    std::string bytes = SplashBytes();
    // Finds the first letter of the box type, and `offset` counts from there: -4 is the size in
    // front of it, and 8 lies past the four letters and the four version and flag bytes, at a
    // table's entry count.
    const auto at = bytes.find(box);
    EXPECT_NE(at, std::string::npos) << box;
    if (at == std::string::npos) return bytes;
    // MP4 fields are big-endian, so the highest byte goes first: 2 is written as 00 00 00 02.
    for (int i = 0; i < 4; ++i) bytes[at + offset + i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

class RefusedByTheTables : public ::testing::TestWithParam<RefusedFile> {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the test opens it.
        std::ofstream(path, std::ios::binary) << GetParam().bytes();
    }
    testsupport::TempDir _folder{"video-refused"};
    // Built from `_folder`, which must therefore be declared first.
    const std::string path = (_folder / (std::string(GetParam().name) + ".mp4")).string();
};

TEST_P(RefusedByTheTables, IsLeftToTheDecoderLibrary) {
    platform::Mp4FrameTimes tables;
    EXPECT_FALSE(tables.Read(path));
    EXPECT_FALSE(tables.Error().empty());

    // With the library the decoder times the file as the library alone does.
    platform::FfmpegVideoSource library;
    // Either answer is accepted, since the library may cope with a file the tables refuse; the
    // decoder only has to agree with it.
    const bool libraryOpens = library.Open(path, false);
    platform::VideoDecoder decoder;
    decoder.SetPictures(false);
    ASSERT_EQ(decoder.Open(path), libraryOpens) << decoder.Error();
    if (libraryOpens) {
        double t = 0, d = 0, lt = 0, ld = 0;
        // Both advance in lockstep, and whether a frame came is compared before its times. One
        // source ending early therefore fails the test, and stale times are not compared after the
        // end.
        for (;;) {
            const bool more = decoder.DecodeNext(t, d);
            ASSERT_EQ(library.DecodeNext(lt, ld), more);
            if (!more) break;
            ASSERT_EQ(t, lt);
            ASSERT_EQ(d, ld);
        }
    } else {
        EXPECT_EQ(decoder.Error(), library.Error());
    }

    const auto saved = platform::VideoDecoder::SetSourceFactory({});
    const bool opened = decoder.Open(path);
    // Copied while the factory is still empty, so that the checks can run after it is restored.
    const std::string error = decoder.Error();
    platform::VideoDecoder::SetSourceFactory(saved);
    EXPECT_FALSE(opened);
    EXPECT_EQ(error, "no video decoder is available (no source factory is installed)");
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedByTheTables,
    ::testing::Values(RefusedFile{"Empty", [] { return std::string(); }},
                      RefusedFile{"NotAVideo", [] { return std::string("this is not a video\n"); }},
                      RefusedFile{"CutInHalf",
                                  [] {
                                      const std::string b = SplashBytes();
                                      // The boxes in the kept half still state their original
                                      // sizes, which the shortened file can no longer satisfy.
                                      return b.substr(0, b.size() / 2);
                                  }},
                      // Tables claiming more entries than they hold.
                      RefusedFile{"HugeDurationTable", [] { return PatchedSplash("stts", 8, 0xFFFFFFF0u); }},
                      RefusedFile{"HugeOffsetTable", [] { return PatchedSplash("ctts", 8, 0xFFFFFFF0u); }},
                      RefusedFile{"TwoEdits", [] { return PatchedSplash("elst", 8, 2u); }},
                      // A box whose size runs past its parent.
                      RefusedFile{"OversizedMedia", [] { return PatchedSplash("mdia", -4, 0x7FFFFFFFu); }}),
    testsupport::CaseName());

}  // namespace
