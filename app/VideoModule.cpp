#include "app/VideoModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/video/VideoDecoder.h"
#include "platform/video/ffmpeg/FfmpegModule.h"

#ifndef GROWER_BUILD_BIN_DIR
#define GROWER_BUILD_BIN_DIR ""
#endif
#ifndef GROWER_VIDEO_MODULE_BUILD_PATH
#define GROWER_VIDEO_MODULE_BUILD_PATH ""
#endif
#ifndef GROWER_INSTALL_LIBDIR
#define GROWER_INSTALL_LIBDIR "lib"
#endif

namespace fs = std::filesystem;

namespace {

using Create = platform::VideoSource* (*)();

bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec1, ec2;
    const fs::path ca = fs::weakly_canonical(a, ec1);
    const fs::path cb = fs::weakly_canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

// Opened once and kept for the process: sources made from it may live until exit.
Create Load(const std::string& executablePath, std::string& reason) {
    static Create create = nullptr;
    static std::string failure;
    if (create != nullptr || !failure.empty()) {
        reason = failure;
        return create;
    }
    std::string path = VideoModule::InstalledPath(executablePath);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        // The source tree's build, only for the executable it made.
        const std::string built = GROWER_VIDEO_MODULE_BUILD_PATH;
        if (!built.empty() && std::string(GROWER_BUILD_BIN_DIR).size() > 0 &&
            SameFolder(fs::path(executablePath).parent_path(), GROWER_BUILD_BIN_DIR) &&
            fs::is_regular_file(built, ec)) {
            path = built;
        } else {
            failure = "the video module " + path + " is missing";
            reason = failure;
            return nullptr;
        }
    }
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = ::dlerror();
        failure = "the video module " + path + " cannot be loaded: " + (error ? error : "unknown error");
        reason = failure;
        return nullptr;
    }
    create = reinterpret_cast<Create>(::dlsym(handle, GROWER_VIDEO_FFMPEG_CREATE));
    if (create == nullptr) {
        failure = "the video module " + path + " has no " + GROWER_VIDEO_FFMPEG_CREATE;
        reason = failure;
    }
    return create;
}

}  // namespace

std::string VideoModule::InstalledPath(const std::string& executablePath) {
    return (fs::path(executablePath).parent_path().parent_path() / GROWER_INSTALL_LIBDIR / "grower" /
            fileName)
        .string();
}

void VideoModule::Install(const std::string& executablePath) {
    platform::VideoDecoder::SetSourceFactory(
        [executablePath](std::string& reason) -> std::unique_ptr<platform::VideoSource> {
            const Create create = Load(executablePath, reason);
            if (create == nullptr) return nullptr;
            return std::unique_ptr<platform::VideoSource>(create());
        });
}
