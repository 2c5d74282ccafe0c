#include "app/ContentLocator.h"

#include <filesystem>
#include <system_error>

#ifndef GROWER_BUILD_BIN_DIR
#define GROWER_BUILD_BIN_DIR ""
#endif
#ifndef GROWER_SOURCE_ASSETS_DIR
#define GROWER_SOURCE_ASSETS_DIR ""
#endif

namespace fs = std::filesystem;

namespace {

bool HoldsContent(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "ProjectSettings.json", ec);
}

// Both sides are made canonical, so that a build folder reached through a symlink still
// counts as the build folder, and a copy elsewhere does not.
bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec1, ec2;
    const fs::path ca = fs::weakly_canonical(a, ec1);
    const fs::path cb = fs::weakly_canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

}  // namespace

ContentLocator ContentLocator::ForThisBuild() {
    return ContentLocator(GROWER_BUILD_BIN_DIR, GROWER_SOURCE_ASSETS_DIR);
}

std::string ContentLocator::ExecutablePath() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

bool ContentLocator::IsBuildExecutable(const std::string& executablePath) {
    const std::string buildDir = GROWER_BUILD_BIN_DIR;
    return !executablePath.empty() && !buildDir.empty() &&
           SameFolder(fs::path(executablePath).parent_path(), buildDir);
}

std::string ContentLocator::InstalledFolder(const std::string& executablePath) {
    return (fs::path(executablePath).parent_path().parent_path() / "share" / "grower").string();
}

std::optional<std::string> ContentLocator::Find(const std::string& executablePath) const {
    if (executablePath.empty()) return std::nullopt;
    const fs::path installed = InstalledFolder(executablePath);
    if (HoldsContent(installed)) return installed.string();
    // The source tree is only for the executable the build just made; an installed copy
    // must never reach back into the folder it was built from.
    const fs::path exeDir = fs::path(executablePath).parent_path();
    if (!_buildDir.empty() && !_sourceAssets.empty() && SameFolder(exeDir, _buildDir) &&
        HoldsContent(_sourceAssets))
        return _sourceAssets;
    return std::nullopt;
}

std::string ContentLocator::Error(const std::string& executablePath) {
    const std::string where = executablePath.empty() ? std::string("(the executable's path is unknown)")
                                                     : InstalledFolder(executablePath);
    return "grower: no game content found in " + where + "; install the game or pass --assets <folder>";
}
