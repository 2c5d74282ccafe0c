/*
 * Hands out the video frames of one file, one at a time, along one of two paths chosen when the
 * file is opened. With pictures, DecodeNext feeds packets to the decoder until ReceiveFrame gets a
 * frame, KeepDecoded moves that frame aside, and ConvertKept turns it into RGBA, so a caller can
 * step past frames without paying for their conversion. Without pictures, the first DecodeNext
 * reads the timing of the whole stream and later calls only step through it. Both paths share one
 * State, which Open publishes only when it is complete.
 */
#include "platform/video/ffmpeg/FfmpegVideoSource.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/video/FrameTimes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

// Timestamps go to FrameTimes as raw integers, the one meaning "no time" included, so a mismatch
// would turn a missing time into a real one.
static_assert(AV_NOPTS_VALUE == platform::FrameTimes::noTime,
              "the times helper uses the library's no-time value");

namespace platform {

// Everything owned for one opened file: dropping it closes the file, and a null _state means no
// video is open.
struct FfmpegVideoSource::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // Holds the frame set aside for conversion, so that decoding further does not overwrite it.
    AVFrame* kept = nullptr;
    // On the times-only path this flag and hasKept are set with no frame behind them.
    bool hasDecoded = false;
    bool hasKept = false;
    // swscale's vector code writes past the end of a tightly sized picture: it converts into
    // this padded buffer (rows aligned to 64 bytes, one spare row), which is then copied.
    std::vector<std::uint8_t> scratch;
    SwsContext* scaler = nullptr;
    int stream = -1;
    double timeBase = 0.0;
    double frameDuration = 1.0 / 30.0;
    double declaredLength = 0.0;
    double startTime = 0.0;
    bool draining = false;  // the file is read to its end; the decoder gives out what it holds
    bool finished = false;
    // Without pictures: the stream's packets, handed out in presentation order.
    bool timesOnly = false;
    bool timesRead = false;
    FrameTimes times;

    // Open may drop a half-filled State after a failure; the free functions here accept members
    // that are still null.
    ~State() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_frame_free(&kept);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

FfmpegVideoSource::FfmpegVideoSource() {
    // FFmpeg's own console chatter stays off: failures reach the engine log through error().
    av_log_set_level(AV_LOG_QUIET);
}
// Defaulted here because unique_ptr needs the complete State to delete it, and the header only
// declares it.
FfmpegVideoSource::~FfmpegVideoSource() = default;

// The codec needs no check of its own: Open sets _state only after the codec is open.
int FfmpegVideoSource::Width() const { return _state ? _state->codec->width : 0; }
int FfmpegVideoSource::Height() const { return _state ? _state->codec->height : 0; }
double FfmpegVideoSource::FrameDuration() const { return _state ? _state->frameDuration : 0.0; }
double FfmpegVideoSource::DeclaredLength() const { return _state ? _state->declaredLength : 0.0; }

void FfmpegVideoSource::Close() { _state.reset(); }

// Returns false so that callers can fail in one statement. Only a negative code adds FFmpeg's
// text; 0 leaves the message alone.
bool FfmpegVideoSource::Fail(const std::string& what, int code) {
    _error = what;
    if (code < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, text, sizeof text);
        _error += ": ";
        _error += text;
    }
    return false;
}

