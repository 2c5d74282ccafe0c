/*
 * Checks the audio file reader against WAV files written on the spot, against damaged or
 * unsupported files, and against a shipped Ogg Vorbis loop. The WAV cases compare format, length
 * and loudness with the specification the file was written from. The failure cases check the
 * stated reason and that a reader which did not open yields nothing. The last test reads a stream
 * block by block to its end and rewinds it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WavWriter.h"
#include "platform/audio/AudioFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

using platform::AudioFile;
using platform::AudioFormat;

namespace {

class AudioFileTest : public ::testing::Test {
protected:
    // Must stay declared before dir, which is initialised from it, since members are built in
    // order of declaration.
    testsupport::TempDir _folder{"audio-file"};
    std::string dir = _folder.String();
};

// frames is the rate times the length in the spec: 44100 * 0.25 = 11025, and 22050 * 0.5 gives the
// same. A frame holds one sample for each channel.
struct GoodWav {
    const char* name;
    audiotest::WavSpec spec;
    int frames;
};

class GoodWavFiles : public AudioFileTest, public ::testing::WithParamInterface<GoodWav> {};

TEST_P(GoodWavFiles, ReadWithTheirFormatAndEverySample) {
    const GoodWav& c = GetParam();
    const std::string path = dir + "/a.wav";
    audiotest::WriteWav(path, c.spec);
    std::vector<std::int16_t> samples;
    AudioFormat format;
    std::string error;
    ASSERT_TRUE(AudioFile::ReadAll(path, samples, format, error)) << error;
    EXPECT_EQ(format.channels, c.spec.channels);
    EXPECT_EQ(format.sampleRate, c.spec.rate);
    EXPECT_EQ(format.frames, c.frames);
    // Samples are interleaved, so the stereo case has 11025 * 2 = 22050 of them.
    EXPECT_EQ(samples.size(), static_cast<std::size_t>(c.frames * c.spec.channels));
    const auto peak = *std::max_element(samples.begin(), samples.end());
    // An amplitude of 0.5 should peak near 16383. The margin of 40 allows for rounding and for
    // samples that do not fall exactly on the crest.
    EXPECT_NEAR(peak, c.spec.amplitude * 32767, 40);
}

INSTANTIATE_TEST_SUITE_P(Wav, GoodWavFiles,
                         ::testing::Values(GoodWav{"Mono44k", {1, 44100, 16, 1, 0.25, 0.5f, false}, 11025},
                                           GoodWav{"Stereo22k", {2, 22050, 16, 1, 0.5, 0.25f, false}, 11025},
                                           GoodWav{
                                               "ChunkBeforeData", {1, 44100, 16, 1, 0.1, 0.5f, true}, 4410}),
                         testsupport::CaseName());

struct BadFile {
    const char* name;
    const char* error;
};

class BadFiles : public AudioFileTest, public ::testing::WithParamInterface<BadFile> {
protected:
    // Writes the broken file for a case and returns its path. "Missing" returns a path at which
    // nothing is written. The names must match those in the value list below, as an unknown one
    // would write no file.
    std::string Make(const std::string& which) {
        const std::string path = dir + "/bad";
        if (which == "Missing") return dir + "/nothing-here.wav";
        if (which == "Text") audiotest::WriteText(path, "this is not a sound\n");
        if (which == "Empty") audiotest::WriteText(path, "");
        if (which == "EightBit") audiotest::WriteWav(path, {1, 44100, 8, 1, 0.1, 0.5f, false});
        if (which == "Float") audiotest::WriteWav(path, {1, 44100, 16, 3, 0.1, 0.5f, false});
        if (which == "ThreeChannels") audiotest::WriteWav(path, {3, 44100, 16, 1, 0.1, 0.5f, false});
        // The length is passed explicitly because the text contains zero bytes, at which a plain C
        // string would end. The 16 bytes stop right after the chunk's name, so its size and
        // content are absent.
        if (which == "CutHeader") audiotest::WriteText(path, std::string("RIFF\x10\0\0\0WAVEfmt ", 16));
        // The first four bytes are the Ogg mark, so the file is taken for Ogg and fails later, in
        // decoding, instead of being rejected as an unknown type.
        if (which == "BrokenOgg")
            audiotest::WriteText(path, std::string("OggS\0\x02", 6) + std::string(60, 'x'));
        return path;
    }
};

TEST_P(BadFiles, FailToOpenWithTheReason) {
    AudioFile file;
    EXPECT_FALSE(file.Open(Make(GetParam().name)));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_NE(file.Error().find(GetParam().error), std::string::npos) << file.Error();
    std::int16_t buffer[64];
    // Reading after a failed open returns 0 frames. The 64 samples would hold 32 stereo frames.
    EXPECT_EQ(file.Read(buffer, 32), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFiles,
    ::testing::Values(BadFile{"Missing", "cannot be opened"}, BadFile{"Text", "not a WAV or Ogg Vorbis file"},
                      BadFile{"Empty", "not a WAV or Ogg Vorbis file"},
                      BadFile{"EightBit", "WAV encoding 1 with 8 bits is not 16-bit PCM"},
                      BadFile{"Float", "WAV encoding 3 with 16 bits is not 16-bit PCM"},
                      BadFile{"ThreeChannels", "3 channels; only mono and stereo play"},
                      BadFile{"CutHeader", "WAV without a format chunk"},
                      BadFile{"BrokenOgg", "damaged Ogg Vorbis stream"}),
    testsupport::CaseName());

// The shipped loops are Vorbis: they open, state their length, and loop back to the same
// first samples after a rewind.
TEST_F(AudioFileTest, AShippedMusicLoopStreamsAndRewinds) {
    AudioFile file;
    ASSERT_TRUE(file.Open(std::string(GROWER_ASSETS_DIR) + "/audio/MusicCalm.ogg")) << file.Error();
    EXPECT_EQ(file.Format().sampleRate, 44100);
    EXPECT_NEAR(file.Format().Seconds(), 8.0, 0.05);
    // Read counts frames, not samples, so the buffer needs room for 4096 times the number of
    // channels.
    std::vector<std::int16_t> first(4096 * file.Format().channels);
    std::int64_t total = 0;
    int peak = 0;
    std::vector<std::int16_t> block(first.size());
    ASSERT_EQ(file.Read(first.data(), 4096), 4096);
    total += 4096;
    // Read returns 0 at the end, which ends the loop. The last block may be short, so only the
    // samples of the frames actually read are examined.
    while (int got = file.Read(block.data(), 4096)) {
        total += got;
        for (int i = 0; i < got * file.Format().channels; ++i) peak = std::max(peak, std::abs(int(block[i])));
    }
    // The length stated on opening must equal the number of frames decoded, the first block
    // included.
    EXPECT_EQ(total, file.Format().frames);
    EXPECT_GT(peak, 3000);   // music, not silence
    EXPECT_LT(peak, 32000);  // and not clipped
    ASSERT_TRUE(file.Rewind());
    ASSERT_EQ(file.Read(block.data(), 4096), 4096);
    // Both blocks were filled completely, as asserted, so whole vectors can be compared without
    // leftovers from the loop.
    EXPECT_EQ(block, first);
}

}  // namespace
