/*
 * Turns a recorded session into a compact byte string and back. Encode writes the header and
 * frames through Writer into one body, compresses it with zlib and puts magic, version, body size
 * and CRC in front. Decode checks those, inflates the body and parses it with Reader; damage found
 * on the way becomes an error text and an empty result. Both sides carry the same running values
 * for frame time, screen size, position and delta, so they must start alike and handle the fields
 * in the same order.
 */
#include "platform/replay/ReplayFile.h"

#include <zlib.h>

#include <bit>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

constexpr char magic[4] = {'G', 'R', 'R', 'P'};
constexpr std::size_t outerSize = 4 + 4 + 4 + 4;  // magic, version, body size, body CRC-32
// A five-level session is a few tens of kilobytes; this only keeps a damaged size field from
// asking for gigabytes.
constexpr std::uint32_t maxBodySize = 256u * 1024u * 1024u;

// Frame flags.
constexpr std::uint8_t frameTimeChanged = 1;
constexpr std::uint8_t frameHasEvents = 2;
constexpr std::uint8_t frameHasChecksum = 4;
constexpr std::uint8_t frameScreenChanged = 8;
// Event flags above the kind's four bits.
static_assert(InputEvent::kindCount <= 16, "event kinds are stored in four bits");
constexpr std::uint8_t eventDown = 0x10;
constexpr std::uint8_t eventHasPosition = 0x20;
// The two stored bits say that coordinates follow the event byte. They are independent of
// eventHasPosition, which just carries the event's own flag.
constexpr std::uint8_t eventPositionStored = 0x40;
constexpr std::uint8_t eventDeltaStored = 0x80;

// Comparing bit patterns instead of floats tells -0.0 from 0.0 and finds a NaN equal to itself, so
// values come back bit for bit.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }
float FromBits(std::uint32_t u) { return std::bit_cast<float>(u); }

// Values that change little from one to the next (positions along a drag, frame times) are
// stored as the difference of their bit patterns, which stays small and exact.
std::uint64_t ZigZag(std::int64_t v) {
    // Folds the sign into the lowest bit so that small values of either sign stay small: 0, -1, 1,
    // -2 become 0, 1, 2, 3. The shift by 63 gives all ones for a negative value.
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
// The reverse: 5 gives 2 with the low bit set, and 2 ^ -1 is -3.
std::int64_t UnZigZag(std::uint64_t u) {
    return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
}

class Writer {
public:
    void Byte(std::uint8_t b) { out.push_back(static_cast<char>(b)); }
    // Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02.
    void Var(std::uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<std::uint8_t>(v));
    }
    void Signed(std::int64_t v) { Var(ZigZag(v)); }
    void Fixed64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void Text(std::string_view s) {
        Var(s.size());
        out.append(s);
    }
    // The caller keeps one previous value per series, and Reader::BitDelta must see the same
    // series in the same order. The difference is taken in 64 bits because two 32-bit patterns can
    // lie further apart than an int32 holds. From 1.0f to the next float above, the difference is
    // 1 and takes one byte.
    void BitDelta(float value, std::uint32_t& previous) {
        const std::uint32_t bits = Bits(value);
        Signed(static_cast<std::int64_t>(bits) - static_cast<std::int64_t>(previous));
        previous = bits;
    }
    std::string out;
};