bool FfmpegVideoSource::Open(const std::string& path, bool pictures) {
    Close();
    _error.clear();
    // Filled as a local, so each early return frees what was opened and leaves no video open.
    auto s = std::make_unique<State>();
    int rc = avformat_open_input(&s->format, path.c_str(), nullptr, nullptr);
    if (rc < 0) return Fail("cannot open", rc);
    rc = avformat_find_stream_info(s->format, nullptr);
    if (rc < 0) return Fail("cannot read the stream information", rc);
    const AVCodec* decoder = nullptr;
    s->stream = av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (s->stream < 0 || decoder == nullptr) return Fail("no decodable video stream", s->stream);
    AVStream* stream = s->format->streams[s->stream];
    s->codec = avcodec_alloc_context3(decoder);
    if (s->codec == nullptr) return Fail("out of memory", 0);
    rc = avcodec_parameters_to_context(s->codec, stream->codecpar);
    if (rc < 0) return Fail("bad codec parameters", rc);
    rc = avcodec_open2(s->codec, decoder, nullptr);
    if (rc < 0) return Fail("cannot open the decoder", rc);
    if (s->codec->width <= 0 || s->codec->height <= 0) return Fail("the video has no picture size", 0);

    s->timeBase = av_q2d(stream->time_base);
    // The average rate is preferred, and the inverse of the chosen rate is the frame duration:
    // 25/1 gives 0.04 s. With neither rate usable, the default of 1/30 s stays.
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) s->frameDuration = av_q2d(av_inv_q(rate));
    if (stream->start_time != AV_NOPTS_VALUE) s->startTime = stream->start_time * s->timeBase;
    // The stream's length is in its own ticks, the container's in AV_TIME_BASE units of a
    // microsecond: 12500000 gives 12.5 s. With neither known, the length stays 0.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        s->declaredLength = stream->duration * s->timeBase;
    else if (s->format->duration > 0)
        s->declaredLength = static_cast<double>(s->format->duration) / AV_TIME_BASE;

    s->packet = av_packet_alloc();
    s->frame = av_frame_alloc();
    s->kept = av_frame_alloc();
    if (s->packet == nullptr || s->frame == nullptr || s->kept == nullptr) return Fail("out of memory", 0);
    s->timesOnly = !pictures;
    s->times.SetStream(s->timeBase, s->startTime, s->frameDuration);
    _state = std::move(s);
    return true;
}

bool FfmpegVideoSource::ReadPacketTimes() {
    // Demuxing alone is cheap next to decoding: read the whole stream's timing once.
    State& s = *_state;
    std::vector<FrameTimes::Packet> packets;
    for (;;) {
        const int rc = av_read_frame(s.format, s.packet);
        if (rc == AVERROR_EOF) break;
        if (rc < 0) return Fail("cannot read the file", rc);
        // Other streams' packets are skipped. A packet without a presentation time gives its
        // decoding time instead.
        if (s.packet->stream_index == s.stream)
            packets.push_back(
                {s.packet->pts != AV_NOPTS_VALUE ? s.packet->pts : s.packet->dts, s.packet->duration});
        // Each packet read holds a reference to its data, wanted or not, which must be released
        // before the next read.
        av_packet_unref(s.packet);
    }
    s.times.SetPackets(std::move(packets));
    s.timesRead = true;
    return true;
}

// Returning true with got false is no failure: the decoder either needs another packet or, with
// finished set, has nothing left.
bool FfmpegVideoSource::ReceiveFrame(double& time, double& duration, bool& got) {
    State& s = *_state;
    got = false;
    if (s.hasDecoded) {  // decoded but neither kept nor wanted: drop it
        av_frame_unref(s.frame);
        s.hasDecoded = false;
    }
    const int rc = avcodec_receive_frame(s.codec, s.frame);
    if (rc == AVERROR(EAGAIN)) return true;
    if (rc == AVERROR_EOF) {
        s.finished = true;
        return true;
    }
    if (rc < 0) return Fail("cannot decode a frame", rc);

#if LIBAVUTIL_VERSION_MAJOR >= 58
    const std::int64_t ticks = s.frame->duration;
#else
    const std::int64_t ticks = s.frame->pkt_duration;
#endif
    s.times.Time(s.frame->best_effort_timestamp, ticks, time, duration);
    s.hasDecoded = true;
    got = true;
    return true;
}

