// The entry point of the video module: a shared object holding FfmpegVideoSource alone, so
// that a game links FFmpeg's large tree of libraries only into the process that shows a
// video, when it first opens one (see app/VideoModule.h).
#include "platform/video/ffmpeg/FfmpegModule.h"

#include "platform/video/ffmpeg/FfmpegVideoSource.h"

extern "C" platform::VideoSource* grower_video_ffmpeg_create() { return new platform::FfmpegVideoSource(); }
