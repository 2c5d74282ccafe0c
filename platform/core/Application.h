#pragma once
// Facts about the running application: version text, persistent data folder, device
// identifier, platform, target frame rate and quit requests.
#include <string>

namespace platform {

enum class RuntimePlatform { LinuxPlayer, LinuxEditor, Android, IPhonePlayer, WindowsPlayer, OSXPlayer };

class Application {
public:
    // The version text of this build (the CMake project version).
    static std::string Version();

    // The folder for files that survive restarts. Default: $XDG_DATA_HOME/grower, else
    // ~/.local/share/grower. Created on first use.
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(const std::string& path);

    // The device's unique identifier: /etc/machine-id unless overridden (tests, --device-id).
    static std::string DeviceUniqueIdentifier();
    static void SetDeviceUniqueIdentifier(const std::string& id);

    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool IsEditor();

    // Frames per second the frame loop aims for in a window; headless runs ignore it.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Asks the frame loop to stop after the current frame.
    static void Quit();
    static bool QuitRequested();
    static void ResetQuit();

    // The folder that holds scenes, templates and data assets.
    static std::string AssetsPath();
    static void SetAssetsPath(const std::string& path);
};

}  // namespace platform
