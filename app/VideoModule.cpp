#include "app/VideoModule.h"

#include <memory>

#include "app/AppModule.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/ffmpeg/FfmpegModule.h"

#ifndef GROWER_VIDEO_MODULE_BUILD_PATH
#define GROWER_VIDEO_MODULE_BUILD_PATH ""
#endif

namespace {

using Create = platform::VideoSource* (*)();

AppModule Module() { return AppModule("video", VideoModule::fileName, GROWER_VIDEO_MODULE_BUILD_PATH); }

// Opened once for the process; a failure is not retried either, so that every video after
// the first gets the same reason without another look at the disk.
Create Load(const std::string& executablePath, std::string& reason) {
    static bool tried = false;
    static Create create = nullptr;
    static std::string failure;
    if (!tried) {
        tried = true;
        create = reinterpret_cast<Create>(Module().Open(executablePath, GROWER_VIDEO_FFMPEG_CREATE, failure));
    }
    if (create == nullptr) reason = failure;
    return create;
}

}  // namespace

std::string VideoModule::InstalledPath(const std::string& executablePath) {
    return Module().InstalledPath(executablePath);
}

void VideoModule::Install(const std::string& executablePath) {
    platform::VideoDecoder::SetSourceFactory(
        [executablePath](std::string& reason) -> std::unique_ptr<platform::VideoSource> {
            const Create create = Load(executablePath, reason);
            if (create == nullptr) return nullptr;
            return std::unique_ptr<platform::VideoSource>(create());
        });
}
