#pragma once
// Reads the frames of one video file and turns them into RGBA pixels.
//
// Open() picks the file's best video stream; DecodeNext() decodes the next frame in
// presentation order (with its time in seconds from the stream's start); KeepDecoded() and
// ConvertKept() turn the frame to show into the caller's RGBA buffer. At the end of the
// stream DecodeNext() drains the decoder and then returns false; Rewind() starts again.
// Nothing here throws: failures return false with a reason in error().
//
// Without pictures (SetPictures(false), for runs that show nothing), no frame is decoded:
// the frames' times come from the file's packets, in presentation order, by the same rules
// as decoded frames' times, and ConvertKept() gives the picture size with no pixels. MP4
// clips are then timed from their sample tables (Mp4FrameTimes), without the decoder library.
//
// Pictures, and the times of files the tables cannot give, come from the decoder library's
// source (FfmpegVideoSource), made by the process's source factory: linking
// platform_video_ffmpeg installs one; the game installs one that loads its video module
// when first needed (app/VideoModule.h). Without a factory, or when it makes no source,
// Open() fails with "no video decoder is available" and the factory's reason.
#include <functional>
#include <memory>
#include <string>

#include "platform/video/VideoSource.h"

namespace platform {

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Makes the decoder library's sources; returns nullptr with a reason when it cannot.
    using SourceFactory = std::function<std::unique_ptr<VideoSource>(std::string& reason)>;
    // Sets the process's factory (main thread, before videos open); returns the previous one.
    static SourceFactory SetSourceFactory(SourceFactory factory);

    // Opens the file; false (with error()) when it is missing, not a video or has no
    // decodable video stream. Closes a file opened before.
    bool Open(const std::string& path);
    // Whether frames are decoded into pictures (the default) or only timed; takes effect at
    // the next Open().
    void SetPictures(bool pictures) { _pictures = pictures; }
    bool Pictures() const { return _pictures; }
    void Close();
    bool IsOpen() const;

    int Width() const;
    int Height() const;
    // Nominal seconds per frame (from the stream's frame rate; 1/30 when it has none).
    double FrameDuration() const;
    // The stream's length in seconds when the file states it, else 0.
    double DeclaredLength() const;

    // Decodes the next frame in presentation order and holds it; gives its time in seconds
    // from the stream's start and how long it stays on screen. False at the end of the
    // stream (error() empty) or on a decoding error (error() says which).
    bool DecodeNext(double& time, double& duration);
    // Makes the frame just decoded the one to show (a reference moves; nothing is copied),
    // so that decoding on does not overwrite it.
    void KeepDecoded();
    // Converts the kept frame into RGBA pixels, reusing the buffer's storage; false (with
    // error()) when nothing is kept or it cannot be converted. Frames that are skipped over
    // are never converted.
    bool ConvertKept(VideoFrame& out);
    // Back to the first frame; false (with error()) when the file cannot seek.
    bool Rewind();

    const std::string& Error() const { return _source && _error.empty() ? _source->Error() : _error; }

private:
    std::unique_ptr<VideoSource> _source;
    std::string _error;
    bool _pictures = true;
};

}  // namespace platform
