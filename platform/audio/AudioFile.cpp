/*
 * Reads sound files through one interface over two sources: an ifstream for WAV and an stb_vorbis
 * handle for Ogg Vorbis. Open looks at the first four bytes, then fills _format and sets _kind, by
 * which Read and Rewind pick their path. For WAV, _framesLeft counts down from the frames in the
 * data chunk and _dataStart marks where Rewind returns to. ReadAll runs the same Open and Read on
 * a local object and gathers the whole file.
 */
#include "platform/audio/AudioFile.h"

// Declarations only: the decoder itself comes compiled in libstb.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {

// Bytes are combined lowest first, as RIFF stores them. The top byte is widened to unsigned before
// its shift, because a value of 128 or more would not fit a signed int.
std::uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

AudioFile::~AudioFile() { Close(); }

// Can be called in any state, also twice in a row. It leaves _error alone, so the reason for a
// failed Open outlives the clean-up.
void AudioFile::Close() {
    if (_vorbis != nullptr) stb_vorbis_close(_vorbis);
    _vorbis = nullptr;
    if (_wav.is_open()) _wav.close();
    _kind = Kind::None;
    _format = {};
    _framesLeft = 0;
}

// Returns false so that callers can write "return Fail(...)". Closing first means a half-opened
// file never counts as open.
bool AudioFile::Fail(std::string why) {
    Close();
    _error = std::move(why);
    return false;
}

bool AudioFile::Open(const std::string& path) {
    Close();
    _error.clear();
    _path = path;
    std::ifstream probe(path, std::ios::binary);
    if (!probe) return Fail("cannot be opened");
    std::array<char, 4> magic{};
    probe.read(magic.data(), 4);
    if (probe.gcount() < 4) return Fail("not a WAV or Ogg Vorbis file");
    probe.close();
    if (std::memcmp(magic.data(), "RIFF", 4) == 0) return OpenWav();
    if (std::memcmp(magic.data(), "OggS", 4) == 0) {
        int err = 0;
        _vorbis = stb_vorbis_open_filename(path.c_str(), &err, nullptr);
        if (_vorbis == nullptr) return Fail("damaged Ogg Vorbis stream (error " + std::to_string(err) + ")");
        const stb_vorbis_info info = stb_vorbis_get_info(_vorbis);
        if (info.channels < 1 || info.channels > 2)
            return Fail(std::to_string(info.channels) + " channels; only mono and stereo play");
        // Set only after the channel check, as IsOpen() reports true from here on.
        _kind = Kind::Vorbis;
        _format.channels = info.channels;
        _format.sampleRate = static_cast<int>(info.sample_rate);
        _format.frames = stb_vorbis_stream_length_in_samples(_vorbis);
        return true;
    }
    return Fail("not a WAV or Ogg Vorbis file");
}

