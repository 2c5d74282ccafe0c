/*
 * Decodes effects into 16-bit stereo copies that SDL_mixer plays on its channels, and streams
 * music from up to two decks into the same output. Open starts SDL and the mixer before it
 * installs two callbacks that carry the device's pointer. For every buffer Mix writes the music,
 * the mixer adds the channels, and Limit treats the sum last. Calls from outside change the decks,
 * music gain, ducking and pause flag under _mutex, which Mix holds for a whole buffer.
 */
#include "platform/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr int maxVariants = 48;
constexpr int blockFrames = 1024;
// Ducking moves in and out over this many seconds, so that it never clicks.
constexpr float duckRampSeconds = 0.08f;

std::int16_t Clip16(float v) { return static_cast<std::int16_t>(std::clamp(v, -32768.0f, 32767.0f)); }

// Linear interpolation is enough for short effects that are only nudged in pitch; a clip's
// file is authored at the device rate, so the common case is a plain copy.
void Resample(const std::vector<std::int16_t>& stereoIn, double step, std::vector<std::int16_t>& out) {
    const std::size_t inFrames = stereoIn.size() / 2;
    if (inFrames == 0) {
        out.clear();
        return;
    }
    // `step` is how many input frames one output frame advances: 1000 frames at step 2 become 500
    // and sound an octave higher. The floor of 1 keeps a very short clip from vanishing at a large
    // step.
    const std::size_t outFrames = std::max<std::size_t>(1, static_cast<std::size_t>(inFrames / step));
    out.resize(outFrames * 2);
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double pos = i * step;
        const std::size_t a = std::min(inFrames - 1, static_cast<std::size_t>(pos));
        const std::size_t b = std::min(inFrames - 1, a + 1);
        const float t = static_cast<float>(pos - a);
        for (int c = 0; c < 2; ++c)
            out[i * 2 + c] = Clip16(stereoIn[a * 2 + c] + (stereoIn[b * 2 + c] - stereoIn[a * 2 + c]) * t);
    }
}

}  // namespace

namespace {
// Mix_FreeChunk halts channels still playing the chunk and frees only its header, since the
// samples belong to the variant's vector.
void FreeChunk(void* chunk) { Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk)); }

// Linking this library makes it the device Audio opens.
const bool registered = (AudioDevice::SetOpener(&SdlAudioDevice::Open), true);
}  // namespace

std::unique_ptr<AudioDevice> SdlAudioDevice::Open(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("SDL audio did not start: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver != nullptr && std::strcmp(driver, "dummy") == 0) {
        why = "the audio driver is \"dummy\"";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // No format changes allowed: SDL converts for the card, and our buffers stay 16-bit stereo.
    if (Mix_OpenAudioDevice(rate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        why = std::string("no sound device could be opened: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The object keeps its heap address when the pointer is returned, which the raw pointers given
    // to the hooks below rely on.
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    device->_driver = driver != nullptr ? driver : "?";
    Mix_AllocateChannels(channels);
    Mix_HookMusic(&SdlAudioDevice::MixMusic, device.get());
    Mix_SetPostMix(&SdlAudioDevice::Limit, device.get());
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    // Both hooks go first so that the audio thread stops entering this object before its decks,
    // mutex and limiter are destroyed.
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::Load(const std::string& path, Sound& sound, std::string& error) {
    std::vector<std::int16_t> samples;
    AudioFormat format;
    if (!AudioFile::ReadAll(path, samples, format, error)) return false;
    std::vector<std::int16_t> stereo;
    if (format.channels == 1) {
        stereo.resize(samples.size() * 2);
        for (std::size_t i = 0; i < samples.size(); ++i) stereo[i * 2] = stereo[i * 2 + 1] = samples[i];
    } else {
        stereo = std::move(samples);
    }
    if (format.sampleRate == rate)
        sound.base = std::move(stereo);
    else
        Resample(stereo, static_cast<double>(format.sampleRate) / rate, sound.base);
    return true;
}

// Finds or builds the copy for a pitch in tenths of a semitone. 120 tenths are an octave, so 120
// gives a step of 2 and -120 a step of 0.5. Once the map is full the nearest key serves: for 3,
// with keys -5 and 10, the distances are 8 and 7, so 10 wins; on a tie the lower key stays.
AudioDevice::Sound::Variant* SdlAudioDevice::VariantFor(Sound& sound, int tenths) {
    auto it = sound.variants.find(tenths);
    if (it != sound.variants.end()) return &it->second;
    if (static_cast<int>(sound.variants.size()) >= maxVariants) {
        auto best = sound.variants.begin();
        for (auto i = sound.variants.begin(); i != sound.variants.end(); ++i)
            if (std::abs(i->first - tenths) < std::abs(best->first - tenths)) best = i;
        return &best->second;
    }
    Sound::Variant& v = sound.variants[tenths];
    if (tenths == 0)
        v.samples = sound.base;
    else
        Resample(sound.base, std::pow(2.0, tenths / 120.0), v.samples);
    // The channels mix at the limiter's headroom.
    for (std::int16_t& x : v.samples) x = static_cast<std::int16_t>(std::lround(x * Limiter::HEADROOM));
    // Mix_QuickLoad_RAW keeps a pointer to these samples instead of copying them, so the vector
    // must not be resized or freed while the chunk exists. std::map leaves its elements in place
    // when others are added.
    v.native = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(v.samples.data()),
                                 static_cast<Uint32>(v.samples.size() * sizeof(std::int16_t)));
    sound.release = &FreeChunk;
    return &v;
}

AudioDevice::Playing SdlAudioDevice::Play(Sound& sound, float semitones, float gain, bool loop, float pan) {
    if (sound.base.empty()) return {};
    Sound::Variant* v = VariantFor(sound, static_cast<int>(std::lround(semitones * 10.0f)));
    if (v == nullptr || v->native == nullptr) return {};
    Mix_Chunk* chunk = static_cast<Mix_Chunk*>(v->native);
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return {};
    Volume(channel, gain);
    // A balance, not a power law: the centre stays at full volume on both sides. 255 on both
    // removes the panning a channel's earlier voice may have left.
    const float p = std::clamp(pan, -1.0f, 1.0f);
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p))),
                   static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p))));
    return {channel, chunk};
}

