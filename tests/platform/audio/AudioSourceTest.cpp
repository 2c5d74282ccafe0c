/*
 * Checks when an audio source starts and stops its clip, and what volume and pan it asks for. The
 * sources act on the engine's audio service, and the tests read back its record of plays, its
 * voice count and its current music, so nothing has to be listened to. Effects belong to their
 * source's object, whereas music is handed over to the service and can outlast it. The spatial
 * cases place a source around a main camera and compare the recorded numbers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "WavWriter.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/SceneObject.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

using platform::Audio;
using platform::AudioClip;
using platform::AudioGroup;
using platform::AudioSource;
using platform::SceneObject;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    // The data path is set before the preferences are reloaded, so that they are read with this
    // test's own folder in place. Both clips use the same half-second tone and differ in their
    // group, which is what makes one of them music.
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        platform::Application::SetPersistentDataPath(dir);
        platform::Prefs::Reload();
        audiotest::WriteWav(dir + "/tone.wav", {1, 44100, 16, 1, 0.5, 0.5f, false});
        effect = std::make_shared<AudioClip>();
        effect->file = dir + "/tone.wav";
        music = std::make_shared<AudioClip>();
        music->file = dir + "/tone.wav";
        music->group = AudioGroup::Music;
    }

    // A source on an object that is inactive until `Enable`.
    AudioSource& Source(const std::shared_ptr<AudioClip>& clip, bool playOnEnable, bool loop) {
        platform::SceneObject& o = platform::SceneObject::Create("Speaker");
        // The object is switched off before the component is added, so that clip and flags are in
        // place when it is enabled. On an active object, playOnEnable would be set too late to
        // matter.
        o.SetActive(false);
        AudioSource& s = o.AddComponent<AudioSource>();
        s.SetClip(clip);
        s.SetPlayOnEnable(playOnEnable);
        s.SetLoop(loop);
        return s;
    }
    // Inside the fixture this function hides the class of the same name, which is why the type is
    // written with its namespace.
    platform::Audio& Audio() { return engine.Service<platform::Audio>(); }

    testsupport::TempDir _folder{"audio-source"};
    std::string dir = _folder.String();
    platform::Engine engine;
    std::shared_ptr<AudioClip> effect;
    std::shared_ptr<AudioClip> music;
};

TEST_F(AudioSourceTest, PlaysOnEnableOnlyWhenAskedAndOnCall) {
    AudioSource& quiet = Source(effect, false, false);
    quiet.SceneObject().SetActive(true);
    // Enabling a source without the flag leaves no play in the record.
    EXPECT_TRUE(Audio().Record().empty());
    AudioSource& loud = Source(effect, true, false);
    loud.SceneObject().SetActive(true);
    ASSERT_EQ(Audio().Record().size(), 1u);
    EXPECT_TRUE(loud.IsPlaying());
    quiet.Play();
    EXPECT_EQ(Audio().Record().size(), 2u);
    EXPECT_TRUE(quiet.IsPlaying());
}

TEST_F(AudioSourceTest, ALoopStopsWithItsObjectAOneShotPlaysOut) {
    AudioSource& loop = Source(effect, true, true);
    AudioSource& once = Source(effect, true, false);
    loop.SceneObject().SetActive(true);
    once.SceneObject().SetActive(true);
    EXPECT_EQ(Audio().VoicesOf(*effect), 2);
    loop.SceneObject().SetActive(false);
    once.SceneObject().SetActive(false);
    // Of the two voices, the loop's ends when its object is switched off, as nothing else would
    // ever end it. The one-shot keeps sounding until its clip is over.
    EXPECT_EQ(Audio().VoicesOf(*effect), 1);
    EXPECT_FALSE(loop.IsPlaying());
    EXPECT_TRUE(once.IsPlaying());
}

// A music source hands its clip to the service: it outlives the source's object, and the
// next scene's source with the same clip plays on without starting it again.
TEST_F(AudioSourceTest, MusicOutlivesItsSourceAndTheSameMusicPlaysOn) {
    AudioSource& first = Source(music, true, false);
    first.SceneObject().SetActive(true);
    EXPECT_EQ(Audio().Music(), music.get());
    platform::SceneObject::Destroy(&first.SceneObject());
    // The tick lets the destruction take effect before the music is checked again.
    engine.Tick(0.1f);
    EXPECT_EQ(Audio().Music(), music.get());
    AudioSource& second = Source(music, true, false);
    second.SceneObject().SetActive(true);
    // Still one play in the record: the second source found its clip already running and did not
    // start it anew, yet it counts as playing.
    EXPECT_EQ(Audio().Record().size(), 1u);
    EXPECT_TRUE(second.IsPlaying());
    // Any source with the running clip can stop the music, even though another one started it.
    second.Stop();
    EXPECT_EQ(Audio().Music(), nullptr);
}

// One placement and what should be recorded for it. When heard is false no play is expected, so
// volume and pan are not compared.
struct SpatialCase {
    const char* name;
    platform::Vector3 position;  // the camera at the origin, looking along +Z, then turned
    float cameraYaw;
    bool heard;
    float volume;
    float pan;
};

class SpatialSources : public AudioSourceTest, public ::testing::WithParamInterface<SpatialCase> {};

// Placed by the main camera when it starts: panned to its side, quieter past the minimum
// distance (5), not played past the maximum (60).
TEST_P(SpatialSources, ArePannedAndAttenuatedByTheMainCamera) {
    const SpatialCase& c = GetParam();
    platform::SceneObject& eye = platform::SceneObject::Create("Main Camera");
    // The camera is found as the main one by this tag, so it has to be set before the source
    // plays.
    eye.tag = "MainCamera";
    eye.Transform().SetEulerAngles({0.0f, c.cameraYaw, 0.0f});
    eye.AddComponent<platform::Camera>();
    AudioSource& s = Source(effect, false, false);
    s.SetSpatial(true);
    // The place must be set before Play, since volume and pan are worked out when the sound
    // starts.
    s.SceneObject().Transform().SetPosition(c.position);
    s.SceneObject().SetActive(true);
    s.Play();
    if (!c.heard) {
        EXPECT_TRUE(Audio().Record().empty());
        return;
    }
    ASSERT_EQ(Audio().Record().size(), 1u);
    EXPECT_NEAR(Audio().Record()[0].volume, c.volume, 1e-4f);
    EXPECT_NEAR(Audio().Record()[0].pan, c.pan, 1e-4f);
}

// Past the minimum distance the volume is 5 divided by the distance: 5 / 10 = 0.5 and 5 / 20 =
// 0.25. LeftFront is about 4.24 away, within the minimum, so it stays at 1. Its pan is the
// sideways share of the direction, -3 / 4.24 = -0.70711. TooFar lies just one unit beyond the
// maximum of 60.
INSTANTIATE_TEST_SUITE_P(Places, SpatialSources,
                         ::testing::Values(SpatialCase{"AheadNear", {0, 0, 4}, 0.0f, true, 1.0f, 0.0f},
                                           SpatialCase{"RightAtTen", {10, 0, 0}, 0.0f, true, 0.5f, 1.0f},
                                           SpatialCase{"LeftFront", {-3, 0, 3}, 0.0f, true, 1.0f, -0.70711f},
                                           // Turned to face +X, a sound there is straight ahead.
                                           SpatialCase{
                                               "TurnedTowardsIt", {20, 0, 0}, 90.0f, true, 0.25f, 0.0f},
                                           SpatialCase{"TooFar", {0, 0, 61}, 0.0f, false, 0.0f, 0.0f}),
                         testsupport::CaseName());

// With no listener there is nothing to measure from, and the source falls back to a plain play.
// Were the origin used instead, the distance of 40 would give a volume of 5 / 40 = 0.125 and a pan
// to one side.
TEST_F(AudioSourceTest, WithoutACameraASpatialSourcePlaysCentredAtFullVolume) {
    AudioSource& s = Source(effect, false, false);
    s.SetSpatial(true);
    s.SceneObject().Transform().SetPosition({40, 0, 0});
    s.SceneObject().SetActive(true);
    s.Play();
    ASSERT_EQ(Audio().Record().size(), 1u);
    EXPECT_FLOAT_EQ(Audio().Record()[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(Audio().Record()[0].pan, 0.0f);
}

}  // namespace
