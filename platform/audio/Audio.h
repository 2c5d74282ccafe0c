#pragma once
// The engine's sound: one service per engine (Engine::Service<Audio>(), or Audio::Current())
// that plays AudioClips as effect voices and music, with the mixer groups Master, Effects and
// Music at 0..100 % each.
//
// Output. Audio::SetOutput chooses, before the engine's first use of audio, where sound goes:
// `Recorder` (the default: headless runs and tests) opens no device and does no work per
// frame; `Device` plays through SDL's audio device with SDL2_mixer. When no usable device
// exists (no sound card, SDL_AUDIODRIVER=dummy) one warning is logged
// ("Audio: no usable sound device (<reason>); playing silently") and the service carries on
// as a recorder. In both outputs every play is recorded (Record()) with its clip, group,
// volume, gain and game time, so tests can assert on what was heard.
//
// Effects. Play() starts a voice of a clip. The clip's `cooldown` (game time since its last
// play) and `maxVoices` (voices of that clip still sounding) drop plays that come too soon or
// too many; a dropped play returns 0 and is not recorded. A voice sounds for the file's
// length divided by its pitch, or until Stop() for a looping voice. Pitch is the asked
// semitones plus a random offset within the clip's `pitchJitter` (from the service's own
// random sequence, seeded the same every run, so the game's random numbers are untouched).
//
// Music. PlayMusic() cross-fades from the music playing to the new clip over `fadeSeconds`;
// asking for the clip already playing changes nothing, so a scene reload with the same
// music plays on. Music loops until another music or StopMusic(). A clip with `duckMusic`
// lowers the music by that fraction while it sounds (musicDuck()).
//
// Volumes are player settings kept in the preference store as whole percents under
// "MasterVolume" (default 80), "EffectsVolume" (100) and "MusicVolume" (60), read when the
// service is made. SetVolume applies at once to what is sounding and saves the store.
//
// Bad input. A clip whose file is missing or cannot be decoded logs one error naming the
// file ("Sound file <path> cannot be played: <reason>") and stays silent; a clip with values
// out of range logs one warning per value (AudioClip::Sanitise) and plays clamped. Nothing
// here throws.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioGroup.h"
#include "platform/core/Engine.h"

namespace platform {

// One play as it was asked and heard.
struct AudioPlay {
    std::shared_ptr<const AudioClip> clip;
    AudioGroup group = AudioGroup::Effects;
    // Clip volume times the caller's volume (0..1), before the mixer groups.
    float volume = 0.0f;
    // What reaches the speakers: volume times the group's and the master volume.
    float gain = 0.0f;
    // Playback rate: 1 plays as authored, 2 an octave up.
    float pitch = 1.0f;
    // Game time of the play.
    double time = 0.0;
    bool loop = false;
    float pan = 0.0f;
};

struct PlayOptions {
    float volume = 1.0f;
    float semitones = 0.0f;
    bool loop = false;
    // -1 (left only) .. 0 (both sides) .. 1 (right only).
    float pan = 0.0f;
};

class Audio final : public EngineService {
public:
    enum class Output { Recorder, Device };
    static constexpr const char* masterVolumeKey = "MasterVolume";
    static constexpr const char* effectsVolumeKey = "EffectsVolume";
    static constexpr const char* musicVolumeKey = "MusicVolume";
    static constexpr int defaultMasterVolume = 80;
    static constexpr int defaultEffectsVolume = 100;
    static constexpr int defaultMusicVolume = 60;
    // Voices that may sound at once over all clips (the mixer's channels).
    static constexpr int voices = AudioDevice::channels;
    // Plays kept in the record; later ones are counted in droppedRecords().
    static constexpr std::size_t recordLimit = 100000;

    // Where services made from now on send their sound.
    static void SetOutput(Output output);
    static Output CurrentOutput();

    explicit Audio(Engine& engine);
    ~Audio() override;
    static Audio& Current();

    // A voice id (> 0), or 0 when the play was dropped (cooldown, voice limit, silent clip).
    int Play(const std::shared_ptr<AudioClip>& clip, const PlayOptions& options = {});
    void Stop(int voice);
    bool IsSounding(int voice) const;
    // Voices of this clip sounding now.
    int VoicesOf(const AudioClip& clip) const;

    void PlayMusic(const std::shared_ptr<AudioClip>& clip, float fadeSeconds = 1.5f);
    void StopMusic(float fadeSeconds = 1.0f);
    // The music playing (or fading in), or nullptr.
    const AudioClip* Music() const { return _music.get(); }
    // How far the music is lowered now (0: not at all).
    float MusicDuck() const;

    // Clamped to 0..100, applied to what sounds, stored and saved.
    void SetVolume(AudioGroup group, int percent);
    int Volume(AudioGroup group) const { return _volumes[static_cast<int>(group)]; }
    // The factor a group's voices are heard at: its volume times the master volume (0..1).
    float GroupGain(AudioGroup group) const;

    // Focus loss: everything sounding holds where it is until resumed.
    void SetPaused(bool paused);
    bool Paused() const { return _paused; }

    // Whether sound reaches a device (false for the recorder and without a usable device).
    bool DeviceOpen() const { return _device != nullptr; }

    const std::vector<AudioPlay>& Record() const { return _record; }
    std::size_t DroppedRecords() const { return _droppedRecords; }
    void ClearRecord();

private:
    struct ClipState {
        std::shared_ptr<AudioClip> clip;  // kept alive while the service knows it
        bool failed = false;
        double seconds = 0.0;
        double lastPlay = -std::numeric_limits<double>::infinity();
        AudioDevice::Sound sound;
    };
    struct Voice {
        int id = 0;
        const ClipState* clip = nullptr;
        double end = 0.0;
        AudioDevice::Playing playing;
        float volume = 0.0f;
    };
    ClipState* StateOf(const std::shared_ptr<AudioClip>& clip);
    bool Prepare(ClipState& state);
    bool LoadSound(ClipState& state);
    std::string PathOf(const AudioClip& clip) const;
    void Remember(const AudioPlay& play);
    void ApplyGains();
    double Now() const;

    static inline Output _output = Output::Recorder;
    std::unique_ptr<AudioDevice> _device;
    std::unordered_map<const AudioClip*, std::unique_ptr<ClipState>> _clips;
    std::array<Voice, voices> _voices{};
    int _nextVoice = 0;
    std::array<int, 3> _volumes{defaultMasterVolume, defaultEffectsVolume, defaultMusicVolume};
    std::shared_ptr<AudioClip> _music;
    double _duckUntil = 0.0;
    float _duckAmount = 0.0f;
    bool _paused = false;
    std::mt19937 _random{0x5eed};
    std::vector<AudioPlay> _record;
    std::size_t _droppedRecords = 0;
};

}  // namespace platform