// Thrown while the body is parsed and caught in Decode, which turns its text into the error
// message.
struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads what Writer wrote, checking the bytes left before each access. It holds a view, so the
// body must outlive it; where names the part being read, for the messages.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}
    std::uint8_t Byte() {
        if (_at >= _bytes.size()) throw Damaged(where.empty() ? "cut short" : "cut short in " + where);
        return static_cast<std::uint8_t>(_bytes[_at++]);
    }
    std::uint64_t Var() {
        std::uint64_t v = 0;
        // Shifts 0 to 63 in steps of seven allow ten bytes, enough for 64 bits; a tenth byte that
        // still announces another is damage.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = Byte();
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if ((b & 0x80) == 0) return v;
        }
        throw Damaged("a number runs on" + (where.empty() ? std::string() : " in " + where));
    }
    // A count of items that take at least `minBytes` each: more than the bytes left is damage.
    std::uint64_t Count(std::size_t minBytes, const char* what) {
        const std::uint64_t n = Var();
        // Keeps a damaged count from causing a huge allocation before the items are read: with 10
        // bytes left and 2 per item, 5 is the most accepted. Dividing avoids the overflow that
        // multiplying the count could bring.
        if (n > Left() / (minBytes == 0 ? 1 : minBytes))
            throw Damaged(std::string("impossible ") + what + " count");
        return n;
    }
    std::int64_t Signed() { return UnZigZag(Var()); }
    std::int32_t Int32(const char* what) {
        const std::int64_t v = Signed();
        if (v < INT32_MIN || v > INT32_MAX) throw Damaged(std::string(what) + " out of range");
        return static_cast<std::int32_t>(v);
    }
    std::uint64_t Fixed64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        return v;
    }
    std::string Text() {
        const std::uint64_t n = Var();
        // Compared with what is left rather than added to _at, so a huge length cannot wrap
        // around.
        if (n > Left()) throw Damaged("a text runs past the end");
        std::string s(_bytes.substr(_at, n));
        _at += n;
        return s;
    }
    float BitDelta(std::uint32_t& previous) {
        previous = static_cast<std::uint32_t>(static_cast<std::int64_t>(previous) + Signed());
        return FromBits(previous);
    }
    std::size_t Left() const { return _bytes.size() - _at; }
    std::string where;

private:
    std::string_view _bytes;
    std::size_t _at = 0;
};

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// The caller must make sure that four bytes exist at this offset; Decode does so with its
// outerSize test.
std::uint32_t GetU32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return v;
}

std::uint32_t Crc(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The order of these fields is the file format, and ReadHeader takes them in the same order.
void WriteHeader(Writer& w, const ReplayHeader& h) {
    w.Text(h.gameVersion);
    w.Signed(h.buildNumber);
    w.Fixed64(h.seed);
    w.Var(Bits(h.frameTime));
    w.Signed(h.firstScene);
    w.Text(h.deviceId);
    w.Byte(h.autoplay ? 1 : 0);
    w.Signed(h.levels);
    w.Text(h.contentChecksum);
    w.Var(h.checksumInterval);
    w.Var(h.files.size());
    for (const ReplayHeader::File& f : h.files) {
        w.Text(f.name);
        w.Text(f.bytes);
    }
}

ReplayHeader ReadHeader(Reader& r) {
    r.where = "the header";
    ReplayHeader h;
    h.gameVersion = r.Text();
    h.buildNumber = r.Int32("build number");
    h.seed = r.Fixed64();
    const std::uint64_t frameTimeBits = r.Var();
    if (frameTimeBits > UINT32_MAX) throw Damaged("frame time out of range");
    h.frameTime = FromBits(static_cast<std::uint32_t>(frameTimeBits));
    h.firstScene = r.Int32("first scene");
    h.deviceId = r.Text();
    const std::uint8_t autoplay = r.Byte();
    if (autoplay > 1) throw Damaged("bad autoplay flag");
    h.autoplay = autoplay == 1;
    h.levels = r.Int32("level count");
    h.contentChecksum = r.Text();
    const std::uint64_t interval = r.Var();
    // Refused here, so a decoded header has an interval of at least 1.
    if (interval == 0 || interval > UINT32_MAX) throw Damaged("bad checksum interval");
    h.checksumInterval = static_cast<std::uint32_t>(interval);
    // A file takes at least two bytes: one length byte each for an empty name and empty contents.
    const std::uint64_t files = r.Count(2, "file");
    h.files.resize(files);
    for (ReplayHeader::File& f : h.files) {
        f.name = r.Text();
        f.bytes = r.Text();
    }
    return h;
}

}  // namespace

ReplayFrame& ReplayFile::AddFrame(float frameTime, int screenWidth, int screenHeight,
                                  const std::vector<InputEvent>& entering) {
    ReplayFrame& f = frames.emplace_back();
    f.frameTime = frameTime;
    f.screenWidth = screenWidth;
    f.screenHeight = screenHeight;
    // Taken before the events are appended. All frames share one event list and each refers to its
    // slice: with 10 events present and 3 entering, the frame covers 10 to 12.
    f.firstEvent = static_cast<std::uint32_t>(events.size());
    f.eventCount = static_cast<std::uint32_t>(entering.size());
    events.insert(events.end(), entering.begin(), entering.end());
    return f;
}

