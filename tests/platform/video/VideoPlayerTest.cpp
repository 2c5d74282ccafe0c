#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/video/VideoPlayer.h"
#include "tests/support/CaseName.h"

using platform::Engine;
using platform::LogCapture;
using platform::SceneObject;
using platform::VideoFrame;
using platform::VideoPlayer;

namespace {

const std::string fixtures = std::string(GROWER_FIXTURES_DIR) + "/platform/video/";
// One second at 10 frames per second, 32x48: red for half a second, then blue.
const std::string redThenBlue = fixtures + "RedThenBlue.mp4";

std::array<int, 4> PixelAt(const VideoFrame& f, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * f.width + x) * 4;
    return {f.rgba[i], f.rgba[i + 1], f.rgba[i + 2], f.rgba[i + 3]};
}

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
        player = &platform::SceneObject::Create("Splash").AddComponent<VideoPlayer>();
        player->loopPointReached.Join([this](VideoPlayer& p) {
            EXPECT_EQ(&p, player);
            ++ends;
            endFrames.push_back(frames);
        });
    }
    void Tick(float frameTime, int count = 1) {
        for (int i = 0; i < count; ++i) {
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

    Tick(0.05f, 40);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(IsBlue(player->Frame()));  // the last frame stays on screen
}

TEST_F(VideoPlayerTest, LargeFrameStepsSkipFramesButKeepTheClock) {
    player->SetClip(redThenBlue);
    player->Play();
    Tick(0.3f);  // 0.3 s: frames 0..3 are due, only the last is converted
    EXPECT_EQ(player->Frame().index, 1);
    EXPECT_TRUE(IsRed(player->Frame()));
    Tick(0.3f);  // 0.6 s
    EXPECT_TRUE(IsBlue(player->Frame()));
    Tick(0.3f);
    EXPECT_EQ(ends, 0);
    Tick(0.3f);  // 1.2 s
    EXPECT_EQ(ends, 1);
}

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
    platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
    player->SetClip("video/Splash.mp4");  // relative to the assets folder
    player->Play();
    EXPECT_GT(player->Frame().height, player->Frame().width);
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
    platform::SceneObject::Destroy(&other.SceneObject());
    Tick(0.02f);
    EXPECT_EQ(VideoPlayer::FullScreen(), nullptr);

    player->SetFullScreen(false);
    player->Play();
    EXPECT_EQ(VideoPlayer::FullScreen(), nullptr);
}

TEST_F(VideoPlayerTest, PlayOnAwakeStartsWhenTheComponentIsEnabled) {
    auto& object = platform::SceneObject::Create("Auto");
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
    std::string reason;
};

class VideoPlayerBadClip : public VideoPlayerTest, public ::testing::WithParamInterface<BadClip> {};

TEST_P(VideoPlayerBadClip, IsLoggedOnceAndNeverEnds) {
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

std::vector<std::pair<double, double>> FrameTimes(const std::string& clip, bool pictures) {
    platform::VideoDecoder decoder;
    decoder.SetPictures(pictures);
    std::vector<std::pair<double, double>> times;
    if (!decoder.Open(clip)) return times;
    for (int pass = 0; pass < 2; ++pass) {  // the second pass after a rewind
        double t = 0, d = 0;
        while (decoder.DecodeNext(t, d)) times.emplace_back(t, d);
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
        VideoPlayer::SetDecodePictures(i == 0);
        players[i] = &platform::SceneObject::Create(i == 0 ? "Decoded" : "Timed").AddComponent<VideoPlayer>();
        players[i]->SetClip(GetParam().clip);
        players[i]->SetLooping(true);
        players[i]->Play();
    }
    for (int i = 0; i < 2; ++i)
        players[i]->loopPointReached.Join([&, i](VideoPlayer&) { ends[i].push_back(1); });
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
