// The replay file's bytes: what goes in comes out bit for bit, and any other bytes are
// refused with a reason instead of a crash.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/replay/ReplayFile.h"
#include "tests/support/CaseName.h"

namespace {

using platform::InputEvent;
using platform::ReplayFile;
using Kind = InputEvent::Kind;

// A position counts as present by default, so events that carry just a delta or a button state
// must pass false for hasPosition.
InputEvent Event(Kind kind, platform::Vector2 position, platform::Vector2 delta = {}, bool down = false,
                 bool hasPosition = true) {
    InputEvent e;
    e.kind = kind;
    e.position = position;
    e.delta = delta;
    e.down = down;
    e.hasPosition = hasPosition;
    return e;
}

// A session in small: every event kind, a drag, frames without input, uneven frame times,
// a resize, checksums, and the values a bit-for-bit copy must keep (-0, the smallest
// subnormal, a NaN, huge coordinates).
ReplayFile SampleReplay() {
    ReplayFile r;
    r.header.gameVersion = "1.2.3";
    r.header.buildNumber = 7;
    // The top bit is set, so a seed squeezed through a signed or narrower number on the way would
    // not come back the same.
    r.header.seed = 0xfedcba9876543210ull;
    r.header.frameTime = 1.0f / 60.0f;
    r.header.firstScene = 0;
    r.header.deviceId = "device-\xc3\xa9";
    r.header.autoplay = true;
    r.header.levels = 5;
    r.header.contentChecksum = "0123456789abcdef";
    r.header.checksumInterval = 3;
    // The explicit length 3 keeps the zero byte and the b after it; built from the literal alone,
    // the string would end at "a". The last entry checks that a file without bytes survives too.
    r.header.files = {
        {"prefs.json", R"({"int":{"LVL":2}})"}, {"SaveData", std::string("a\0b", 3)}, {"empty", ""}};

    const float tiny = std::numeric_limits<float>::denorm_min();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One inner list per frame, matched by index with the times below. Both hold nine entries and
    // must grow together, since the loop runs over this list and indexes the times.
    const std::vector<std::vector<InputEvent>> frames = {
        {Event(Kind::TouchBegin, {540, 960})},
        {Event(Kind::TouchMoveBy, {}, {3.5f, -2.25f}, false, false)},
        {},
        {Event(Kind::TouchMoveBy, {}, {3.25f, -2.0f}, false, false),
         Event(Kind::TouchMoveTo, {-0.0f, 1e30f})},
        {Event(Kind::TouchEnd, {}, {}, false, false)},
        {Event(Kind::MouseMoveTo, {10, 20}), Event(Kind::MouseButton, {}, {}, true, false)},
        {Event(Kind::MouseMoveRaw, {11, 19}, {1, -1}),
         Event(Kind::MouseMoveBy, {}, {tiny, nan}, false, false)},
        {Event(Kind::MouseButton, {}, {}, false, false), Event(Kind::TouchEnd, {5, 5}),
         Event(Kind::MouseDeltaScale, {}, {2.5f, -2.5f}, false, false)},
        {},
    };
    const float times[] = {1 / 60.f, 1 / 60.f, 0.0331f, 0.0087f, 0.1f, 1 / 60.f, 1 / 60.f, 0.016f, 0.017f};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The resize falls at index 4: frames 0 to 3 are 1080 x 1920, the rest 540 x 960. Frame 4
        // also ends the touch, so the size changes in the middle of the session.
        platform::ReplayFrame& f = r.AddFrame(times[i], i < 4 ? 1080 : 540, i < 4 ? 1920 : 960, frames[i]);
        // Frames 2, 5 and 8 get a checksum, which fits the header's interval of 3. The unsigned
        // product wraps, giving values that fill all 64 bits.
        if (i % 3 == 2) {
            f.hasChecksum = true;
            f.checksum = 0x9e3779b97f4a7c15ull * (i + 1);
        }
    }
    return r;
}

// Floats compared by their bits, so that NaN and -0 count as kept.
bool SameBits(const ReplayFile& a, const ReplayFile& b) {
    // Comparing with == would fail on the NaN even when it was kept and would accept 0 in place of
    // -0.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    if (!(a.header == b.header)) return false;
    // Equal sizes are settled first, because both loops index b by a's count.
    if (a.frames.size() != b.frames.size() || a.events.size() != b.events.size()) return false;
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        const auto& x = a.frames[i];
        const auto& y = b.frames[i];
        // firstEvent and eventCount are a frame's slice of the shared events list, so events that
        // moved to a neighbouring frame are noticed even when the list itself is unchanged.
        if (bits(x.frameTime) != bits(y.frameTime) || x.screenWidth != y.screenWidth ||
            x.screenHeight != y.screenHeight || x.firstEvent != y.firstEvent ||
            x.eventCount != y.eventCount || x.hasChecksum != y.hasChecksum || x.checksum != y.checksum)
            return false;
    }
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        const auto& x = a.events[i];
        const auto& y = b.events[i];
        if (x.kind != y.kind || x.down != y.down || x.hasPosition != y.hasPosition ||
            bits(x.position.x) != bits(y.position.x) || bits(x.position.y) != bits(y.position.y) ||
            bits(x.delta.x) != bits(y.delta.x) || bits(x.delta.y) != bits(y.delta.y))
            return false;
    }
    return true;
}

