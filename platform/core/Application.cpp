#include "platform/core/Application.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

#ifndef GROWER_VERSION
#define GROWER_VERSION "0.0.0"
#endif
#ifndef GROWER_DEFAULT_ASSETS_DIR
#define GROWER_DEFAULT_ASSETS_DIR "assets"
#endif

namespace platform {
namespace {

struct AppState {
    std::string dataPath;
    std::string deviceId;
    std::string assetsPath = GROWER_DEFAULT_ASSETS_DIR;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    int targetFrameRate = -1;
    bool quit = false;
};

AppState& AppStateInstance() {
    static AppState s;
    return s;
}

std::string DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::string(xdg) + "/grower";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::string(home) + "/.local/share/grower";
    return ".grower-data";
}

}  // namespace

std::string Application::Version() { return GROWER_VERSION; }

std::string Application::PersistentDataPath() {
    AppState& s = AppStateInstance();
    if (s.dataPath.empty()) s.dataPath = DefaultDataPath();
    std::error_code ec;
    std::filesystem::create_directories(s.dataPath, ec);
    if (ec) Log::Error("Could not create the data folder " + s.dataPath + ": " + ec.message());
    return s.dataPath;
}

void Application::SetPersistentDataPath(const std::string& path) { AppStateInstance().dataPath = path; }

std::string Application::DeviceUniqueIdentifier() {
    AppState& s = AppStateInstance();
    if (s.deviceId.empty()) {
        std::ifstream in("/etc/machine-id");
        std::string id;
        if (in && std::getline(in, id) && !id.empty()) {
            s.deviceId = id;
        } else {
            s.deviceId = "unknown-device";
            Log::Warning("No /etc/machine-id; the device identifier is \"unknown-device\"");
        }
    }
    return s.deviceId;
}

void Application::SetDeviceUniqueIdentifier(const std::string& id) { AppStateInstance().deviceId = id; }

RuntimePlatform Application::Platform() { return AppStateInstance().platform; }
void Application::SetPlatform(RuntimePlatform platform) { AppStateInstance().platform = platform; }
bool Application::IsEditor() { return AppStateInstance().platform == RuntimePlatform::LinuxEditor; }

int Application::TargetFrameRate() { return AppStateInstance().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { AppStateInstance().targetFrameRate = fps; }

void Application::Quit() { AppStateInstance().quit = true; }
bool Application::QuitRequested() { return AppStateInstance().quit; }
void Application::ResetQuit() { AppStateInstance().quit = false; }

std::string Application::AssetsPath() { return AppStateInstance().assetsPath; }
void Application::SetAssetsPath(const std::string& path) { AppStateInstance().assetsPath = path; }

}  // namespace platform