// Walks the RIFF chunks for "fmt " and "data"; other chunks (lists, cues) are skipped.
bool AudioFile::OpenWav() {
    _wav.open(_path, std::ios::binary);
    unsigned char head[12];
    _wav.read(reinterpret_cast<char*>(head), 12);
    if (_wav.gcount() < 12 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return Fail("not a WAV or Ogg Vorbis file");
    bool haveFormat = false;
    int bits = 0;
    int encoding = 0;
    while (true) {
        unsigned char chunk[8];
        _wav.read(reinterpret_cast<char*>(chunk), 8);
        // Running out of chunks ends the search. The text depends on whether a format chunk had
        // been seen by then.
        if (_wav.gcount() < 8)
            return Fail(haveFormat ? "WAV without sample data" : "WAV without a format chunk");
        const std::uint32_t size = U32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return Fail("damaged WAV format chunk");
            unsigned char fmt[16];
            _wav.read(reinterpret_cast<char*>(fmt), 16);
            if (_wav.gcount() < 16) return Fail("damaged WAV format chunk");
            encoding = U16(fmt);
            _format.channels = U16(fmt + 2);
            _format.sampleRate = static_cast<int>(U32(fmt + 4));
            bits = U16(fmt + 14);
            // WAVE_FORMAT_EXTENSIBLE (0xFFFE) carries PCM as well; its sub-format is not read.
            if ((encoding != 1 && encoding != 0xFFFE) || bits != 16)
                return Fail("WAV encoding " + std::to_string(encoding) + " with " + std::to_string(bits) +
                            " bits is not 16-bit PCM");
            if (_format.channels < 1 || _format.channels > 2)
                return Fail(std::to_string(_format.channels) + " channels; only mono and stereo play");
            if (_format.sampleRate < 1000 || _format.sampleRate > 384000)
                return Fail("damaged WAV format chunk");
            haveFormat = true;
            // Skips what is left of the chunk. RIFF pads odd sizes to an even length, so size 18
            // skips 2 bytes and size 19 skips 3 plus 1 of padding.
            _wav.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return Fail("WAV without a format chunk");
            _dataStart = _wav.tellg();
            // Measures the bytes really present after the chunk header, so that a size larger than
            // the file cannot inflate the frame count.
            _wav.seekg(0, std::ios::end);
            const std::int64_t available = static_cast<std::int64_t>(_wav.tellg()) - _dataStart;
            // A writer that streamed the file may leave the size unset (0 or all ones).
            const std::int64_t bytes = std::min<std::int64_t>(size == 0 ? available : size, available);
            // Two bytes per sample and channel: 10 bytes of stereo give 2 frames, and the odd 2
            // bytes are dropped.
            _format.frames = bytes / (2 * _format.channels);
            _wav.seekg(_dataStart);
            _framesLeft = _format.frames;
            _kind = Kind::Wav;
            return true;
        } else {
            _wav.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
        // Catches a failed seek. Skipping beyond the end usually succeeds and shows up as a short
        // read of the next chunk header.
        if (!_wav) return Fail("damaged WAV file");
    }
}

int AudioFile::Read(std::int16_t* out, int frames) {
    if (frames <= 0) return 0;
    if (_kind == Kind::Vorbis) {
        // stb_vorbis takes the room in the buffer as a count of shorts but returns frames per
        // channel, which matches what the WAV path returns.
        return stb_vorbis_get_samples_short_interleaved(_vorbis, _format.channels, out,
                                                        frames * _format.channels);
    }
    if (_kind != Kind::Wav) return 0;
    // Stopping at _framesLeft keeps chunks that follow the sample data from being read as sound.
    const int want = static_cast<int>(std::min<std::int64_t>(frames, _framesLeft));
    if (want <= 0) return 0;
    _wav.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(want) * 2 * _format.channels);
    const int got = static_cast<int>(_wav.gcount() / (2 * _format.channels));
    _framesLeft -= got;
    if (got < want) _framesLeft = 0;  // truncated: the end comes early
    // WAV samples are little-endian, as is every machine we build for.
    return got;
}

bool AudioFile::Rewind() {
    if (_kind == Kind::Vorbis) return stb_vorbis_seek_start(_vorbis) != 0;
    if (_kind != Kind::Wav) return false;
    // A read that ran into the end of the file leaves the stream failed, and seekg does nothing
    // until that state is cleared.
    _wav.clear();
    _wav.seekg(_dataStart);
    _framesLeft = _format.frames;
    return static_cast<bool>(_wav);
}

bool AudioFile::ReadAll(const std::string& path, std::vector<std::int16_t>& samples, AudioFormat& format,
                        std::string& error) {
    AudioFile file;
    if (!file.Open(path)) {
        error = file.Error();
        return false;
    }
    format = file.Format();
    // Sized from the frame count found by Open; the loop below may fill less of it.
    samples.assign(static_cast<std::size_t>(format.frames) * format.channels, 0);
    std::int64_t done = 0;
    while (done < format.frames) {
        // Reads in blocks of at most 4096 frames: 10000 frames take reads of 4096, 4096 and 1808.
        const int want = static_cast<int>(std::min<std::int64_t>(4096, format.frames - done));
        const int got = file.Read(samples.data() + done * format.channels, want);
        if (got <= 0) break;
        done += got;
    }
    if (done == 0) {
        error = "no sound in the file";
        return false;
    }
    // Cuts off the zeroed tail when decoding ended early, and the frame count follows, so
    // Seconds() matches the samples delivered.
    samples.resize(static_cast<std::size_t>(done) * format.channels);
    format.frames = done;
    return true;
}

}  // namespace platform