TEST(ReplayFile, EncodedSessionDecodesBitForBit) {
    const ReplayFile original = SampleReplay();
    std::string error;
    const auto decoded = ReplayFile::Decode(original.Encode(), error);
    // An ASSERT, because the lines below dereference the result.
    ASSERT_TRUE(decoded.has_value()) << error;
    EXPECT_TRUE(SameBits(original, *decoded));
    // Frame 3 holds two events, and the second is the move to (-0, 1e30). These literal checks do
    // not depend on the original, so a value already lost while the sample was built would show
    // here, though SameBits would find both sides equal.
    EXPECT_EQ(decoded->EventsOf(decoded->frames[3])[1].position.y, 1e30f);
    EXPECT_TRUE(std::signbit(decoded->EventsOf(decoded->frames[3])[1].position.x));
}

// With no frames and a default header there is nothing to store but the header, and that must
// still decode as a valid file.
TEST(ReplayFile, EmptyRecordingRoundTrips) {
    ReplayFile empty;
    std::string error;
    const auto decoded = ReplayFile::Decode(empty.Encode(), error);
    ASSERT_TRUE(decoded.has_value()) << error;
    EXPECT_TRUE(decoded->frames.empty());
    EXPECT_EQ(decoded->header, empty.header);
}

// A minute of a window's mouse drag (whole pixels, two axes, a checkpoint every 30 frames):
// positions are stored as differences, so a steady drag costs about a byte a frame.
TEST(ReplayFile, DeltaEncodingKeepsADragSmall) {
    ReplayFile r;
    std::vector<InputEvent> one(1);
    for (int i = 0; i < 3600; ++i) {
        // x climbs by 3 and y falls by 2 a frame, in step with the delta, until they wrap. At i =
        // 233 x is 899, and at i = 234 it jumps back to 202, so a few differences are large among
        // the steady ones.
        const float x = 200.0f + static_cast<float>((i * 3) % 700);
        const float y = 900.0f - static_cast<float>((i * 2) % 500);
        one[0] = Event(Kind::MouseMoveRaw, {x, y}, {3, -2});
        platform::ReplayFrame& f = r.AddFrame(1.0f / 60.0f, 1080, 1920, one);
        // Hits i = 29, 59 and so on, 120 checkpoints in all. Their scattered 64-bit values hardly
        // compress, so they take about 960 bytes of the 7200 allowed below.
        if (i % 30 == 29) {
            f.hasChecksum = true;
            f.checksum = 0x9e3779b97f4a7c15ull * static_cast<std::uint64_t>(i);
        }
    }
    const std::string bytes = r.Encode();
    EXPECT_LT(bytes.size(), 3600u * 2u) << "a minute of dragging took " << bytes.size() << " bytes";
}

// apply edits the encoded bytes in place. reason is searched for as a substring, so the rest of
// the message may change freely.
struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
    const char* reason;  // part of the message
};

// googletest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of the struct's raw bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedReplay : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedReplay, IsRefusedWithItsReason) {
    // Each case encodes its own sample, so damage never carries over from one case to the next.
    std::string bytes = SampleReplay().Encode();
    GetParam().apply(bytes);
    std::string error;
    EXPECT_FALSE(ReplayFile::Decode(bytes, error).has_value());
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// The fixed offsets follow the outer header: the version at byte 4, a byte of the body size at 11,
// the body checksum from 12, and compressed data from 16. A change to that layout must move them
// too. Flipping byte 12 leaves the compressed part intact, so only the checksum comparison can
// refuse it.
INSTANTIATE_TEST_SUITE_P(
    Replay, DamagedReplay,
    ::testing::Values(
        Damage{"Empty", [](std::string& b) { b.clear(); }, "not a replay file"},
        Damage{"SomeOtherFile", [](std::string& b) { b = "{\"int\": {\"LVL\": 2}}"; }, "not a replay file"},
        Damage{"OtherFormatVersion", [](std::string& b) { b[4] = 9; },
               "format version 9; this build reads version 1"},
        Damage{"CutInTheCompressedPart", [](std::string& b) { b.resize(b.size() / 2); },
               "does not decompress"},
        Damage{"CutAfterTheOuterHeader", [](std::string& b) { b.resize(16); }, "does not decompress"},
        Damage{"FlippedByteInTheBody", [](std::string& b) { b[b.size() - 9] ^= 0x20; }, "damaged"},
        Damage{"WrongBodyChecksum", [](std::string& b) { b[12] ^= 1; }, "checksum mismatch"},
        Damage{"ImpossibleBodySize", [](std::string& b) { b[11] = '\x7f'; }, "impossible size"},
        Damage{"TrailingBytes", [](std::string& b) { b += "xyz"; }, "damaged"}),
    testsupport::CaseName());

// Every prefix and every single-bit change of a small file: refused or read, never a crash
// (the sanitizer build turns an overrun into a failure here).
TEST(ReplayFile, AnyCutOrFlippedBitIsRefusedOrReadWithoutCrashing) {
    const std::string good = SampleReplay().Encode();
    std::string error;
    // Runs from the empty prefix to one byte short of the whole file. Each cut must be refused,
    // whereas a flipped bit below may still decode.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(ReplayFile::Decode(std::string_view(good).substr(0, n), error).has_value())
            << "cut at " << n;
    int refused = 0;
    // Tries size x 8 flips, each decoded in full, so the time grows with the square of the
    // sample's size; keep the sample small. The bound at the end lets at most 15 of them be
    // accepted.
    for (std::size_t i = 0; i < good.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            // A fresh copy for each flip, so exactly one bit differs from the good file.
            std::string bytes = good;
            bytes[i] = static_cast<char>(bytes[i] ^ (1 << bit));
            // Cleared so that the check below proves this very decode gave a reason, not an
            // earlier one.
            error.clear();
            if (!ReplayFile::Decode(bytes, error)) {
                ++refused;
                EXPECT_FALSE(error.empty());
            }
        }
    // The CRC catches what decompresses; at most the few flips zlib's own header ignores pass.
    EXPECT_GT(refused, static_cast<int>(good.size() * 8) - 16);
}

}  // namespace