std::string ReplayFile::Encode() const {
    Writer w;
    WriteHeader(w, header);
    w.Var(frames.size());
    // Starting from the header's frame time, a frame with the same time and size, no events and no
    // checksum costs a single flag byte. The size starts at 0 x 0, so the first frame of any other
    // size stores it.
    std::uint32_t frameTimeBits = Bits(header.frameTime);
    std::int32_t width = 0, height = 0;
    std::uint32_t px = 0, py = 0, dx = 0, dy = 0;
    for (const ReplayFrame& f : frames) {
        std::uint8_t flags = 0;
        if (Bits(f.frameTime) != frameTimeBits) flags |= frameTimeChanged;
        if (f.eventCount > 0) flags |= frameHasEvents;
        if (f.hasChecksum) flags |= frameHasChecksum;
        if (f.screenWidth != width || f.screenHeight != height) flags |= frameScreenChanged;
        // The optional parts follow in a fixed order, which is not that of the bits: frame time,
        // screen size, events, checksum.
        w.Byte(flags);
        if (flags & frameTimeChanged) w.BitDelta(f.frameTime, frameTimeBits);
        if (flags & frameScreenChanged) {
            w.Signed(f.screenWidth);
            w.Signed(f.screenHeight);
            width = f.screenWidth;
            height = f.screenHeight;
        }
        if (flags & frameHasEvents) {
            w.Var(f.eventCount);
            for (std::uint32_t i = 0; i < f.eventCount; ++i) {
                const InputEvent& e = events[f.firstEvent + i];
                std::uint8_t b = static_cast<std::uint8_t>(e.kind);
                if (e.down) b |= eventDown;
                if (e.hasPosition) b |= eventHasPosition;
                // Tested on the bits, so a coordinate of -0.0 is still stored.
                const bool position = Bits(e.position.x) != 0 || Bits(e.position.y) != 0;
                const bool delta = Bits(e.delta.x) != 0 || Bits(e.delta.y) != 0;
                if (position) b |= eventPositionStored;
                if (delta) b |= eventDeltaStored;
                w.Byte(b);
                if (position) {
                    // The previous coordinates carry over from event to event and across frames;
                    // events that store no position leave them untouched.
                    w.BitDelta(e.position.x, px);
                    w.BitDelta(e.position.y, py);
                }
                if (delta) {
                    w.BitDelta(e.delta.x, dx);
                    w.BitDelta(e.delta.y, dy);
                }
            }
        }
        if (flags & frameHasChecksum) w.Fixed64(f.checksum);
    }

    // Holds the worst-case size going in and the real one after compress2, hence the resize below.
    uLongf packedSize = compressBound(static_cast<uLong>(w.out.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(w.out.data()), static_cast<uLong>(w.out.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("replay compression failed");  // only when out of memory
    packed.resize(packedSize);

    std::string file(magic, sizeof magic);
    PutU32(file, formatVersion);
    // Size and CRC describe the uncompressed body, so Decode can allocate exactly and check the
    // bytes it will parse.
    PutU32(file, static_cast<std::uint32_t>(w.out.size()));
    PutU32(file, Crc(w.out));
    file += packed;
    return file;
}

std::optional<ReplayFile> ReplayFile::Decode(std::string_view bytes, std::string& error) {
    // The length test comes first: it keeps memcmp and the GetU32 calls below inside the buffer.
    if (bytes.size() < outerSize || std::memcmp(bytes.data(), magic, sizeof magic) != 0) {
        error = "not a replay file";
        return std::nullopt;
    }
    const std::uint32_t version = GetU32(bytes, 4);
    if (version != formatVersion) {
        error = "format version " + std::to_string(version) + "; this build reads version " +
                std::to_string(formatVersion);
        return std::nullopt;
    }
    const std::uint32_t bodySize = GetU32(bytes, 8);
    const std::uint32_t bodyCrc = GetU32(bytes, 12);
    // Checked before the body is allocated, since the size field comes straight from the file.
    if (bodySize > maxBodySize) {
        error = "the file is damaged (impossible size)";
        return std::nullopt;
    }
    // The compressed stream must fill the rest of the file exactly: bytes after it are damage.
    std::string body(bodySize, '\0');
    const std::string_view packed = bytes.substr(outerSize);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        error = "out of memory";
        return std::nullopt;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(body.data());
    z.avail_out = static_cast<uInt>(body.size());
    // One call suffices because the output buffer has the announced size. A longer stream cannot
    // reach Z_STREAM_END in that room, a shorter one leaves total_out below bodySize, and trailing
    // bytes leave avail_in above zero.
    const int status = inflate(&z, Z_FINISH);
    const bool whole = status == Z_STREAM_END && z.avail_in == 0 && z.total_out == bodySize;
    // Ahead of the test, so zlib's state is released on failure as well.
    inflateEnd(&z);
    if (!whole) {
        error = "the file is damaged (it does not decompress)";
        return std::nullopt;
    }
    if (Crc(body) != bodyCrc) {
        error = "the file is damaged (checksum mismatch)";
        return std::nullopt;
    }

    ReplayFile replay;
    try {
        Reader r(body);
        replay.header = ReadHeader(r);
        r.where = "the frame list";
        // A frame takes at least its flag byte, which bounds the count before memory is reserved.
        const std::uint64_t frameCount = r.Count(1, "frame");
        replay.frames.reserve(frameCount);
        std::uint32_t frameTimeBits = Bits(replay.header.frameTime);
        std::int32_t width = 0, height = 0;
        std::uint32_t px = 0, py = 0, dx = 0, dy = 0;
        for (std::uint64_t i = 0; i < frameCount; ++i) {
            r.where = "frame " + std::to_string(i);
            ReplayFrame& f = replay.frames.emplace_back();
            const std::uint8_t flags = r.Byte();
            if (flags & ~(frameTimeChanged | frameHasEvents | frameHasChecksum | frameScreenChanged))
                throw Damaged("unknown flags in " + r.where);
            // Without the flag the frame repeats the running frame time, which starts as the
            // header's.
            f.frameTime = (flags & frameTimeChanged) ? r.BitDelta(frameTimeBits) : FromBits(frameTimeBits);
            if (flags & frameScreenChanged) {
                width = r.Int32("screen width");
                height = r.Int32("screen height");
            }
            f.screenWidth = width;
            f.screenHeight = height;
            f.firstEvent = static_cast<std::uint32_t>(replay.events.size());
            if (flags & frameHasEvents) {
                const std::uint64_t n = r.Count(1, "event");
                // Encode sets the flag only for frames with events, so a count of zero cannot come
                // from it.
                if (n == 0) throw Damaged("an empty event list in " + r.where);
                f.eventCount = static_cast<std::uint32_t>(n);
                for (std::uint64_t k = 0; k < n; ++k) {
                    const std::uint8_t b = r.Byte();
                    // Checked before the cast below, so no value outside the known kinds ends up
                    // in the enum.
                    if ((b & 0x0f) >= InputEvent::kindCount)
                        throw Damaged("unknown event kind in " + r.where);
                    InputEvent& e = replay.events.emplace_back();
                    e.kind = static_cast<InputEvent::Kind>(b & 0x0f);
                    e.down = (b & eventDown) != 0;
                    e.hasPosition = (b & eventHasPosition) != 0;
                    if (b & eventPositionStored) {
                        e.position.x = r.BitDelta(px);
                        e.position.y = r.BitDelta(py);
                    }
                    if (b & eventDeltaStored) {
                        e.delta.x = r.BitDelta(dx);
                        e.delta.y = r.BitDelta(dy);
                    }
                }
            }
            if (flags & frameHasChecksum) {
                f.hasChecksum = true;
                f.checksum = r.Fixed64();
            }
        }
        // The frames must use up the body exactly; a remainder means that the count and the data
        // disagree.
        if (r.Left() != 0) throw Damaged("bytes after the last frame");
    } catch (const Damaged& d) {
        error = std::string("the file is damaged (") + d.what() + ")";
        return std::nullopt;
    }
    return replay;
}

}  // namespace platform
