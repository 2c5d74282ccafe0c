/*
 * Finds the one video track in an MP4's box tree and turns its sample tables into a tick time and
 * a duration per frame, which FrameTimes then hands out in seconds. ReadMovie loads the movie box
 * into one string, and the payloads Read works on are views into it, valid only during that call.
 * The tables build on each other: sample durations give decoding times, composition offsets shift
 * them, and the edit's start is taken off last. Afterwards DecodeNext, KeepDecoded and ConvertKept
 * pass two flags along where a decoder would hold pictures.
 */
#include "platform/video/Mp4FrameTimes.h"

#include <cstdint>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// Packs four characters with the first in the top byte, the order Unsigned() gives a type read
// from the file: "moov" becomes 0x6D6F6F76. The array of five is the four characters plus the
// terminator. The casts through unsigned char keep a negative char from spreading its sign over
// the other bytes.
constexpr std::uint32_t FourCc(const char (&c)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(c[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c[3]));
}

// Big-endian fields of a box's payload, bounds-checked: a short table reads as failed.
class Reader {
public:
    // Holds a view and copies nothing, so the bytes must outlive the reader.
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}
    // Failure is sticky: once a read or skip runs past the end, later ones fail too and give 0.
    // Callers can therefore read several fields in a row and test Ok() once.
    bool Ok() const { return _ok; }
    std::size_t Left() const { return _ok ? _bytes.size() - _at : 0; }
    void Skip(std::size_t n) {
        // _at never exceeds the size, so the subtraction cannot wrap; comparing _at + n with the
        // size instead could overflow for a huge n.
        if (!_ok || n > _bytes.size() - _at) {
            _ok = false;
            return;
        }
        _at += n;
    }
    // Takes 1 to 8 bytes, most significant first: 00 00 02 00 gives 512. A failed read consumes
    // nothing.
    std::uint64_t Unsigned(int bytes) {
        std::uint64_t v = 0;
        if (!_ok || static_cast<std::size_t>(bytes) > _bytes.size() - _at) {
            _ok = false;
            return 0;
        }
        for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(_bytes[_at++]);
        return v;
    }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
    std::int64_t I64() { return static_cast<std::int64_t>(Unsigned(8)); }
    // Reinterprets the same 32 bits as signed, so 0xFFFFFE00 gives -512.
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

private:
    std::string_view _bytes;
    std::size_t _at = 0;
    bool _ok = true;
};

// The children of a box: (type, payload) in file order; nullopt when a size is broken.
std::optional<std::vector<std::pair<std::uint32_t, std::string_view>>> Children(std::string_view bytes) {
    std::vector<std::pair<std::uint32_t, std::string_view>> out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        Reader r(bytes.substr(at));
        std::uint64_t size = r.U32();
        const std::uint32_t type = r.U32();
        std::size_t header = 8;
        // A 32-bit size of 1 means that the real size follows the type as 64 bits, making the
        // header 16 bytes; 0 means that the box reaches to the end of its parent.
        if (size == 1) {
            size = r.Unsigned(8);
            header = 16;
        } else if (size == 0) {
            size = bytes.size() - at;
        }
        // A size counts its own header, so one below the header's length is broken. Rejecting it
        // also makes each pass advance by at least 8 bytes, so the loop ends. A remainder too
        // short for a header fails here as well.
        if (!r.Ok() || size < header || size > bytes.size() - at) return std::nullopt;
        out.emplace_back(type, bytes.substr(at + header, static_cast<std::size_t>(size) - header));
        at += static_cast<std::size_t>(size);
    }
    return out;
}

// The first child of the type wins. A missing child and a broken list of siblings both give
// nullopt, so callers cannot tell them apart.
std::optional<std::string_view> Child(std::string_view bytes, std::uint32_t type) {
    const auto children = Children(bytes);
    if (!children) return std::nullopt;
    for (const auto& [t, payload] : *children)
        if (t == type) return payload;
    return std::nullopt;
}

