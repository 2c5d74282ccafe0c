#pragma once
// The sound card side of Audio, as a face: what the service asks of a device. The SDL2_mixer
// implementation lives in platform/audio/sdl (SdlAudioDevice, target platform_audio_sdl), so
// that headless programs and tests link no SDL; linking that library registers its opener.
//
// Open() asks the registered opener for a device; it fails (nullptr, the reason in `why`)
// when none is registered ("this program was built without a sound device") or the device
// cannot start.
//
// A Sound is a decoded effect (16-bit stereo at RATE) with its pitched copies; the device
// keeps whatever it needs for each copy in `native` and frees it through `release`.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioDevice {
public:
    static constexpr int rate = 44100;
    static constexpr int channels = 32;

    struct Sound {
        Sound() = default;
        Sound(const Sound&) = delete;
        Sound& operator=(const Sound&) = delete;
        ~Sound();
        struct Variant {
            std::vector<std::int16_t> samples;
            void* native = nullptr;
        };
        std::vector<std::int16_t> base;   // stereo, RATE
        std::map<int, Variant> variants;  // by pitch in tenths of a semitone
        void (*release)(void* native) = nullptr;
    };
    // What a play started: the channel (-1 when every channel is busy) and the copy on it.
    // Game time and the card's clock drift apart, so a channel may have finished and been
    // given to another play: SetGain and Halt touch it only while it still plays that copy.
    struct Playing {
        int channel = -1;
        const void* native = nullptr;
    };

    using Opener = std::unique_ptr<AudioDevice> (*)(std::string& why);
    static void SetOpener(Opener opener);
    static std::unique_ptr<AudioDevice> Open(std::string& why);

    virtual ~AudioDevice() = default;

    virtual const std::string& Driver() const = 0;
    virtual bool Load(const std::string& path, Sound& sound, std::string& error) = 0;
    // pan: -1 .. 1.
    virtual Playing Play(Sound& sound, float semitones, float gain, bool loop, float pan) = 0;
    virtual void SetGain(const Playing& playing, float gain) = 0;
    virtual void Halt(const Playing& playing) = 0;
    // Starts streaming `path` in a loop at `volume` (0..1), fading it in over `fadeSeconds`
    // while the current music fades out; false (nothing changes) when the file cannot be
    // opened.
    virtual bool StartMusic(const std::string& path, float volume, float fadeSeconds, std::string& error) = 0;
    virtual void StopMusic(float fadeSeconds) = 0;
    // Group and master volume of the music, 0..1.
    virtual void SetMusicGain(float gain) = 0;
    // Lowers the music by `amount` (0..1) for `seconds`, with short ramps either side.
    virtual void Duck(float amount, float seconds) = 0;
    virtual void SetPaused(bool paused) = 0;
};

}  // namespace platform
