/*
 * Plays clips as timed voices plus one music track, and decides what is sounding from game time
 * and clip length, without asking the device. StateOf prepares a clip once and caches the result;
 * Play then applies the limits, takes a free slot, works out pitch and gain, starts the device if
 * there is one and records the play. `_device` is null when recording or when opening failed, so
 * it is checked before use, and LoadSound must be called only with a device.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/audio/AudioFile.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"

namespace platform {

namespace {

const char* VolumeKey(AudioGroup group) {
    switch (group) {
        case AudioGroup::Master:
            return Audio::masterVolumeKey;
        case AudioGroup::Effects:
            return Audio::effectsVolumeKey;
        case AudioGroup::Music:
            return Audio::musicVolumeKey;
    }
    return Audio::masterVolumeKey;
}

}  // namespace

void Audio::SetOutput(Output output) { _output = output; }
Audio::Output Audio::CurrentOutput() { return _output; }

Audio& Audio::Current() { return Engine::Current().Service<Audio>(); }

Audio::Audio(Engine&) {
    for (AudioGroup g : {AudioGroup::Master, AudioGroup::Effects, AudioGroup::Music}) {
        const int i = static_cast<int>(g);
        // The array's initial values serve as defaults for missing preferences; the clamp covers
        // stored numbers outside 0..100.
        _volumes[i] = std::clamp(Prefs::GetInt(VolumeKey(g), _volumes[i]), 0, 100);
    }
    _record.reserve(1024);
    if (_output != Output::Device) return;
    std::string why;
    _device = AudioDevice::Open(why);
    if (!_device) {
        Log::Warning("Audio: no usable sound device (" + why + "); playing silently");
        return;
    }
    _device->SetMusicGain(GroupGain(AudioGroup::Music));
    Log::Info("Audio: playing through SDL driver \"" + _device->Driver() + "\" at " +
              std::to_string(AudioDevice::rate) + " Hz");
}

// Chunks go back to the mixer before the device closes.
Audio::~Audio() {
    if (_device) _device->StopMusic(0.0f);
    _clips.clear();
    _device.reset();
}

double Audio::Now() const { return Time::GameTimeAsDouble(); }

std::string Audio::PathOf(const AudioClip& clip) const {
    if (std::filesystem::path(clip.file).is_absolute()) return clip.file;
    return Application::AssetsPath() + "/" + clip.file;
}

// The state is cached even when preparation fails, so a bad clip is reported once and later plays
// return early. It shares ownership of the clip, so the raw pointer used as key cannot come to
// mean another clip. Voices point at the state, which stays in place when the map rehashes.
Audio::ClipState* Audio::StateOf(const std::shared_ptr<AudioClip>& clip) {
    auto it = _clips.find(clip.get());
    if (it != _clips.end()) return it->second.get();
    auto state = std::make_unique<ClipState>();
    state->clip = clip;
    for (const std::string& problem : clip->Sanitise()) Log::Warning(problem);
    state->failed = !Prepare(*state);
    return _clips.emplace(clip.get(), std::move(state)).first->second.get();
}

// Reading the header tells a missing or foreign file from a good one, and the length; that
// is all the recorder and streamed music need. Effects on a device are decoded whole on
// their first play (LoadSound), so a clip used only as music is never held in memory.
bool Audio::Prepare(ClipState& state) {
    const AudioClip& clip = *state.clip;
    if (clip.file.empty()) return false;  // reported by Sanitise
    AudioFile file;
    if (file.Open(PathOf(clip)) && file.Format().frames > 0) {
        state.seconds = file.Format().Seconds();
        return true;
    }
    Log::Error("Sound file " + clip.file +
               " cannot be played: " + (file.IsOpen() ? std::string("no sound in the file") : file.Error()));
    return false;
}

// Replaces the length read from the header with that of the decoded sound. A failure marks the
// clip failed, so decoding is not tried again.
bool Audio::LoadSound(ClipState& state) {
    std::string error;
    if (_device->Load(PathOf(*state.clip), state.sound, error)) {
        state.seconds = static_cast<double>(state.sound.base.size() / 2) / AudioDevice::rate;
        return true;
    }
    Log::Error("Sound file " + state.clip->file + " cannot be played: " + error);
    state.failed = true;
    return false;
}

// With master at 80 and music at 60, Music gives 0.8 * 0.6 = 0.48. Master itself returns early, or
// it would be multiplied in twice.
float Audio::GroupGain(AudioGroup group) const {
    const float master = _volumes[static_cast<int>(AudioGroup::Master)] / 100.0f;
    if (group == AudioGroup::Master) return master;
    return master * (_volumes[static_cast<int>(group)] / 100.0f);
}

int Audio::VoicesOf(const AudioClip& clip) const {
    const double now = Now();
    int n = 0;
    // A voice that has run out keeps its slot and id until the slot is reused, so the end time
    // must be checked as well as the id.
    for (const Voice& v : _voices)
        if (v.id != 0 && v.end > now && v.clip->clip.get() == &clip) ++n;
    return n;
}

bool Audio::IsSounding(int voice) const {
    if (voice == 0) return false;
    for (const Voice& v : _voices)
        if (v.id == voice) return v.end > Now();
    return false;
}

int Audio::Play(const std::shared_ptr<AudioClip>& clip, const PlayOptions& options) {
    if (!clip) return 0;
    ClipState* state = StateOf(clip);
    if (state->failed) return 0;
    const double now = Now();
    // `lastPlay` starts at minus infinity, so a first play always passes. Only a play that started
    // updates it: with a cooldown of 0.5 and a play at 10.0, one at 10.3 is dropped without
    // delaying the one at 10.5.
    if (now - state->lastPlay < clip->cooldown) return 0;
    if (VoicesOf(*clip) >= clip->maxVoices) return 0;
    Voice* slot = nullptr;
    for (Voice& v : _voices)
        if (v.id == 0 || v.end <= now) {
            slot = &v;
            break;
        }
    if (slot == nullptr) return 0;  // every voice of the mixer is busy

    float semitones = options.semitones;
    if (clip->pitchJitter > 0.0f)
        semitones += std::uniform_real_distribution<float>(-clip->pitchJitter, clip->pitchJitter)(_random);
    // Twelve semitones double the rate: +12 gives 2.0, -12 gives 0.5.
    const float pitch = std::pow(2.0f, semitones / 12.0f);
    const float volume = std::clamp(clip->volume * options.volume, 0.0f, 1.0f);
    const float gain = volume * GroupGain(clip->group);
    // std::clamp would let NaN through, so a pan that is not finite is centred instead.
    const float pan = std::isfinite(options.pan) ? std::clamp(options.pan, -1.0f, 1.0f) : 0.0f;
    AudioDevice::Playing playing;
    if (_device) {
        if (state->sound.base.empty() && !LoadSound(*state)) return 0;
        playing = _device->Play(state->sound, semitones, gain, options.loop, pan);
        if (playing.channel < 0) return 0;
    }
    // Computed after LoadSound, which may correct the length. A 3 second file at pitch 2 sounds
    // for 1.5 seconds.
    const double seconds = state->seconds / pitch;
    // Wraps to 1, because 0 means a dropped play and marks a free slot.
    _nextVoice = _nextVoice == std::numeric_limits<int>::max() ? 1 : _nextVoice + 1;
    *slot = Voice{_nextVoice, state, options.loop ? std::numeric_limits<double>::infinity() : now + seconds,
                  playing, volume};
    state->lastPlay = now;
    if (clip->duckMusic > 0.0f) {
        // A sting ducks the music for its own length; overlapping stings keep the deepest.
        const double until = now + (options.loop ? state->seconds : seconds);
        // A duck that has already ended counts as 0, so an old, deeper one does not carry over
        // into this sting.
        _duckAmount = std::max(now < _duckUntil ? _duckAmount : 0.0f, clip->duckMusic);
        _duckUntil = std::max(_duckUntil, until);
        if (_device) _device->Duck(clip->duckMusic, static_cast<float>(until - now));
    }
    Remember(AudioPlay{clip, clip->group, volume, gain, pitch, now, options.loop, pan});
    return _nextVoice;
}

void Audio::Stop(int voice) {
    if (voice == 0) return;
    for (Voice& v : _voices) {
        if (v.id != voice) continue;
        // A voice past its end is only cleared, not halted.
        if (v.end > Now() && _device) _device->Halt(v.playing);
        v = Voice{};
        return;
    }
}

void Audio::PlayMusic(const std::shared_ptr<AudioClip>& clip, float fadeSeconds) {
    if (!clip) {
        StopMusic(fadeSeconds);
        return;
    }
    // Two clip objects loaded from the same asset count as the same music. The empty check keeps
    // clips without an asset path from matching each other.
    if (_music && (_music == clip || (!clip->assetPath.empty() && _music->assetPath == clip->assetPath)))
        return;
    ClipState* state = StateOf(clip);
    if (state->failed) return;
    const float volume = clip->volume;
    if (_device) {
        std::string error;
        if (!_device->StartMusic(PathOf(*clip), volume, std::max(0.0f, fadeSeconds), error)) {
            Log::Error("Sound file " + clip->file + " cannot be played: " + error);
            state->failed = true;
            return;
        }
    }
    // Set only once the start has succeeded, so a clip that fails never becomes the current music.
    _music = clip;
    Remember(
        AudioPlay{clip, AudioGroup::Music, volume, volume * GroupGain(AudioGroup::Music), 1.0f, Now(), true});
}

void Audio::StopMusic(float fadeSeconds) {
    if (!_music) return;
    _music.reset();
    if (_device) _device->StopMusic(std::max(0.0f, fadeSeconds));
}

float Audio::MusicDuck() const { return Now() < _duckUntil ? _duckAmount : 0.0f; }

void Audio::SetVolume(AudioGroup group, int percent) {
    percent = std::clamp(percent, 0, 100);
    _volumes[static_cast<int>(group)] = percent;
    Prefs::SetInt(VolumeKey(group), percent);
    Prefs::Save();  // logs its own failure; the new volume still applies
    ApplyGains();
}

// Starts from the volume stored with each voice, so repeated changes do not accumulate. A voice at
// 0.5 in Effects at 100 goes from 0.4 to 0.2 when master drops from 80 to 40. Gains already
// recorded stay as they were.
void Audio::ApplyGains() {
    if (!_device) return;
    const double now = Now();
    for (const Voice& v : _voices)
        if (v.id != 0 && v.end > now) _device->SetGain(v.playing, v.volume * GroupGain(v.clip->clip->group));
    _device->SetMusicGain(GroupGain(AudioGroup::Music));
}

void Audio::SetPaused(bool paused) {
    // The flag is kept without a device too, and a repeated call does not reach the device.
    if (paused == _paused) return;
    _paused = paused;
    if (_device) _device->SetPaused(paused);
}

void Audio::Remember(const AudioPlay& play) {
    // When full, the record keeps the earliest plays and only counts later ones, until ClearRecord
    // makes room.
    if (_record.size() >= recordLimit) {
        ++_droppedRecords;
        return;
    }
    _record.push_back(play);
}

void Audio::ClearRecord() {
    _record.clear();
    _droppedRecords = 0;
}

}  // namespace platform
