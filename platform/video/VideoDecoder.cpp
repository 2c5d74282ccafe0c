/*
 * Chooses the source that reads a clip and forwards calls to it. Open tries the MP4 tables first
 * when no pictures are wanted, then asks the process-wide factory for a source. While _source is
 * null, sizes and durations read as 0 and frame calls fail with an error, except KeepDecoded,
 * which does nothing.
 */
#include "platform/video/VideoDecoder.h"

#include "platform/video/Mp4FrameTimes.h"

namespace platform {
namespace {

// A local static is built on first use, so a factory can be installed even while other global
// objects are still being initialised.
VideoDecoder::SourceFactory& Factory() {
    static VideoDecoder::SourceFactory factory;
    return factory;
}

}  // namespace

// Handing back the old factory lets a caller put it back later.
VideoDecoder::SourceFactory VideoDecoder::SetSourceFactory(SourceFactory factory) {
    SourceFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::IsOpen() const { return _source != nullptr; }
void VideoDecoder::Close() { _source.reset(); }

int VideoDecoder::Width() const { return _source ? _source->Width() : 0; }
int VideoDecoder::Height() const { return _source ? _source->Height() : 0; }
double VideoDecoder::FrameDuration() const { return _source ? _source->FrameDuration() : 0.0; }
double VideoDecoder::DeclaredLength() const { return _source ? _source->DeclaredLength() : 0.0; }

bool VideoDecoder::Open(const std::string& path) {
    // The old source goes first, so a failed Open leaves nothing open.
    Close();
    _error.clear();
    // Timing needs no decoder for the clips the tables describe; that keeps the decoder
    // library out of runs that show nothing.
    if (!_pictures) {
        auto tables = std::make_unique<Mp4FrameTimes>();
        // The tables' reason for refusing is dropped, since the factory's source gets its own try
        // at the file.
        if (tables->Read(path)) {
            _source = std::move(tables);
            return true;
        }
    }
    // This text stays only when no factory is set; a factory may replace it with its own reason.
    std::string reason = "no source factory is installed";
    std::unique_ptr<VideoSource> source = Factory() ? Factory()(reason) : nullptr;
    if (!source) {
        _error = "no video decoder is available (" + reason + ")";
        return false;
    }
    if (!source->Open(path, _pictures)) {
        // Copied now because the source is destroyed on return.
        _error = source->Error();
        return false;
    }
    _source = std::move(source);
    return true;
}

bool VideoDecoder::DecodeNext(double& time, double& duration) {
    // Error() prefers this string over the source's, so a stale one would hide the source's own
    // message.
    _error.clear();
    if (!_source) {
        _error = "no video is open";
        return false;
    }
    return _source->DecodeNext(time, duration);
}

void VideoDecoder::KeepDecoded() {
    if (_source) _source->KeepDecoded();
}

bool VideoDecoder::ConvertKept(VideoFrame& out) {
    _error.clear();
    if (!_source) {
        _error = "no frame to convert";
        return false;
    }
    return _source->ConvertKept(out);
}

bool VideoDecoder::Rewind() {
    _error.clear();
    if (!_source) {
        _error = "no video is open";
        return false;
    }
    return _source->Rewind();
}

}  // namespace platform
