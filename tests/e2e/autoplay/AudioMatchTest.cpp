// What the shipped game sounds like in a headless match played by the bot: which clips play
// on which events, in which group, at which volume, read from the engine's audio record.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "AutoplayLaunch.h"
#include "platform/audio/Audio.h"

using platform::AudioGroup;
using platform::AudioPlay;

namespace {

class AudioMatch : public AutoplayLaunch {
protected:
    AudioMatch() : AutoplayLaunch("e2e-audio") {}

    // One launch of the game, as `grower --headless --autoplay` runs it.
    std::vector<LevelResult> Play(AutoplaySettings settings, std::uint64_t seed) {
        return Launch(settings, seed, 1.0f / 60.0f,
                      [this](platform::Engine& engine) {
                          platform::Audio& audio = engine.Service<platform::Audio>();
                          record = audio.Record();
                          deviceOpen = audio.DeviceOpen();
                      })
            .results;
    }

    std::vector<AudioPlay> Of(const std::string& clip) const {
        std::vector<AudioPlay> out;
        for (const AudioPlay& p : record)
            if (p.clip->assetPath == clip) out.push_back(p);
        return out;
    }
    static float Semitones(const AudioPlay& p) { return 12.0f * std::log2(p.pitch); }

    std::vector<AudioPlay> record;
    bool deviceOpen = true;
    platform::LogCapture log;
};

// A won level and the next one: every event has its clip in the Effects group, the calm
// music plays on across the reload, and every gain is the clip's volume at the default
// volumes (master 80 %, effects 100 %, music 60 %).
TEST_F(AudioMatch, AWonLevelIsHeardEventByEvent) {
    AutoplaySettings settings;
    settings.levels = 2;
    const std::vector<LevelResult> results = Play(settings, 5);
    ASSERT_EQ(results.size(), 2u);
    ASSERT_TRUE(results[0].won);
    EXPECT_FALSE(deviceOpen);
    EXPECT_EQ(log.CountPrefix("Sound file "), 0);

    for (const AudioPlay& p : record) {
        const float groupGain = p.group == AudioGroup::Music ? 0.48f : 0.8f;
        EXPECT_NEAR(p.gain, p.volume * groupGain, 1e-5f) << p.clip->assetPath;
    }
    const std::vector<AudioPlay> splash = Of("audio/Splash.json");
    ASSERT_EQ(splash.size(), 1u);
    EXPECT_LT(splash[0].time, 0.1);

    // Every shot of the gun is heard, each at its own pitch within the clip's jitter.
    const std::vector<AudioPlay> shots = Of("audio/Shot.json");
    EXPECT_EQ(static_cast<std::int64_t>(shots.size()), results[0].shots + results[1].shots);
    float lowest = 99.0f;
    float highest = -99.0f;
    for (const AudioPlay& p : shots) {
        EXPECT_EQ(p.group, AudioGroup::Effects);
        lowest = std::min(lowest, Semitones(p));
        highest = std::max(highest, Semitones(p));
    }
    EXPECT_GE(lowest, -0.6f - 1e-4f);
    EXPECT_LE(highest, 0.6f + 1e-4f);
    EXPECT_GT(highest - lowest, 0.5f);

    // Hits: at most one per contact, rising as the growers swell (up to 7 semitones).
    const std::vector<AudioPlay> hits = Of("audio/Hit.json");
    ASSERT_FALSE(hits.empty());
    EXPECT_LE(static_cast<std::int64_t>(hits.size()), results[0].hits + results[1].hits);
    float highestHit = 0.0f;
    for (const AudioPlay& p : hits) highestHit = std::max(highestHit, Semitones(p));
    EXPECT_GT(highestHit, 5.0f);

    // Growers bursting; the pitch by kind is GameAudio's own test.
    EXPECT_FALSE(Of("audio/Burst.json").empty());
    EXPECT_EQ(Of("audio/Won.json").size(), 2u - (results[1].won ? 0u : 1u));
    EXPECT_EQ(Of("audio/Lost.json").size(), results[1].won ? 0u : 1u);
    // The level's start and its waves (level 1 has three).
    EXPECT_GE(Of("audio/WaveStart.json").size(), 4u);
    // The continue button of the win view.
    EXPECT_EQ(Of("audio/Click.json").size(), 1u);

    // Levels 1 and 2 share the calm loop: it starts once and plays on over the reload.
    const std::vector<AudioPlay> music = Of("audio/MusicCalm.json");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].group, AudioGroup::Music);
    EXPECT_TRUE(music[0].loop);
    // The won sting ducks the music.
    const std::vector<AudioPlay> won = Of("audio/Won.json");
    ASSERT_FALSE(won.empty());
    EXPECT_FLOAT_EQ(won[0].clip->duckMusic, 0.7f);
}

// A player who never aims: the growers' attacks are heard, the warning sounds once as the
// health falls low, and the level ends on the lost sting.
TEST_F(AudioMatch, ALostLevelIsHeardThroughItsHurts) {
    AutoplaySettings settings;
    settings.aim = false;
    const std::vector<LevelResult> results = Play(settings, 5);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_FALSE(results[0].won);
    const std::vector<AudioPlay> hurts = Of("audio/Hurt.json");
    ASSERT_FALSE(hurts.empty());
    for (const AudioPlay& p : hurts) EXPECT_EQ(p.group, AudioGroup::Effects);
    EXPECT_EQ(Of("audio/LowHealth.json").size(), 1u);
    const std::vector<AudioPlay> lost = Of("audio/Lost.json");
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_GE(lost[0].time, hurts.back().time);
    EXPECT_TRUE(Of("audio/Won.json").empty());
}

}  // namespace
