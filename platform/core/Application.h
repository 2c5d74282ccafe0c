#pragma once
// Facts about the running application: its name, version text, persistent data folder,
// assets folder, device identifier, platform, target frame rate and quit requests.
//
// The engine carries no game's identity: the game names itself before anything reads a
// path. Call order, once at start-up and before the first scene, save or analytics call:
//   Application::SetApplicationName("mygame");   // data folder $XDG_DATA_HOME/mygame
//   Application::SetAssetsPath("/path/to/content");
// A path read while nobody has set it is logged as an error once, with the call that sets
// it ("platform::Application: no application name set ...", "platform::Application: no
// assets folder set ..."), and a fallback that is no other game's folder is used
// ($XDG_DATA_HOME/unnamed-application, ./assets).
#include <string>

namespace platform {

enum class RuntimePlatform { LinuxPlayer, LinuxEditor, Android, IPhonePlayer, WindowsPlayer, OSXPlayer };

class Application {
public:
    // The version text of this build (the CMake project version).
    static std::string Version();

    // The name that the default data folder is made from: a single folder name (not empty,
    // no '/', not "." or ".."), else std::invalid_argument "Application name must be a single
    // folder name: <name>".
    static void SetApplicationName(const std::string& name);
    // The name set, or "" when none was.
    static std::string ApplicationName();

    // The folder for files that survive restarts. Default: $XDG_DATA_HOME/<name>, else
    // ~/.local/share/<name>. Created on first use.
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

    // The folder that holds scenes, templates and data assets (no default: see above).
    static std::string AssetsPath();
    static void SetAssetsPath(const std::string& path);
};

}  // namespace platform
