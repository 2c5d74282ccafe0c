#pragma once
// The sound card behind Audio: SDL's audio device with SDL2_mixer mixing the effect voices
// on its channels, and a music hook of our own that streams up to two music files at once
// so that one can fade out while the next fades in. Linking this library registers it as
// the device AudioDevice::Open() opens.
//
// Effects are decoded whole when first played (AudioFile::ReadAll) and converted to the
// device's format (16-bit stereo at 44100 Hz); each pitch a clip is played at becomes a
// resampled copy of its own, kept with the clip (pitches are rounded to 1/10 semitone and at
// most 48 copies are kept per clip, after which the nearest existing copy is used). Music is
// read a block at a time on SDL's audio thread; the hook and the main thread share the
// music decks under one mutex, held only to swap decks and copy numbers.
//
// Every voice and the music are mixed at half level, and the sum goes through a look-ahead
// limiter (platform/audio/Limiter.h) that brings it back to full level: many voices at once
// are turned down smoothly instead of clipping.
//
// Open fails (nullptr, the reason in `why`) when SDL's audio cannot start, the mixer cannot
// open a device, or the driver is SDL's "dummy" one (which plays nothing).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/Limiter.h"

namespace platform {

class SdlAudioDevice final : public AudioDevice {
public:
    static std::unique_ptr<AudioDevice> Open(std::string& why);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    const std::string& Driver() const override { return _driver; }
    bool Load(const std::string& path, Sound& sound, std::string& error) override;
    Playing Play(Sound& sound, float semitones, float gain, bool loop, float pan) override;
    void SetGain(const Playing& playing, float gain) override;
    void Halt(const Playing& playing) override;
    bool StartMusic(const std::string& path, float volume, float fadeSeconds, std::string& error) override;
    void StopMusic(float fadeSeconds) override;
    void SetMusicGain(float gain) override;
    void Duck(float amount, float seconds) override;
    void SetPaused(bool paused) override;

private:
    SdlAudioDevice() = default;
    struct Deck {
        AudioFile file;
        std::vector<std::int16_t> block;  // source frames read ahead
        int blockFrames = 0;
        int blockPos = 0;
        double frac = 0.0;  // position between two source frames
        double step = 1.0;  // source frames per device frame
        float volume = 1.0f;
        float fade = 0.0f;      // current fade gain
        float fadeStep = 0.0f;  // per device frame; negative fades out
        bool live = false;
        std::int16_t prev[2] = {0, 0};
        std::int16_t next[2] = {0, 0};
    };
    static void MixMusic(void* self, std::uint8_t* stream, int len);
    static void Limit(void* self, std::uint8_t* stream, int len);
    void Mix(std::int16_t* out, int frames);
    bool NextFrame(Deck& deck);
    Sound::Variant* VariantFor(Sound& sound, int tenths);
    static bool Still(const Playing& playing);
    static void Volume(int channel, float gain);

    std::string _driver;
    Limiter _limiter{rate};  // SDL's audio thread only
    std::mutex _mutex;       // guards everything below
    std::unique_ptr<Deck> _decks[2];
    float _musicGain = 1.0f;
    float _duck = 0.0f;  // current duck amount
    float _duckTarget = 0.0f;
    std::int64_t _duckFramesLeft = 0;
    bool _paused = false;
};

}  // namespace platform