bool FfmpegVideoSource::DecodeNext(double& time, double& duration) {
    // Cleared so that the end of the video, which also returns false, leaves Error() empty and can
    // be told from a failure.
    _error.clear();
    if (!_state) return Fail("no video is open", 0);
    State& s = *_state;
    if (s.timesOnly) {
        if (!s.timesRead && !ReadPacketTimes()) return false;
        s.hasDecoded = s.times.Next(time, duration);
        if (!s.hasDecoded) s.finished = true;
        return s.hasDecoded;
    }
    // The decoder is asked for a frame before it is fed, as one packet may yield no frame yet or
    // several.
    while (!s.finished) {
        bool got = false;
        if (!ReceiveFrame(time, duration, got)) return false;
        if (got) return true;
        if (s.finished) break;
        if (s.draining) {
            // The flush packet went in and the decoder still asks for input: nothing is left.
            s.finished = true;
            break;
        }
        const int rc = av_read_frame(s.format, s.packet);
        if (rc == AVERROR_EOF) {
            // A null packet starts draining: frames the decoder held back for reordering still
            // come out in the next rounds.
            s.draining = true;
            avcodec_send_packet(s.codec, nullptr);
            continue;
        }
        if (rc < 0) return Fail("cannot read the file", rc);
        if (s.packet->stream_index == s.stream) {
            const int sent = avcodec_send_packet(s.codec, s.packet);
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                av_packet_unref(s.packet);
                return Fail("cannot decode a packet", sent);
            }
        }
        av_packet_unref(s.packet);
    }
    return false;
}

void FfmpegVideoSource::KeepDecoded() {
    if (!_state || !_state->hasDecoded) return;
    State& s = *_state;
    if (s.timesOnly) {
        s.hasDecoded = false;
        s.hasKept = true;
        return;
    }
    // The move overwrites its target without releasing it, so the old picture must go first. It
    // leaves frame blank for the next decode.
    av_frame_unref(s.kept);
    av_frame_move_ref(s.kept, s.frame);
    s.hasDecoded = false;
    s.hasKept = true;
}

bool FfmpegVideoSource::ConvertKept(VideoFrame& out) {
    if (!_state || !_state->hasKept) return Fail("no frame to convert", 0);
    State& s = *_state;
    if (s.timesOnly) {
        out.width = s.codec->width;
        out.height = s.codec->height;
        out.rgba.clear();
        return true;
    }
    // The size comes from the frame itself, as it may change within a stream.
    const int w = s.kept->width;
    const int h = s.kept->height;
    // Reuses the scaler while size and format stay the same, otherwise frees it and returns
    // another, so the result must be stored back.
    s.scaler = sws_getCachedContext(s.scaler, w, h, static_cast<AVPixelFormat>(s.kept->format), w, h,
                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (s.scaler == nullptr) return Fail("cannot convert the frame to RGBA", 0);
    const int rowBytes = w * 4;
    // Rounds up to a multiple of 64: a width of 100 has 400 bytes of pixels and a stride of 448.
    const int stride = (rowBytes + 63) & ~63;
    s.scratch.resize(static_cast<std::size_t>(stride) * (h + 1));  // keeps its storage frame to frame
    std::uint8_t* dst[4] = {s.scratch.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    sws_scale(s.scaler, s.kept->data, s.kept->linesize, 0, h, dst, dstStride);
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<std::size_t>(rowBytes) * h);
    // Copied row by row to leave out the padding, as out.rgba is tightly packed.
    for (int y = 0; y < h; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * rowBytes,
                    s.scratch.data() + static_cast<std::size_t>(y) * stride, rowBytes);
    return true;
}

bool FfmpegVideoSource::Rewind() {
    if (!_state) return Fail("no video is open", 0);
    State& s = *_state;
    // The times are already in memory, so the file is not touched again.
    if (s.timesOnly && s.timesRead) {
        s.times.Restart();
        s.hasDecoded = false;
        s.finished = false;
        return true;
    }
    const int rc = av_seek_frame(s.format, s.stream, 0, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) return Fail("cannot seek to the start", rc);
    // A drained decoder takes no more packets until it is flushed, and frames from before the seek
    // must not come out after it. The kept picture stays available.
    avcodec_flush_buffers(s.codec);
    av_frame_unref(s.frame);
    s.hasDecoded = false;
    s.draining = false;
    s.finished = false;
    s.times.Restart();
    return true;
}

}  // namespace platform
