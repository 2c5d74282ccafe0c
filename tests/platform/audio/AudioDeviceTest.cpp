// The service on a real SDL audio device: SDL's "disk" driver writes what the card would
// play to a file at the card's pace (no display needed). Each test plays for about a second
// of real time and reads the file back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "WavWriter.h"
#include "platform/audio/Audio.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "tests/support/TempDir.h"

using platform::Audio;
using platform::AudioClip;
using platform::AudioGroup;

namespace {

constexpr std::size_t bytesPerSecond = 44100 * 2 * 2;

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        rawPath = dir + "/device.raw";
        platform::Application::SetPersistentDataPath(dir);
        platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
        platform::Prefs::Reload();
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", rawPath.c_str(), 1);
        platform::Audio::SetOutput(platform::Audio::Output::Device);
        engine = std::make_unique<platform::Engine>();
        audio = &engine->Service<platform::Audio>();
        platform::Audio::SetOutput(platform::Audio::Output::Recorder);
        if (!audio->DeviceOpen()) GTEST_SKIP() << "SDL's disk audio driver did not open";
    }
    void TearDown() override {
        engine.reset();
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
    }
    // Ticks the engine at real pace.
    void Play(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            engine->Tick(0.01f);
        }
    }
    std::size_t Written() const { return std::filesystem::file_size(rawPath); }
    // Closes the device and reads what it wrote.
    std::vector<std::int16_t> Close() {
        engine.reset();
        std::vector<std::int16_t> s(std::filesystem::file_size(rawPath) / 2);
        std::ifstream(rawPath, std::ios::binary)
            .read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(s.size() * 2));
        return s;
    }
    static int Peak(const std::vector<std::int16_t>& s, std::size_t fromByte, std::size_t toByte) {
        int peak = 0;
        for (std::size_t i = fromByte / 2; i < std::min(s.size(), toByte / 2); ++i)
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        return peak;
    }

    testsupport::TempDir _folder{"audio-device"};
    std::string dir = _folder.String();
    std::string rawPath;
    std::unique_ptr<platform::Engine> engine;
    platform::Audio* audio = nullptr;
};

// SDL's "dummy" driver plays nothing: the device refuses it, one warning is logged and the
// service records on, silent.
TEST(AudioDeviceRefusal, TheDummyDriverCountsAsNoDevice) {
    platform::Log::SetConsoleEnabled(false);
    const testsupport::TempDir d("audio-dummy");
    platform::Application::SetPersistentDataPath(d.String());
    platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
    platform::Prefs::Reload();
    platform::LogCapture log;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::Audio::SetOutput(platform::Audio::Output::Device);
    auto engine = std::make_unique<platform::Engine>();
    platform::Audio& a = engine->Service<platform::Audio>();
    platform::Audio::SetOutput(platform::Audio::Output::Recorder);
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(a.DeviceOpen());
    EXPECT_EQ(log.CountPrefix("Audio: no usable sound device (the audio driver is \"dummy\")"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    auto clip = std::make_shared<AudioClip>();
    clip->file = "audio/Shot.wav";
    EXPECT_GT(a.Play(clip), 0);
    EXPECT_EQ(a.Record().size(), 1u);
    engine.reset();
}

TEST_F(AudioDeviceTest, MusicStreamsAndPausingSilencesIt) {
    auto music = std::make_shared<AudioClip>();
    music->file = "audio/MusicTense.ogg";
    music->group = AudioGroup::Music;
    audio->PlayMusic(music, 0.1f);
    Play(1.0);
    audio->SetPaused(true);
    const std::size_t pausedAt = Written();
    Play(0.8);
    const std::vector<std::int16_t> s = Close();
    EXPECT_GT(Peak(s, 0, pausedAt), 1000) << "no music came out";
    EXPECT_GT(s.size() * 2, pausedAt + bytesPerSecond / 2);
    EXPECT_EQ(Peak(s, pausedAt + bytesPerSecond / 4, s.size() * 2), 0) << "sound while paused";
}

// A change of music fades one stream out while the next fades in: no stretch of silence.
TEST_F(AudioDeviceTest, ACrossFadeBetweenTwoMusicsLeavesNoGap) {
    auto first = std::make_shared<AudioClip>();
    first->file = "audio/MusicTense.ogg";
    first->group = AudioGroup::Music;
    auto second = std::make_shared<AudioClip>();
    second->file = "audio/MusicCalm.ogg";
    second->group = AudioGroup::Music;
    audio->PlayMusic(first, 0.0f);
    Play(0.5);
    audio->PlayMusic(second, 0.4f);
    EXPECT_EQ(audio->Music(), second.get());
    Play(0.9);
    const std::vector<std::int16_t> s = Close();
    ASSERT_GT(s.size() * 2, bytesPerSecond);
    // Blocks of 50 ms from the first mixed buffer on (the device starts a little ahead of
    // the first play); the calm loop's own notes never leave one silent.
    const std::size_t block = bytesPerSecond / 20;
    int silent = 0;
    for (std::size_t at = bytesPerSecond / 10; at + block <= s.size() * 2; at += block)
        if (Peak(s, at, at + block) < 100) ++silent;
    EXPECT_EQ(silent, 0);
}

// Effects at other pitches play resampled copies; muting the effects group silences a loop
// already sounding and every play after it.
TEST_F(AudioDeviceTest, PitchedEffectsSoundAndMutingTheirGroupSilencesThem) {
    audiotest::WriteWav(dir + "/tone.wav", {1, 22050, 16, 1, 0.3, 0.5f, false});
    auto tone = std::make_shared<AudioClip>();
    tone->file = dir + "/tone.wav";
    tone->maxVoices = 8;
    for (float semitones : {-5.0f, 0.0f, 7.0f}) {
        EXPECT_GT(audio->Play(tone, platform::PlayOptions{1.0f, semitones}), 0);
    }
    const int loop = audio->Play(tone, platform::PlayOptions{1.0f, 3.0f, true});
    EXPECT_GT(loop, 0);
    Play(0.6);
    audio->SetVolume(AudioGroup::Effects, 0);
    const std::size_t mutedAt = Written();
    for (int i = 0; i < 3; ++i) {
        audio->Play(tone, platform::PlayOptions{1.0f, 2.0f * i, true});
        Play(0.2);
    }
    Play(0.3);
    const std::vector<std::int16_t> s = Close();
    EXPECT_GT(Peak(s, 0, mutedAt), 3000);
    EXPECT_EQ(Peak(s, mutedAt + bytesPerSecond / 4, s.size() * 2), 0);
}

// A crowd of loud voices at once (a horde's worth of hits): the sum is turned down by the
// limiter, loud but never clipped at full scale.
TEST_F(AudioDeviceTest, ManyLoudVoicesAtOnceAreLimitedNotClipped) {
    audiotest::WriteWav(dir + "/loud.wav", {1, 44100, 16, 1, 0.4, 0.9f, false});
    auto loud = std::make_shared<AudioClip>();
    loud->file = dir + "/loud.wav";
    loud->maxVoices = 16;
    for (int i = 0; i < 12; ++i) EXPECT_GT(audio->Play(loud, platform::PlayOptions{1.0f, 0.1f * i}), 0);
    Play(0.8);
    const std::vector<std::int16_t> s = Close();
    int clipped = 0;
    for (std::int16_t v : s)
        if (v >= 32767 || v <= -32767) ++clipped;
    EXPECT_EQ(clipped, 0);
    EXPECT_GT(Peak(s, 0, s.size() * 2), 28000) << "the voices were not heard loud";
}

}  // namespace
