// The game's sound through a real SDL audio device: SDL's "disk" driver writes what the
// device would play to a file (SDL_DISKAUDIOFILE), at the device's own pace. A short
// autoplay run in a hidden window must write sound, and once the master volume is muted,
// only silence. Without a display the test skips, like the other window tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "app/WindowRunner.h"
#include "game/autoplay/AutoplayRunner.h"
#include "platform/audio/Audio.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "tests/e2e/window/WindowSession.h"

namespace {

// 16-bit stereo at 44100 Hz, as the service opens the device.
constexpr std::size_t bytesPerSecond = 44100 * 2 * 2;

class WindowAudio : public windowtest::WindowSession {
protected:
    void SetUp() override {
        WindowRunSettings settings;
        settings.hidden = true;  // real frame times, so game time keeps pace with the device
        settings.afterFrame = [this] { return platform::Time::RealtimeSinceStartup() < stopAt; };
        Open("window-audio", settings, [this] {
            rawPath = dataDir + "/device.raw";
            ::setenv("SDL_AUDIODRIVER", "disk", 1);
            ::setenv("SDL_DISKAUDIOFILE", rawPath.c_str(), 1);
            options.dataDir = dataDir + "/data";
        });
        if (IsSkipped() || HasFatalFailure()) return;
        bot = std::make_unique<AutoplayRunner>(session->Engine(), AutoplaySettings{});
    }
    void TearDown() override {
        bot.reset();
        WindowSession::TearDown();
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
    }

    void RunForSeconds(double seconds) {
        stopAt = platform::Time::RealtimeSinceStartup() + seconds;
        EXPECT_EQ(runner->Run(session->Engine()), 0);
    }
    // The loudest sample in [from, to) bytes of what the device wrote.
    static int Peak(const std::vector<std::int16_t>& samples, std::size_t fromByte, std::size_t toByte) {
        int peak = 0;
        for (std::size_t i = fromByte / 2; i < std::min(samples.size(), toByte / 2); ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        return peak;
    }

    std::string rawPath;
    double stopAt = 0.0;
    std::unique_ptr<AutoplayRunner> bot;
    platform::LogCapture log;
};

TEST_F(WindowAudio, TheDeviceHearsTheGameAndNothingOnceTheMasterIsMuted) {
    // The boot scene's splash sting starts with the first frame.
    RunForSeconds(2.0);
    platform::Audio& audio = session->Engine().Service<platform::Audio>();
    ASSERT_TRUE(audio.DeviceOpen());
    EXPECT_EQ(log.Count("Audio: playing through SDL driver \"disk\" at 44100 Hz"), 1);
    ASSERT_FALSE(audio.Record().empty());

    audio.SetVolume(platform::AudioGroup::Master, 0);
    const std::size_t mutedAt = std::filesystem::file_size(rawPath);
    RunForSeconds(1.5);
    // Closing the device flushes the file.
    bot.reset();
    session->Engine().Quit();
    session.reset();

    std::ifstream in(rawPath, std::ios::binary);
    std::vector<std::int16_t> samples(std::filesystem::file_size(rawPath) / 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    const std::size_t bytes = samples.size() * 2;
    ASSERT_GT(bytes, mutedAt + bytesPerSecond) << "the device wrote too little after the mute";
    EXPECT_GT(Peak(samples, 0, mutedAt), 1000) << "the game was not heard";
    // A margin for what the mixer had already buffered when the volume fell.
    EXPECT_EQ(Peak(samples, mutedAt + bytesPerSecond / 4, bytes), 0) << "sound after the master was muted";
}

}  // namespace
