/*
 * Writes WAV files and plain text to a given path, so that a test can make the sound or asset it
 * needs. WriteWav puts down the RIFF header, the format chunk, an optional extra chunk and the
 * samples, with Put16 and Put32 fixing the byte order whatever the host's is.
 */
#pragma once
// Small sound files for the audio tests, written where the test wants them.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace audiotest {

struct WavSpec {
    int channels = 1;
    int rate = 44100;
    int bits = 16;
    int encoding = 1;  // PCM
    double seconds = 0.5;
    float amplitude = 0.5f;
    bool listChunkFirst = false;  // an extra chunk between "fmt " and "data"
};

// Lowest byte first, as RIFF requires: 16 is written as 10 00 00 00 in hex.
inline void Put32(std::ofstream& o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void Put16(std::ofstream& o, std::uint16_t v) {
    o.put(static_cast<char>(v & 0xFF));
    o.put(static_cast<char>(v >> 8));
}

// A 440 Hz tone.
inline void WriteWav(const std::string& path, const WavSpec& s = {}) {
    const std::uint32_t frames = static_cast<std::uint32_t>(s.seconds * s.rate);
    const std::uint32_t bytesPerSample = static_cast<std::uint32_t>(s.bits / 8);
    const std::uint32_t dataBytes = frames * s.channels * bytesPerSample;
    // The explicit length is needed because a string built from the literal alone would stop at
    // the first NUL.
    const std::string list("LIST\x04\0\0\0INFO", 12);  // the NULs belong to the chunk size
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    // The size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36. The default tone has 44100 data bytes, so 44136 is written.
    Put32(o, 36 + dataBytes + (s.listChunkFirst ? 12 : 0));
    o.write("WAVEfmt ", 8);
    Put32(o, 16);
    Put16(o, static_cast<std::uint16_t>(s.encoding));
    Put16(o, static_cast<std::uint16_t>(s.channels));
    Put32(o, static_cast<std::uint32_t>(s.rate));
    Put32(o, s.rate * s.channels * bytesPerSample);
    Put16(o, static_cast<std::uint16_t>(s.channels * bytesPerSample));
    Put16(o, static_cast<std::uint16_t>(s.bits));
    if (s.listChunkFirst) o.write(list.data(), 12);
    o.write("data", 4);
    Put32(o, dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double v = s.amplitude * std::sin(2.0 * 3.14159265358979 * 440.0 * i / s.rate);
        for (int c = 0; c < s.channels; ++c) {
            // 16-bit samples are signed around 0; 8-bit ones are unsigned around 128.
            if (bytesPerSample == 2)
                Put16(o, static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767)));
            else
                o.put(static_cast<char>(128 + v * 127));
        }
    }
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace audiotest
