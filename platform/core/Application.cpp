/*
 * Keeps the program's global settings in one object that the static methods of Application read
 * and write. The data folder, device identifier and assets folder have fallbacks worked out when
 * they are asked for, and a missing name or assets folder is logged as an error once. Set names
 * and paths before reading them: strings already handed out are copies and do not follow a later
 * change.
 */
#include "platform/core/Application.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/core/Log.h"

#ifndef GROWER_VERSION
#define GROWER_VERSION "0.0.0"
#endif

namespace platform {
namespace {

// Used only when nobody named the application: a folder no game owns, so that a library user
// who forgot the call never writes into another game's saves or reads its content.
constexpr const char* unnamedApplication = "unnamed-application";
constexpr const char* unsetAssetsPath = "assets";

struct AppState {
    std::string name;
    std::string dataPath;
    std::string deviceId;
    std::string assetsPath;
    bool dataPathSet = false;  // by SetPersistentDataPath, not derived from the name
    bool namelessLogged = false;
    bool noAssetsLogged = false;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    int targetFrameRate = -1;
    bool quit = false;
};

// A local static is built on the first call, so other files' static initialisers can already use
// it.
AppState& AppStateInstance() {
    static AppState s;
    return s;
}

// An empty variable counts as unset. For the name mygame, with XDG_DATA_HOME unset and
// HOME=/home/user, the result is /home/user/.local/share/mygame; with neither it is .mygame-data,
// relative to the working folder.
std::string DefaultDataPath(AppState& s) {
    std::string name = s.name;
    if (name.empty()) {
        name = unnamedApplication;
        if (!s.namelessLogged) {
            s.namelessLogged = true;
            Log::Error(
                std::string("platform::Application: no application name set, so files are saved under \"") +
                unnamedApplication +
                "\"; call platform::Application::SetApplicationName(\"<your game>\") (or "
                "SetPersistentDataPath) before the first save");
        }
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::string(xdg) + "/" + name;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::string(home) + "/.local/share/" + name;
    return "." + name + "-data";
}

}  // namespace

std::string Application::Version() { return GROWER_VERSION; }

void Application::SetApplicationName(const std::string& name) {
    // The name becomes a path component: it must not climb out of the data root.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        throw std::invalid_argument("Application name must be a single folder name: " + name);
    AppState& s = AppStateInstance();
    s.name = name;
    // Drops a path derived from the old name so that the next PersistentDataPath call builds it
    // anew; a path set explicitly stays.
    if (!s.dataPathSet) s.dataPath.clear();
}

std::string Application::ApplicationName() { return AppStateInstance().name; }

// The folder is created on every call, so one deleted while the program runs comes back. A failure
// is logged and the path is still returned, so callers must be ready for a failing write.
std::string Application::PersistentDataPath() {
    AppState& s = AppStateInstance();
    if (s.dataPath.empty()) s.dataPath = DefaultDataPath(s);
    std::error_code ec;
    std::filesystem::create_directories(s.dataPath, ec);
    if (ec) Log::Error("Could not create the data folder " + s.dataPath + ": " + ec.message());
    return s.dataPath;
}

void Application::SetPersistentDataPath(const std::string& path) {
    AppState& s = AppStateInstance();
    s.dataPath = path;
    // An empty path goes back to the default derived from the name.
    s.dataPathSet = !path.empty();
}

// The fallback is stored like a real identifier, so the file is not tried again and the warning is
// not repeated. Setting an empty identifier makes the next call read the file again.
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

// Only sets a flag, which the loop has to poll through QuitRequested and which stays set until
// ResetQuit.
void Application::Quit() { AppStateInstance().quit = true; }
bool Application::QuitRequested() { return AppStateInstance().quit; }
void Application::ResetQuit() { AppStateInstance().quit = false; }

std::string Application::AssetsPath() {
    AppState& s = AppStateInstance();
    if (!s.assetsPath.empty()) return s.assetsPath;
    if (!s.noAssetsLogged) {
        s.noAssetsLogged = true;
        Log::Error(std::string("platform::Application: no assets folder set, so content is read from \"") +
                   unsetAssetsPath +
                   "\" under the working folder; call platform::Application::SetAssetsPath(<folder>) before "
                   "loading scenes or data assets");
    }
    return unsetAssetsPath;
}
// An empty path brings back the fallback; noAssetsLogged is not reset, so the error still appears
// at most once per run.
void Application::SetAssetsPath(const std::string& path) { AppStateInstance().assetsPath = path; }

}  // namespace platform
