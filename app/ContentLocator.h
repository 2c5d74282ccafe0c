#pragma once
// Where `grower` finds its content (scenes, templates, data assets) when --assets is not
// given, in this order:
//   1. <folder of the executable>/../share/grower, the installed layout (bin/ beside
//      share/), when it holds ProjectSettings.json;
//   2. the source tree's assets/, only when the executable is the one in the build folder
//      (its folder is the build folder the app was configured with);
//   3. nothing: Find returns std::nullopt and Error() names the folder looked in and the
//      option that fixes it: "grower: no game content found in <folder>; install the game
//      or pass --assets <folder>".
// The executable's own path comes from /proc/self/exe, so a copy or a symlink on PATH
// still finds the content of the install it belongs to.
#include <optional>
#include <string>

class ContentLocator {
public:
    // buildDir: the folder the executable is built into; sourceAssets: the source tree's
    // content folder (both fixed when the app is configured).
    ContentLocator(std::string buildDir, std::string sourceAssets)
        : _buildDir(std::move(buildDir)), _sourceAssets(std::move(sourceAssets)) {}

    // The locator of this build (the folders compiled into the app).
    static ContentLocator ForThisBuild();
    // The running executable's path, or "" when it cannot be read.
    static std::string ExecutablePath();
    // Whether the executable at this path is the one the build made (it sits in the build
    // folder the app was configured with), which alone may use the build's own files.
    static bool IsBuildExecutable(const std::string& executablePath);

    // The content folder for an executable at this path.
    std::optional<std::string> Find(const std::string& executablePath) const;
    // The message for an executable whose content was not found.
    static std::string Error(const std::string& executablePath);

    // The installed content folder for an executable at this path.
    static std::string InstalledFolder(const std::string& executablePath);

private:
    std::string _buildDir;
    std::string _sourceAssets;
};
