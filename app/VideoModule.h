#pragma once
// The game's video decoder, loaded when the first video that needs it opens: the FFmpeg
// source lives in a module of its own (grower_video_ffmpeg.so), so that a run that shows
// nothing never loads FFmpeg and its hundred libraries (headless runs time the splash from
// the file's tables).
//
// Install() makes the module's loader every VideoDecoder's source factory. The module is
// looked for where the game is installed (<prefix>/<libdir>/grower/ beside <prefix>/bin/grower)
// and, for the executable the build just made and no other copy, in the build folder. When it
// cannot be found or loaded, opening a video fails with a reason naming the paths tried or
// the loader's error, and is logged by the player; the game goes on without the video.
#include <string>

class VideoModule {
public:
    static constexpr const char* fileName = "grower_video_ffmpeg.so";

    // Main thread, once, before any video opens.
    static void Install(const std::string& executablePath);

    // Where the module is looked for, in order, for this executable.
    static std::string InstalledPath(const std::string& executablePath);
};
