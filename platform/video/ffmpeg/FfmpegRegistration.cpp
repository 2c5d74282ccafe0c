// Linking platform_video_ffmpeg (whole, as it registers) makes every VideoDecoder of the
// program decode with FFmpeg.
#include "platform/video/VideoDecoder.h"
#include "platform/video/ffmpeg/FfmpegVideoSource.h"

namespace {

const bool registered = [] {
    platform::VideoDecoder::SetSourceFactory([](std::string&) -> std::unique_ptr<platform::VideoSource> {
        return std::make_unique<platform::FfmpegVideoSource>();
    });
    return true;
}();

}  // namespace
