#pragma once
// One opened video file as the player reads it: the frames' times in presentation order
// and, when pictures are decoded, the frame to show as RGBA pixels. VideoDecoder picks the
// source: the container's own tables when only times are needed (Mp4FrameTimes), else the
// decoder library's source (ffmpeg/FfmpegVideoSource, loaded only when it is needed).
//
// The contract of each call is VideoDecoder's (VideoDecoder.h); nothing here throws:
// failures return false with a reason in Error().
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One decoded picture, RGBA with 8 bits per channel, top row first.
struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Presentation time in seconds, and how long the picture stays on screen.
    double time = 0.0;
    double duration = 0.0;
    // Counts the frames decoded since the player started (-1 before the first): a viewer
    // uploads the pixels again only when it changes.
    std::int64_t index = -1;
};

class VideoSource {
public:
    virtual ~VideoSource() = default;

    // Opens the file, decoding pictures or only timing the frames.
    virtual bool Open(const std::string& path, bool pictures) = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual double FrameDuration() const = 0;
    virtual double DeclaredLength() const = 0;
    virtual bool DecodeNext(double& time, double& duration) = 0;
    virtual void KeepDecoded() = 0;
    virtual bool ConvertKept(VideoFrame& out) = 0;
    virtual bool Rewind() = 0;
    virtual const std::string& Error() const = 0;
};

}  // namespace platform
