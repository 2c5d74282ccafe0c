#pragma once
// Reads sound files as 16-bit samples: WAV (uncompressed 16-bit PCM) and Ogg Vorbis (through
// stb_vorbis), mono or stereo, any sample rate. The kind is told by the file's first bytes,
// not its name. Reading streams: Open reads only the header, Read decodes as it goes, so a
// music file of minutes costs a few kilobytes of memory.
//
// Open fails (returns false, the reason in error()) for a missing file ("cannot be opened"),
// an unknown kind ("not a WAV or Ogg Vorbis file"), a WAV that is not 16-bit PCM ("WAV
// encoding N with B bits is not 16-bit PCM"), more than two channels ("N channels; only mono
// and stereo play") and a truncated or damaged header. Damage after the header ends the
// reading early. Nothing here logs; the caller names the file.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct stb_vorbis;

namespace platform {

struct AudioFormat {
    int channels = 0;
    int sampleRate = 0;
    // Sample frames in the file (one sample per channel each).
    std::int64_t frames = 0;
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

class AudioFile {
public:
    AudioFile() = default;
    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return _kind != Kind::None; }
    const AudioFormat& Format() const { return _format; }
    const std::string& Error() const { return _error; }

    // Reads up to `frames` interleaved frames into `out` (frames * channels samples) and
    // returns how many were read: 0 at the end of the file.
    int Read(std::int16_t* out, int frames);
    // Back to the first frame (looping music).
    bool Rewind();

    // The whole file at once (short effects); false with the reason in `error`.
    static bool ReadAll(const std::string& path, std::vector<std::int16_t>& samples, AudioFormat& format,
                        std::string& error);

private:
    enum class Kind { None, Wav, Vorbis };
    bool OpenWav();
    bool Fail(std::string why);

    Kind _kind = Kind::None;
    AudioFormat _format;
    std::string _error;
    std::string _path;
    std::ifstream _wav;
    std::int64_t _dataStart = 0;
    std::int64_t _framesLeft = 0;
    stb_vorbis* _vorbis = nullptr;
};

}  // namespace platform
