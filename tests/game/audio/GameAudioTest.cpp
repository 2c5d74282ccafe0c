/*
 * Calls the static entry points of GameAudio the way gameplay does and checks what the engine's
 * audio service recorded: the clip, its pitch, pan, volume and group. The fixture puts one
 * GameAudio with the shipped clips into a scene, and the entry points find it through its static
 * instance. A play is recorded within the call itself, so frames are run only where a cooldown has
 * to pass or a destroyed object has to go. Pitch is compared in semitones, with a margin for the
 * random jitter of the clips.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/GameAudio.h"
#include "platform/assets/DataAssets.h"
#include "platform/audio/Audio.h"
#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "tests/support/Authoring.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

using platform::AudioPlay;

namespace {

// The shipped clips on a GameAudio authored as the main scene authors it.
class GameAudioTest : public ::testing::Test {
protected:
    // The paths are set before the preferences are reloaded and the asset cache is cleared, so
    // both are read anew from the test's own folder and the shipped assets.
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        platform::Application::SetPersistentDataPath(dir);
        platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
        platform::Prefs::Reload();
        platform::DataAssets::ClearCache();
        gameAudio = &platform::SceneObject::Create("Audio").AddComponent<GameAudio>();
        // The asset path follows from the field name: "_shot" loses its underscore, gets a capital
        // and becomes "audio/Shot.json". A new clip field has to keep to this pattern to be
        // authored here.
        for (const char* field : {"_shot", "_hit", "_burst", "_click"}) {
            std::string clip = std::string(field + 1);
            clip[0] = static_cast<char>(std::toupper(clip[0]));
            testsupport::Author(*gameAudio, field, "audio/" + clip + ".json");
        }
    }

    const std::vector<AudioPlay>& Record() { return engine.Service<platform::Audio>().Record(); }
    // Runs whole frames at 60 per second and drops a remainder: 0.5 s is 30 frames, 0.2 s is 12,
    // and anything under one frame runs none.
    void Wait(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.Tick(1.0f / 60.0f);
    }
    // Turns a pitch ratio into semitones: 1 gives 0, 2 gives 12 and 0.5 gives -12. The ratio has
    // to be above zero.
    static float Semitones(const AudioPlay& p) { return 12.0f * std::log2(p.pitch); }

    // Before the engine: the folder is removed after everything that writes there.
    testsupport::TempDir _folder{"game-audio"};
    std::string dir = _folder.String();
    platform::Engine engine;
    GameAudio* gameAudio = nullptr;
};

TEST_F(GameAudioTest, HitsRiseInPitchAsTheGrowerSwells) {
    for (float swell : {0.0f, 0.5f, 1.0f}) {
        GameAudio::OnGrowerHit(swell, {0, 0, 10});
        // Spaces the hits out, so that none is lost to a cooldown and the three records match the
        // three swells in order.
        Wait(0.5f);
    }
    ASSERT_EQ(Record().size(), 3u);
    // 7 semitones at full swell, each within the clip's own jitter of 0.25.
    EXPECT_NEAR(Semitones(Record()[0]), 0.0f, 0.26f);
    // Half the swell gives half the rise, 0.5 * 7 = 3.5. The margin is the jitter of 0.25 plus a
    // little for rounding.
    EXPECT_NEAR(Semitones(Record()[1]), 3.5f, 0.26f);
    EXPECT_NEAR(Semitones(Record()[2]), 7.0f, 0.26f);
}

struct BurstCase {
    const char* kind;
    float endScale;
    // The expected shift, -8 * log2(endScale / 1.8), rounded to two places.
    float semitones;
};

class BurstsByKind : public GameAudioTest, public ::testing::WithParamInterface<BurstCase> {};

// Larger kinds burst deeper: 8 semitones per doubling of the end scale, around the plain
// grower's 1.8.
TEST_P(BurstsByKind, PlayDeeperTheLargerTheKind) {
    const BurstCase& c = GetParam();
    // The computed shift is checked closely here, before jitter comes in; the recorded play below
    // gets a wider margin.
    EXPECT_NEAR(gameAudio->BurstSemitones(c.endScale), c.semitones, 0.01f);
    GameAudio::OnGrowerBurst(c.endScale, {0, 0, 10});
    ASSERT_EQ(Record().size(), 1u);
    EXPECT_EQ(Record()[0].clip->assetPath, "audio/Burst.json");
    EXPECT_NEAR(Semitones(Record()[0]), c.semitones, 0.31f);
}

// For the runner, log2(1.6 / 1.8) is about -0.17, times -8 gives 1.36 upwards. For the brute,
// log2(2.2 / 1.8) is about 0.29, which gives -2.32. An end scale of 0 has no logarithm and must
// leave the pitch unshifted.
INSTANTIATE_TEST_SUITE_P(Kinds, BurstsByKind,
                         ::testing::Values(BurstCase{"Runner", 1.6f, 1.36f}, BurstCase{"Grower", 1.8f, 0.0f},
                                           BurstCase{"Brute", 2.2f, -2.32f}, BurstCase{"NoSize", 0.0f, 0.0f}),
                         testsupport::CaseName([](const BurstCase& c) { return std::string(c.kind); }));

// A grower on the right of the view is heard on the right, by the authored share of the
// full pan (0.6 by default); far or near, at the same volume.
TEST_F(GameAudioTest, HitsAndBurstsComeFromTheGrowersSide) {
    platform::SceneObject& eye = platform::SceneObject::Create("Main Camera");
    eye.tag = "MainCamera";
    eye.AddComponent<platform::Camera>();
    // Directly to the right of the camera, the full side: 1 * 0.6.
    GameAudio::OnGrowerHit(0.0f, {30, 0, 0});
    // 45 degrees to the left: -3 / sqrt(18) is -0.70711, times 0.6 is about -0.424. The hit just
    // before does not hold this burst back.
    GameAudio::OnGrowerBurst(1.8f, {-3, 0, 3});
    GameAudio::OnGrowerBurst(1.8f, {0, 0, 20});  // inside the burst's cooldown: dropped
    // Twelve frames outlast the cooldown, so the same burst that was dropped above is now played,
    // straight ahead with no pan.
    Wait(0.2f);
    GameAudio::OnGrowerBurst(1.8f, {0, 0, 20});
    ASSERT_EQ(Record().size(), 3u);
    EXPECT_NEAR(Record()[0].pan, 0.6f, 1e-4f);
    EXPECT_NEAR(Record()[1].pan, -0.6f * 0.70711f, 1e-4f);
    EXPECT_NEAR(Record()[2].pan, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Record()[0].volume, Record()[0].clip->volume);
    EXPECT_FLOAT_EQ(Record()[2].volume, Record()[2].clip->volume);
}

TEST_F(GameAudioTest, EveryButtonClicksWhileTheComponentIsEnabled) {
    platform::Button& button = platform::SceneObject::Create("Continue").AddComponent<platform::Button>();
    int calls = 0;
    button.onClick.Join([&] { ++calls; });
    ASSERT_TRUE(button.Click());
    ASSERT_EQ(Record().size(), 1u);
    EXPECT_EQ(Record()[0].clip->assetPath, "audio/Click.json");
    EXPECT_EQ(calls, 1);
    // Lets any click cooldown run out, so that the silence below can only come from the disabled
    // component.
    Wait(0.2f);
    gameAudio->SceneObject().SetActive(false);
    ASSERT_TRUE(button.Click());
    EXPECT_EQ(Record().size(), 1u);
    // The button's own listener still ran: switching the audio off silences the click without
    // blocking it.
    EXPECT_EQ(calls, 2);
}

TEST_F(GameAudioTest, WithoutAnInstanceTheEntryPointsAreSilent) {
    platform::SceneObject::Destroy(&gameAudio->SceneObject());
    // The destruction is carried out by the tick. The fixture's gameAudio pointer must not be used
    // after it.
    engine.Tick(0.1f);
    EXPECT_EQ(GameAudio::Instance(), nullptr);
    GameAudio::OnShot();
    GameAudio::OnGrowerHit(0.5f, {0, 0, 10});
    GameAudio::OnGrowerBurst(2.0f, {0, 0, 10});
    GameAudio::OnWaveStart();
    EXPECT_TRUE(Record().empty());
}

TEST_F(GameAudioTest, AMissingClipAssetIsReportedOnceAndTheGameGoesOn) {
    platform::LogCapture log;
    // Replaces the shipped clip that SetUp authored. The capture above is already open, so the
    // first report is caught.
    testsupport::Author(*gameAudio, "_shot", "audio/NoSuchShot.json");
    // Twenty shots, each 0.1 s apart, ask for the missing asset over and over, yet the log may
    // name it just once.
    for (int i = 0; i < 20; ++i) {
        GameAudio::OnShot();
        Wait(0.1f);
    }
    EXPECT_EQ(log.Count("Data asset not found: audio/NoSuchShot.json"), 1);
    EXPECT_TRUE(Record().empty());
    // Another clip still plays, so the failure stays with the shot.
    GameAudio::OnGrowerHit(0.0f, {0, 0, 10});
    EXPECT_EQ(Record().size(), 1u);
}

TEST_F(GameAudioTest, AShotPlaysTheShotClip) {
    // One call records one play at once, with no frame run in between.
    GameAudio::OnShot();
    ASSERT_EQ(Record().size(), 1u);
    EXPECT_EQ(Record()[0].clip->assetPath, "audio/Shot.json");
    EXPECT_EQ(Record()[0].group, platform::AudioGroup::Effects);
}

}  // namespace
