/*
 * Exercises the audio service without a sound device, by playing clips and reading back what it
 * recorded. A test builds clips, calls Play or PlayMusic, advances game time with Wait, and then
 * checks voice numbers, the play record, the stored volumes or the captured log. Time moves only
 * through engine ticks, so voice lengths and cooldowns are exact to the frame and do not depend on
 * the wall clock. The engine, the folder and the log capture belong to the fixture; a test that
 * needs a new run replaces the engine and keeps the folder and preferences.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "WavWriter.h"
#include "platform/assets/DataAssets.h"
#include "platform/audio/Audio.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

using platform::Audio;
using platform::AudioClip;
using platform::AudioGroup;
using platform::AudioPlay;
using platform::Engine;
using platform::LogCapture;
using platform::PlayOptions;
using platform::Prefs;

namespace {

// Every test gets an empty data folder (so an empty preference store), an assets folder for
// its sounds, and a fresh engine whose game time starts at 0.
class AudioTest : public ::testing::Test {
protected:
    // The order matters: the paths must point at the temporary folder before the asset cache is
    // cleared and the preferences are reloaded, and the engine comes last so that it starts from
    // those.
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        std::filesystem::create_directories(dir + "/data");
        std::filesystem::create_directories(dir + "/assets/audio");
        platform::Application::SetPersistentDataPath(dir + "/data");
        platform::Application::SetAssetsPath(dir + "/assets");
        platform::DataAssets::ClearCache();
        Prefs::Reload();
        // One channel, 44100 Hz, 16-bit, half a second: 22050 frames. The waits in the tests are
        // measured against this 0.5 s length.
        audiotest::WriteWav(dir + "/assets/audio/Tone.wav", {1, 44100, 16, 1, 0.5, 0.5f, false});
        engine = std::make_unique<platform::Engine>();
    }
    void TearDown() override {
        // Released by hand because the member itself would be destroyed only after TearDown, when
        // the assets path has already changed.
        engine.reset();
        platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
    }

    // Each call makes a new clip object, even for the same file. Tests of a per-clip limit must
    // therefore keep one pointer and reuse it.
    static std::shared_ptr<AudioClip> Clip(const std::string& file = "audio/Tone.wav", int maxVoices = 4,
                                           float cooldown = 0.0f) {
        auto c = std::make_shared<AudioClip>();
        c->file = file;
        c->maxVoices = maxVoices;
        c->cooldown = cooldown;
        return c;
    }
    // Asks the current engine on every call, so it stays right after a test replaces the engine; a
    // reference kept from before would dangle. The method hides the type name inside the fixture,
    // which is why the tests write platform::Audio in full.
    platform::Audio& Audio() { return engine->Service<platform::Audio>(); }
    // Advances game time in frames of 1/60 s.
    void Wait(double seconds) {
        // Rounded, not truncated, so a product just under a whole number does not lose a frame:
        // 0.25 s gives 15 ticks, 0.55 s gives 33, and 0 s gives none.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) engine->Tick(1.0f / 60.0f);
    }

    // Declared first because dir is initialised from it, and members are built in order of
    // declaration.
    testsupport::TempDir _folder{"audio-test"};
    std::string dir = _folder.String();
    std::unique_ptr<platform::Engine> engine;
    LogCapture log;
};

TEST_F(AudioTest, AHeadlessServiceOpensNoDeviceAndRecordsEachPlay) {
    auto clip = Clip();
    clip->volume = 0.5f;
    Wait(0.5);
    const int voice = Audio().Play(clip, PlayOptions{0.8f});
    EXPECT_GT(voice, 0);
    EXPECT_FALSE(Audio().DeviceOpen());
    ASSERT_EQ(Audio().Record().size(), 1u);
    const AudioPlay& p = Audio().Record()[0];
    EXPECT_EQ(p.clip.get(), clip.get());
    EXPECT_EQ(p.group, AudioGroup::Effects);
    // The clip's volume times the play's own: 0.5 * 0.8 = 0.4. The 0.8 in the gain below is the
    // master volume, a separate factor, which makes 0.32.
    EXPECT_FLOAT_EQ(p.volume, 0.4f);
    EXPECT_FLOAT_EQ(p.gain, 0.4f * 0.8f * 1.0f);  // master 80 %, effects 100 %
    EXPECT_FLOAT_EQ(p.pitch, 1.0f);
    // Thirty ticks of a float 1/60 do not add up to exactly 0.5, hence the tolerance.
    EXPECT_NEAR(p.time, 0.5, 1e-6);
    // The voice lasts as long as the file, in game time.
    EXPECT_TRUE(Audio().IsSounding(voice));
    // 27 frames reach 0.45 s, just short of the tone's end; the next 6 reach 0.55 s, just past it.
    Wait(0.45);
    EXPECT_TRUE(Audio().IsSounding(voice));
    Wait(0.1);
    EXPECT_FALSE(Audio().IsSounding(voice));
    EXPECT_EQ(log.Lines().size(), 0u);
}

// Plays asked of one clip: `count` at once, then `count` more after `later` seconds.
struct LimitCase {
    const char* name;
    int maxVoices;
    float cooldown;
    int count;
    double later;
    // Out of `count` calls in each round, how many return a voice and not 0.
    int heardAtOnce;
    int heardLater;
};

class VoiceLimits : public AudioTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(VoiceLimits, DropPlaysOverTheLimitOrInsideTheCooldown) {
    const LimitCase& c = GetParam();
    auto clip = Clip("audio/Tone.wav", c.maxVoices, c.cooldown);
    int heard = 0;
    // A refused play returns 0, so the comparison adds 1 only for plays that got a voice.
    for (int i = 0; i < c.count; ++i) heard += Audio().Play(clip) != 0;
    EXPECT_EQ(heard, c.heardAtOnce);
    EXPECT_EQ(Audio().VoicesOf(*clip), c.heardAtOnce);
    Wait(c.later);
    heard = 0;
    for (int i = 0; i < c.count; ++i) heard += Audio().Play(clip) != 0;
    EXPECT_EQ(heard, c.heardLater);
    // Refused plays leave no entry. In ThreeVoicesEnded ten calls are made and 3 + 3 = 6 are
    // recorded.
    EXPECT_EQ(Audio().Record().size(), static_cast<std::size_t>(c.heardAtOnce + c.heardLater));
}

// Each case leaves one limit to decide. With a 0.05 s cooldown, a wait of 0.1 s lets one more play
// through; with 0.5 s, a wait of 0.25 s does not. In MixerFull the clip would allow 100 voices, so
// of 40 calls only Audio::voices succeed, and with no wait none has ended for the second round.
INSTANTIATE_TEST_SUITE_P(
    Clips, VoiceLimits,
    ::testing::Values(
        // Forty hits in one frame make one sound; the next comes once the cooldown is over.
        LimitCase{"CooldownFortyHitsInAFrame", 8, 0.05f, 40, 0.1, 1, 1},
        LimitCase{"CooldownNotYetOver", 8, 0.5f, 3, 0.25, 1, 0},
        // Three voices of a half-second clip: the fourth waits until they have ended.
        LimitCase{"ThreeVoicesStillSounding", 3, 0.0f, 5, 0.25, 3, 0},
        LimitCase{"ThreeVoicesEnded", 3, 0.0f, 5, 0.55, 3, 3},
        // More than the mixer has channels: the service's voices run out.
        LimitCase{"MixerFull", 100, 0.0f, 40, 0.0, platform::Audio::voices, 0}),
    testsupport::CaseName());

TEST_F(AudioTest, ALoopingVoiceHoldsItsVoiceUntilStopped) {
    auto clip = Clip("audio/Tone.wav", 1);
    // The third option makes the voice loop. It still sounds after 2 s, four times the file's
    // length, and fills the clip's limit of one.
    const int voice = Audio().Play(clip, PlayOptions{1.0f, 0.0f, true});
    ASSERT_GT(voice, 0);
    Wait(2.0);
    EXPECT_TRUE(Audio().IsSounding(voice));
    EXPECT_EQ(Audio().Play(clip), 0);
    // Stopping frees the voice at once: the next play succeeds without a tick in between.
    Audio().Stop(voice);
    EXPECT_FALSE(Audio().IsSounding(voice));
    EXPECT_GT(Audio().Play(clip), 0);
}

TEST_F(AudioTest, PitchJitterStaysInRangeVariesAndRepeatsInEveryRun) {
    // Collects from the whole record, so it needs a service that has played nothing yet. The limit
    // of 100 voices and the 0.6 s gaps keep any play from being refused.
    auto pitches = [&](platform::Audio& a) {
        auto clip = Clip("audio/Tone.wav", 100);
        clip->pitchJitter = 0.5f;
        std::vector<float> out;
        for (int i = 0; i < 20; ++i) {
            a.Play(clip, PlayOptions{1.0f, 2.0f});
            Wait(0.6);
        }
        // Turns the playback rate back into semitones: a rate of 2^(2/12), about 1.122, gives 2.
        for (const AudioPlay& p : a.Record()) out.push_back(12.0f * std::log2(p.pitch));
        return out;
    };
    const std::vector<float> first = pitches(Audio());
    ASSERT_EQ(first.size(), 20u);
    for (float semitones : first) {
        // The play asks for 2 semitones and the clip allows 0.5 either way, so 1.5 to 2.5; the
        // small slack covers float rounding in the conversion.
        EXPECT_GE(semitones, 1.5f - 1e-4f);
        EXPECT_LE(semitones, 2.5f + 1e-4f);
    }
    // More than ten different values among twenty rules out a constant or barely changing offset,
    // while still allowing a few repeats.
    EXPECT_GT(std::set<float>(first.begin(), first.end()).size(), 10u);
    // A new engine must begin the same jitter sequence again, so the values are compared exactly.
    engine = std::make_unique<platform::Engine>();
    EXPECT_EQ(pitches(Audio()), first);
}

TEST_F(AudioTest, AHigherPitchEndsTheVoiceSooner) {
    auto clip = Clip("audio/Tone.wav", 2);
    // Twelve semitones double the rate, so 0.5 s of sound is over after 0.25 s. The limit of two
    // voices lets both plays sound together.
    const int octaveUp = Audio().Play(clip, PlayOptions{1.0f, 12.0f});
    const int plain = Audio().Play(clip);
    Wait(0.3);
    EXPECT_FALSE(Audio().IsSounding(octaveUp));  // 0.25 s at twice the rate
    EXPECT_TRUE(Audio().IsSounding(plain));
}

TEST_F(AudioTest, VolumesStartAtTheDefaultsApplyAtOnceAndPersist) {
    EXPECT_EQ(Audio().Volume(AudioGroup::Master), 80);
    EXPECT_EQ(Audio().Volume(AudioGroup::Effects), 100);
    EXPECT_EQ(Audio().Volume(AudioGroup::Music), 60);
    // Music is scaled by the master: 0.8 * 0.6 = 0.48.
    EXPECT_FLOAT_EQ(Audio().GroupGain(AudioGroup::Music), 0.48f);

    Audio().SetVolume(AudioGroup::Effects, 50);
    Audio().SetVolume(AudioGroup::Music, 150);  // clamped
    Audio().SetVolume(AudioGroup::Master, -3);  // clamped
    EXPECT_EQ(Audio().Volume(AudioGroup::Music), 100);
    EXPECT_EQ(Audio().Volume(AudioGroup::Master), 0);
    // A muted master does not refuse the play; it is recorded with gain 0.
    Audio().Play(Clip());
    ASSERT_EQ(Audio().Record().size(), 1u);
    EXPECT_FLOAT_EQ(Audio().Record()[0].gain, 0.0f);  // master muted
    Audio().SetVolume(AudioGroup::Master, 100);
    Wait(1.0);
    Audio().Play(Clip());
    // Full clip volume, master 100 % and effects 50 % give 1 * 1 * 0.5.
    EXPECT_FLOAT_EQ(Audio().Record()[1].gain, 0.5f);

    // Saved in the preference file under the documented keys, and read by the next run.
    Prefs::Reload();
    // The fallback of -1 lies outside the volume range, so a key that was never saved cannot pass
    // for a stored value. What is saved is the clamped number: 100 for the music, not the 150
    // asked for.
    EXPECT_EQ(Prefs::GetInt("MasterVolume", -1), 100);
    EXPECT_EQ(Prefs::GetInt("EffectsVolume", -1), 50);
    EXPECT_EQ(Prefs::GetInt("MusicVolume", -1), 100);
    engine = std::make_unique<platform::Engine>();
    EXPECT_EQ(Audio().Volume(AudioGroup::Effects), 50);
    EXPECT_EQ(Audio().Volume(AudioGroup::Master), 100);
}

TEST_F(AudioTest, StoredVolumesOutOfRangeAreClampedWhenRead) {
    // Written straight to the preferences, past the clamping in SetVolume and before this test
    // first asks for the service.
    Prefs::SetInt("MusicVolume", 400);
    Prefs::SetInt("EffectsVolume", -20);
    EXPECT_EQ(Audio().Volume(AudioGroup::Music), 100);
    EXPECT_EQ(Audio().Volume(AudioGroup::Effects), 0);
}

// A sound file that cannot be played, with the exact log line it must produce.
struct BadSound {
    const char* name;
    const char* file;   // as the clip names it
    const char* write;  // what is written there ("" for nothing)
    const char* line;
};

class BadSounds : public AudioTest, public ::testing::WithParamInterface<BadSound> {};

TEST_P(BadSounds, LogOneLineNamingTheFileAndStaySilent) {
    const BadSound& c = GetParam();
    if (*c.write != '\0') audiotest::WriteText(dir + "/assets/" + c.file, c.write);
    auto clip = Clip(c.file);
    // Five plays and one music request for the same clip must add up to a single log line, so a
    // broken sound cannot flood the log.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Audio().Play(clip), 0);
        Wait(0.6);
    }
    Audio().PlayMusic(clip);
    // A clip that cannot be played does not become the current music.
    EXPECT_EQ(Audio().Music(), nullptr);
    EXPECT_TRUE(Audio().Record().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, c.line);
    EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error);
    // Other clips still play.
    EXPECT_GT(Audio().Play(Clip()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSounds,
    ::testing::Values(BadSound{"Missing", "audio/Gone.wav", "",
                               "Sound file audio/Gone.wav cannot be played: cannot be opened"},
                      BadSound{"NotSound", "audio/Notes.wav", "just some text",
                               "Sound file audio/Notes.wav cannot be played: not a WAV or Ogg Vorbis file"}),
    testsupport::CaseName());

TEST_F(AudioTest, AClipAssetWithValuesOutOfRangeIsReportedOnceAndPlaysClamped) {
    audiotest::WriteText(dir + "/assets/audio/Odd.json",
                         R"({ "type": "AudioClip", "file": "audio/Tone.wav", "volume": 3, "maxVoices": 0,
                              "group": "Master", "cooldown": -1 })");
    auto clip = platform::DataAssets::Load<AudioClip>("audio/Odd.json");
    ASSERT_NE(clip, nullptr);
    // maxVoices 0 was raised to 1, so the first play is heard and the second refused. The cooldown
    // of -1 became 0, so the voice limit alone causes the refusal.
    EXPECT_GT(Audio().Play(clip), 0);
    EXPECT_EQ(Audio().Play(clip), 0);  // one voice
    EXPECT_EQ(log.Count("audio/Odd.json: volume 3 is outside 0..1; using 1"), 1);
    EXPECT_EQ(log.Count("audio/Odd.json: maxVoices 0 is below 1; using 1"), 1);
    EXPECT_EQ(log.Count("audio/Odd.json: cooldown -1 is outside 0..60; using 0"), 1);
    EXPECT_EQ(log.Count("audio/Odd.json: group Master holds no clips; using Effects"), 1);
    EXPECT_EQ(Audio().Record()[0].group, AudioGroup::Effects);
    EXPECT_FLOAT_EQ(Audio().Record()[0].volume, 1.0f);
}

TEST_F(AudioTest, AClipAssetOfTheWrongShapeIsReportedLikeAnyAsset) {
    audiotest::WriteText(dir + "/assets/audio/Bad.json",
                         R"({ "type": "AudioClip", "file": 7, "group": "Loud", "volume": 0.5 })");
    // Loading still returns a clip: the number given as file and the unknown group are reported,
    // while the valid volume of 0.5 is kept.
    auto clip = platform::DataAssets::Load<AudioClip>("audio/Bad.json");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->volume, 0.5f);
    // Only the start of the line is compared, which leaves the wording of the reason open.
    EXPECT_EQ(log.CountPrefix("audio/Bad.json: file"), 1);
    EXPECT_EQ(log.CountPrefix("audio/Bad.json: group"), 1);
    // No file: silent, and said so.
    EXPECT_EQ(Audio().Play(clip), 0);
    EXPECT_EQ(log.Count("audio/Bad.json: no file; the clip stays silent"), 1);
}

TEST_F(AudioTest, MusicCrossFadesToANewClipAndKeepsTheSameOne) {
    audiotest::WriteWav(dir + "/assets/audio/Loop.wav", {1, 44100, 16, 1, 1.0, 0.3f, false});
    auto calm = Clip("audio/Loop.wav");
    calm->group = AudioGroup::Music;
    calm->volume = 0.5f;
    // Same file, different clip object. The service must tell music apart by clip, or the change
    // to this one would pass for a repeat.
    auto tense = Clip("audio/Loop.wav");
    tense->group = AudioGroup::Music;
    Audio().PlayMusic(calm);
    Wait(3.0);  // music loops past the file's length
    // Asking again for the clip that is already playing starts nothing, so the record still holds
    // one entry.
    Audio().PlayMusic(calm);
    EXPECT_EQ(Audio().Music(), calm.get());
    ASSERT_EQ(Audio().Record().size(), 1u);
    EXPECT_EQ(Audio().Record()[0].group, AudioGroup::Music);
    EXPECT_TRUE(Audio().Record()[0].loop);
    // The clip's 0.5 times the music group's 0.48 gives 0.24.
    EXPECT_FLOAT_EQ(Audio().Record()[0].gain, 0.5f * 0.48f);
    Audio().PlayMusic(tense);
    EXPECT_EQ(Audio().Music(), tense.get());
    EXPECT_EQ(Audio().Record().size(), 2u);
    Audio().StopMusic();
    EXPECT_EQ(Audio().Music(), nullptr);
}

TEST_F(AudioTest, AStingDucksTheMusicWhileItSounds) {
    auto sting = Clip();
    // The amount by which the music is turned down while this clip sounds; 0 leaves it alone.
    sting->duckMusic = 0.7f;
    EXPECT_FLOAT_EQ(Audio().MusicDuck(), 0.0f);
    Audio().Play(sting);
    // At 0.25 s the tone is half over and the duck has its full depth. The next 18 frames reach
    // 0.55 s, by which time it must be fully gone.
    Wait(0.25);
    EXPECT_FLOAT_EQ(Audio().MusicDuck(), 0.7f);
    Wait(0.3);
    EXPECT_FLOAT_EQ(Audio().MusicDuck(), 0.0f);
}

// This program links no sound device (headless tests never link SDL): asking for the device
// then logs one warning and the service records on, silent. The SDL device's own refusals
// (the "dummy" driver) are in AudioDeviceTest.
TEST_F(AudioTest, WithoutAUsableDeviceOneLineIsLoggedAndPlayGoesOn) {
    // The output choice is static and outlives the engine. It must be set before the new engine's
    // service is fetched, and is put back before the first check so that a failure cannot leave
    // later tests asking for a device.
    platform::Audio::SetOutput(platform::Audio::Output::Device);
    engine = std::make_unique<platform::Engine>();
    platform::Audio& a = Audio();
    platform::Audio::SetOutput(platform::Audio::Output::Recorder);
    EXPECT_FALSE(a.DeviceOpen());
    EXPECT_EQ(log.CountPrefix("Audio: no usable sound device ("), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_GT(a.Play(Clip()), 0);
    EXPECT_EQ(a.Record().size(), 1u);
}

}  // namespace
