#pragma once
// The video module's one exported function (the module is built from FfmpegVideoSource and
// FfmpegModule.cpp alone): a new FFmpeg source, owned by the caller, who deletes it through
// the VideoSource interface. The loader finds it with dlsym under this name.
#include "platform/video/VideoSource.h"

#define GROWER_VIDEO_FFMPEG_CREATE "grower_video_ffmpeg_create"

extern "C" __attribute__((visibility("default"))) platform::VideoSource* grower_video_ffmpeg_create();