// The top-level "moov" box of the file, read alone; sets `reason` when there is none or
// the file is fragmented.
std::optional<std::string> ReadMovie(const std::string& path, std::string& reason) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot open the file";
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    const auto fileSize = static_cast<std::uint64_t>(in.tellg());
    std::uint64_t at = 0;
    bool typed = false;
    std::optional<std::string> movie;
    // Only headers are read on the way, and boxes other than the movie are jumped over, so large
    // media data is never loaded. Fewer than 8 bytes left at the end are ignored.
    while (at + 8 <= fileSize) {
        unsigned char head[16];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(head), 8)) break;
        std::uint64_t size =
            static_cast<std::uint64_t>(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
        const std::uint32_t type =
            static_cast<std::uint32_t>(head[4]) << 24 | head[5] << 16 | head[6] << 8 | head[7];
        std::uint64_t header = 8;
        if (size == 1) {
            if (!in.read(reinterpret_cast<char*>(head + 8), 8)) break;
            size = 0;
            for (int i = 8; i < 16; ++i) size = size << 8 | head[i];
            header = 16;
        } else if (size == 0) {
            size = fileSize - at;
        }
        // Must come before the size is used: it keeps size - header from wrapping, bounds the
        // allocation below by the file's length, and keeps `at` within the file.
        if (size < header || size > fileSize - at) {
            reason = "a box runs past the end of the file";
            return std::nullopt;
        }
        // The file type box counts only as the very first box, at offset 0.
        if (at == 0) typed = type == FourCc("ftyp");
        if (type == FourCc("moof")) {
            reason = "the movie is fragmented";
            return std::nullopt;
        }
        // The walk goes on after the movie is loaded, because a second movie or a fragment further
        // on must still reject the file.
        if (type == FourCc("moov")) {
            if (movie) {
                reason = "the file holds two movies";
                return std::nullopt;
            }
            movie.emplace(static_cast<std::size_t>(size - header), '\0');
            in.seekg(static_cast<std::streamoff>(at + header));
            if (!in.read(movie->data(), static_cast<std::streamsize>(movie->size()))) {
                reason = "cannot read the movie";
                return std::nullopt;
            }
        }
        at += size;
    }
    if (!typed || !movie) {
        reason = "not an MP4 file with a movie";
        return std::nullopt;
    }
    return movie;
}

// Version 0 fields are 32 bits, version 1 fields 64.
std::uint64_t Sized(Reader& r, int version) { return version == 1 ? r.Unsigned(8) : r.U32(); }

}  // namespace

bool Mp4FrameTimes::Fail(const std::string& what) {
    _error = what;
    return false;
}

