#pragma once
// Reads the frames of one video file with FFmpeg (libavformat, libavcodec, libswscale) and
// turns them into RGBA pixels: the source VideoDecoder uses for pictures, and for the times
// of files the container's tables alone cannot time (Mp4FrameTimes).
//
// Open() picks the file's best video stream. Without pictures no frame is decoded: the
// frames' times come from the file's packets by the rules of FrameTimes. Nothing here throws;
// failures return false with a reason in Error() (FFmpeg's own text after a colon).
//
// This file and its .cpp use nothing of the engine but VideoSource.h and FrameTimes.h, so
// that they also build alone into the game's video module (grower_video_ffmpeg), which a
// game loads only when it shows a video.
#include <memory>
#include <string>

#include "platform/video/VideoSource.h"

namespace platform {

class FfmpegVideoSource : public VideoSource {
public:
    FfmpegVideoSource();
    ~FfmpegVideoSource() override;
    FfmpegVideoSource(const FfmpegVideoSource&) = delete;
    FfmpegVideoSource& operator=(const FfmpegVideoSource&) = delete;

    bool Open(const std::string& path, bool pictures) override;
    void Close();
    int Width() const override;
    int Height() const override;
    double FrameDuration() const override;
    double DeclaredLength() const override;
    bool DecodeNext(double& time, double& duration) override;
    void KeepDecoded() override;
    bool ConvertKept(VideoFrame& out) override;
    bool Rewind() override;
    const std::string& Error() const override { return _error; }

private:
    struct State;
    bool Fail(const std::string& what, int code);
    bool ReceiveFrame(double& time, double& duration, bool& got);
    bool ReadPacketTimes();

    std::unique_ptr<State> _state;
    std::string _error;
};

}  // namespace platform