// Channels are reused once a voice ends, so the number alone does not identify a voice. Comparing
// the chunk as well keeps an old handle from changing another clip's playback.
bool SdlAudioDevice::Still(const Playing& playing) {
    return playing.channel >= 0 && Mix_Playing(playing.channel) != 0 &&
           Mix_GetChunk(playing.channel) == playing.native;
}

void SdlAudioDevice::Volume(int channel, float gain) {
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlAudioDevice::SetGain(const Playing& playing, float gain) {
    if (Still(playing)) Volume(playing.channel, gain);
}

void SdlAudioDevice::Halt(const Playing& playing) {
    if (Still(playing)) Mix_HaltChannel(playing.channel);
}

bool SdlAudioDevice::StartMusic(const std::string& path, float volume, float fadeSeconds,
                                std::string& error) {
    // Opening reads the file's header (and, for Vorbis, its setup): done before taking the lock.
    auto deck = std::make_unique<Deck>();
    if (!deck->file.Open(path)) {
        error = deck->file.Error();
        return false;
    }
    deck->block.resize(static_cast<std::size_t>(blockFrames) * deck->file.Format().channels);
    deck->step = static_cast<double>(deck->file.Format().sampleRate) / rate;
    deck->frac = 1.0;  // the first frame is read on the first mix
    deck->live = true;
    deck->volume = std::clamp(volume, 0.0f, 1.0f);
    const float fadeFrames = std::max(1.0f, fadeSeconds * rate);
    deck->fade = fadeSeconds > 0.0f ? 0.0f : 1.0f;
    deck->fadeStep = 1.0f / fadeFrames;
    // Declared outside the locked block so that the dropped deck, with its file and buffer, is
    // destroyed after the mutex is released and the audio thread does not wait for it.
    std::unique_ptr<Deck> old;
    {
        std::lock_guard lock(_mutex);
        if (_decks[0] && _decks[0]->live) {
            // The fade-out starts from the current fade: a deck only half faded in reaches silence
            // in half the time.
            _decks[0]->fadeStep = -1.0f / fadeFrames;
            if (fadeSeconds <= 0.0f) _decks[0]->live = false;
        }
        // Slot 0 is the newest deck and slot 1 the one before. Another start drops whatever is in
        // slot 1, even if it is still fading out.
        old = std::move(_decks[1]);
        _decks[1] = std::move(_decks[0]);
        _decks[0] = std::move(deck);
    }
    return true;
}

void SdlAudioDevice::StopMusic(float fadeSeconds) {
    std::lock_guard lock(_mutex);
    for (auto& d : _decks) {
        if (!d || !d->live) continue;
        d->fadeStep = -1.0f / std::max(1.0f, fadeSeconds * rate);
        if (fadeSeconds <= 0.0f) d->live = false;
    }
}

void SdlAudioDevice::SetMusicGain(float gain) {
    std::lock_guard lock(_mutex);
    _musicGain = std::clamp(gain, 0.0f, 1.0f);
}

void SdlAudioDevice::Duck(float amount, float seconds) {
    std::lock_guard lock(_mutex);
    // Overlapping ducks keep the deeper amount and the longer time: 0.8 for one second followed at
    // once by 0.3 for two holds 0.8 for two seconds. With no duck running, the old target does not
    // count.
    _duckTarget = std::max(_duckFramesLeft > 0 ? _duckTarget : 0.0f, std::clamp(amount, 0.0f, 1.0f));
    _duckFramesLeft = std::max<std::int64_t>(_duckFramesLeft, static_cast<std::int64_t>(seconds * rate));
}

void SdlAudioDevice::SetPaused(bool paused) {
    {
        // The flag silences the music, because Mix_Pause reaches only the effect channels. The
        // mutex is released before that call: Mix_Pause takes SDL's audio lock, which the audio
        // thread already holds when Mix waits for _mutex, so holding both here could deadlock.
        std::lock_guard lock(_mutex);
        _paused = paused;
    }
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

// SDL's audio thread: the stream holds silence, the effect channels are mixed after us, and
// the limiter takes the sum last.
void SdlAudioDevice::Limit(void* self, std::uint8_t* stream, int len) {
    static_cast<SdlAudioDevice*>(self)->_limiter.Process(reinterpret_cast<std::int16_t*>(stream), len / 4);
}

void SdlAudioDevice::MixMusic(void* self, std::uint8_t* stream, int len) {
    static_cast<SdlAudioDevice*>(self)->Mix(reinterpret_cast<std::int16_t*>(stream), len / 4);
}

bool SdlAudioDevice::NextFrame(Deck& deck) {
    const int channels = deck.file.Format().channels;
    // A new deck has both counters at 0, so its first call reads a block.
    if (deck.blockPos >= deck.blockFrames) {
        deck.blockFrames = deck.file.Read(deck.block.data(), blockFrames);
        // Music loops: at the end the file starts again; a file that gives nothing after a
        // rewind is over.
        if (deck.blockFrames <= 0 && deck.file.Rewind())
            deck.blockFrames = deck.file.Read(deck.block.data(), blockFrames);
        deck.blockPos = 0;
        if (deck.blockFrames <= 0) return false;
    }
    const std::int16_t* f = deck.block.data() + static_cast<std::size_t>(deck.blockPos) * channels;
    deck.prev[0] = deck.next[0];
    deck.prev[1] = deck.next[1];
    deck.next[0] = f[0];
    deck.next[1] = channels > 1 ? f[1] : f[0];
    ++deck.blockPos;
    return true;
}

void SdlAudioDevice::Mix(std::int16_t* out, int frames) {
    std::lock_guard lock(_mutex);
    // Nothing advances while paused, neither decks, fades nor the duck countdown, so all resume
    // where they stood.
    if (_paused) return;
    const float duckStep = 1.0f / (duckRampSeconds * rate);
    for (int i = 0; i < frames; ++i) {
        float left = 0.0f;
        float right = 0.0f;
        for (auto& d : _decks) {
            if (!d || !d->live) continue;
            Deck& deck = *d;
            // Each whole unit of frac takes one source frame. At step 0.5 a frame is read on every
            // other pass, with the midpoint played between; at step 2 two are read per pass.
            while (deck.frac >= 1.0) {
                if (!NextFrame(deck)) {
                    deck.live = false;
                    break;
                }
                deck.frac -= 1.0;
            }
            if (!deck.live) continue;
            const float t = static_cast<float>(deck.frac);
            left += (deck.prev[0] + (deck.next[0] - deck.prev[0]) * t) * deck.fade * deck.volume;
            right += (deck.prev[1] + (deck.next[1] - deck.prev[1]) * t) * deck.fade * deck.volume;
            deck.frac += deck.step;
            deck.fade = std::clamp(deck.fade + deck.fadeStep, 0.0f, 1.0f);
            if (deck.fade <= 0.0f && deck.fadeStep < 0.0f) deck.live = false;
        }
        // When the countdown ends only the target drops; _duck then walks back by duckStep, 1/3528
        // per frame at 44100 Hz, so a full duck takes 0.08 seconds to clear.
        if (_duckFramesLeft > 0 && --_duckFramesLeft == 0) _duckTarget = 0.0f;
        if (_duck < _duckTarget)
            _duck = std::min(_duckTarget, _duck + duckStep);
        else if (_duck > _duckTarget)
            _duck = std::max(_duckTarget, _duck - duckStep);
        const float gain = _musicGain * (1.0f - _duck) * Limiter::HEADROOM;
        out[i * 2] = Clip16(out[i * 2] + left * gain);
        out[i * 2 + 1] = Clip16(out[i * 2 + 1] + right * gain);
    }
}

}  // namespace platform