// Works from the movie down to the samples and stops at the first thing it does not handle. _times
// and _declaredLength change only after every check has passed.
bool Mp4FrameTimes::Read(const std::string& path) {
    _error.clear();
    std::string reason;
    const auto movie = ReadMovie(path, reason);
    if (!movie) return Fail(reason);
    const auto boxes = Children(*movie);
    if (!boxes) return Fail("a box of the movie is broken");
    std::uint64_t movieTimescale = 0;
    std::optional<std::string_view> video;
    for (const auto& [type, payload] : *boxes) {
        // This box announces fragments, so the file is rejected even if no fragment was met at the
        // top level.
        if (type == FourCc("mvex")) return Fail("the movie is fragmented");
        if (type == FourCc("mvhd")) {
            Reader r(payload);
            const int version = static_cast<int>(r.Unsigned(1));
            r.Skip(3);
            // The creation and modification times are read only to step over them, as their width
            // depends on the version.
            Sized(r, version);
            Sized(r, version);
            movieTimescale = r.U32();
            if (!r.Ok()) return Fail("the movie header is short");
        }
        if (type != FourCc("trak")) continue;
        const auto media = Child(payload, FourCc("mdia"));
        const auto handler = media ? Child(*media, FourCc("hdlr")) : std::nullopt;
        // A track without a readable handler is passed over, not treated as an error; only tracks
        // that declare themselves as video matter here.
        if (!handler) continue;
        Reader r(*handler);
        r.Skip(8);
        if (r.U32() != FourCc("vide")) continue;
        if (video) return Fail("the movie has more than one video track");
        video = payload;
    }
    if (!video) return Fail("no video track");

    // The dereference holds because `video` is set only for a track in which the loop already
    // found this box.
    const std::string_view media = *Child(*video, FourCc("mdia"));
    const auto mediaHeader = Child(media, FourCc("mdhd"));
    const auto info = Child(media, FourCc("minf"));
    const auto table = info ? Child(*info, FourCc("stbl")) : std::nullopt;
    if (!mediaHeader || !table) return Fail("the video track has no media header or sample table");
    Reader mh(*mediaHeader);
    const int mdhdVersion = static_cast<int>(mh.Unsigned(1));
    mh.Skip(3);
    Sized(mh, mdhdVersion);
    Sized(mh, mdhdVersion);
    const std::uint64_t timescale = mh.U32();
    const std::uint64_t mediaDuration = Sized(mh, mdhdVersion);
    if (!mh.Ok() || timescale == 0) return Fail("the media header is broken");

    // The sample description: one H.264 entry, whose visual fields give the picture size.
    const auto description = Child(*table, FourCc("stsd"));
    if (!description) return Fail("no sample description");
    Reader sd(*description);
    sd.Skip(4);
    // A short table reads as 0 here, so it fails this test without a separate Ok().
    if (sd.U32() != 1) return Fail("not exactly one sample description");
    sd.Skip(4);
    const std::uint32_t codec = sd.U32();
    if (codec != FourCc("avc1") && codec != FourCc("avc3")) return Fail("the video is not H.264");
    // Steps over the entry's reserved bytes, its data reference index and the 16 bytes that
    // precede the width and height.
    sd.Skip(6 + 2 + 16);
    _width = static_cast<int>(sd.Unsigned(2));
    _height = static_cast<int>(sd.Unsigned(2));
    if (!sd.Ok() || _width <= 0 || _height <= 0) return Fail("the video has no picture size");

    // Decoding times from the sample durations.
    const auto durations = Child(*table, FourCc("stts"));
    if (!durations) return Fail("no sample durations");
    Reader st(*durations);
    st.Skip(4);
    const std::uint32_t runs = st.U32();
    // Each run takes 8 bytes. Checking the count against what is left means that the reads in the
    // loop below cannot fail.
    if (!st.Ok() || runs > st.Left() / 8) return Fail("the sample durations are broken");
    std::vector<FrameTimes::Packet> packets;
    std::int64_t dts = 0;
    for (std::uint32_t i = 0; i < runs; ++i) {
        const std::uint32_t count = st.U32();
        const std::uint32_t delta = st.U32();
        // The limit of a million samples stops a tiny table from claiming billions of frames.
        // packets.size() never passes the limit, so the subtraction cannot wrap.
        if (delta == 0 || count > 1'000'000 - packets.size()) return Fail("a sample duration is unusual");
        for (std::uint32_t k = 0; k < count; ++k) {
            // The decoding time stands in as the presentation time until offsets are added;
            // without an offset table it stays.
            packets.push_back({dts, delta});
            dts += delta;
        }
    }
    if (packets.empty()) return Fail("the file holds no video frame");
    if (static_cast<std::uint64_t>(dts) != mediaDuration)
        return Fail("the track's duration is not its samples'");

    // Presentation times: composition offsets on top.
    if (const auto offsets = Child(*table, FourCc("ctts"))) {
        Reader ct(*offsets);
        ct.Skip(4);
        const std::uint32_t entries = ct.U32();
        if (!ct.Ok() || entries > ct.Left() / 8) return Fail("the composition offsets are broken");
        std::size_t sample = 0;
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::uint32_t count = ct.U32();
            const std::int32_t offset = ct.I32();
            // Tested before the inner loop, which would otherwise write past the last packet.
            if (count > packets.size() - sample) return Fail("more composition offsets than samples");
            // Packets stay in decoding order here. With 512 ticks each and offsets 1024, 1536 and
            // 512, the times 0, 512 and 1024 become 1024, 2048 and 1536.
            for (std::uint32_t k = 0; k < count; ++k) packets[sample++].pts += offset;
        }
        if (sample != packets.size()) return Fail("fewer composition offsets than samples");
    }

    // One edit that plays the whole media from `start` on; the presentation begins at 0.
    std::int64_t start = 0;
    if (const auto edits = Child(*video, FourCc("edts"))) {
        const auto list = Child(*edits, FourCc("elst"));
        if (!list) return Fail("an edit box without an edit list");
        Reader el(*list);
        const int version = static_cast<int>(el.Unsigned(1));
        el.Skip(3);
        if (el.U32() != 1) return Fail("not exactly one edit");
        const std::uint64_t editDuration = Sized(el, version);
        start = version == 1 ? el.I64() : el.I32();
        const std::uint32_t rate = el.U32();
        if (!el.Ok() || start < 0 || rate != 0x10000) return Fail("the edit is not a plain one");
        // The edit's duration is in movie ticks and the media's in media ticks, so both are
        // cross-multiplied instead of divided, which keeps the comparison exact. With timescales
        // 1000 and 15360, an edit of 100 matches media of 1536, as both products are 1536000. The
        // media's length may be counted with or without the part before `start`, and a duration of
        // 0 is accepted as it is.
        if (movieTimescale == 0 ||
            (editDuration != 0 &&
             editDuration * timescale !=
                 (mediaDuration - static_cast<std::uint64_t>(start)) * movieTimescale &&
             editDuration * timescale != mediaDuration * movieTimescale))
            return Fail("the edit does not play the whole media");
    }
    // The smallest time must be found by search, since the first packet decoded need not be the
    // first shown. Times 1024, 2048 and 1536 with a start of 1024 become 0, 1024 and 512, so the
    // smallest is 0 and the file passes.
    std::int64_t first = packets.front().pts - start;
    for (auto& p : packets) {
        p.pts -= start;
        first = std::min(first, p.pts);
    }
    if (first != 0) return Fail("the presentation does not begin at its first frame");

    const double timeBase = 1.0 / static_cast<double>(timescale);
    _declaredLength = static_cast<double>(mediaDuration) * timeBase;
    // The nominal frame duration is the average: 3 samples over 1536 ticks at 15360 per second
    // give 1/30 s.
    _times.SetStream(timeBase, 0.0,
                     static_cast<double>(mediaDuration) / (static_cast<double>(packets.size()) * timescale));
    _times.SetPackets(std::move(packets));
    _hasDecoded = _hasKept = false;
    return true;
}

bool Mp4FrameTimes::Open(const std::string& path, bool pictures) {
    if (pictures) return Fail("the container's tables give no pictures");
    return Read(path);
}

// Clearing the error first lets a caller tell the end of the stream, which leaves it empty, from a
// failure.
bool Mp4FrameTimes::DecodeNext(double& time, double& duration) {
    _error.clear();
    _hasDecoded = _times.Next(time, duration);
    return _hasDecoded;
}

// Without a newly decoded frame this does nothing, and a frame kept earlier stays kept.
void Mp4FrameTimes::KeepDecoded() {
    if (!_hasDecoded) return;
    _hasDecoded = false;
    _hasKept = true;
}

bool Mp4FrameTimes::ConvertKept(VideoFrame& out) {
    if (!_hasKept) return Fail("no frame to convert");
    out.width = _width;
    out.height = _height;
    // Emptied so that pixels from an earlier use of the buffer are not taken for this frame's.
    out.rgba.clear();
    return true;
}

// Only the decoded frame is dropped; a kept one can still be converted after rewinding.
bool Mp4FrameTimes::Rewind() {
    _times.Restart();
    _hasDecoded = false;
    return true;
}

}  // namespace platform
