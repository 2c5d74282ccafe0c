// Where the executable finds its content: the installed layout, the build folder's source
// tree, or nowhere, for executables laid out as an install, a build and a stray copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "app/ContentLocator.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Each case builds a small tree in its own temporary folder, asks ContentLocator::Find where the
// content for an executable in that tree lies, and compares the answer with the expected one. The
// flags of a LayoutCase decide which files, folders and symlink exist and which build folder the
// locator is given; Found says which of the two candidate folders must come back, if either. The
// table near the end supplies the cases, and the last test checks the error text and an empty
// executable path without building a tree.
enum class Found { Installed, Source, Nothing };

struct LayoutCase {
    const char* name;
    const char* exe;                 // executable, relative to the case's folder
    bool installedContent;           // <exe>/../share/grower/ProjectSettings.json exists
    bool installedFolderOnly;        // <exe>/../share/grower exists without the settings
    bool sourceContent;              // src/assets/ProjectSettings.json exists
    bool exeInBuildFolder;           // the locator's build folder is the executable's folder
    bool buildFolderThroughSymlink;  // ... named through a symlink to it
    Found expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ContentLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    static void Touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "{}";
    }
    testsupport::TempDir _folder{"grower-content"};
    // Must stay below _folder: members are initialised in declaration order, and this one reads
    // the folder's path.
    const fs::path root = _folder.Path();
};

TEST_P(ContentLayout, FindsTheContentOfItsOwnLayout) {
    const LayoutCase& c = GetParam();
    const fs::path exe = root / c.exe;
    Touch(exe);
    // Two parents up from the executable, then down again: usr/bin/grower gives usr/share/grower.
    const fs::path installed = exe.parent_path().parent_path() / "share" / "grower";
    if (c.installedContent) Touch(installed / "ProjectSettings.json");
    if (c.installedFolderOnly) fs::create_directories(installed);
    const fs::path source = root / "src" / "assets";
    if (c.sourceContent) Touch(source / "ProjectSettings.json");
    // Executables under usr, opt or elsewhere lie outside this folder, so for them the source tree
    // must not be used even where it exists.
    fs::path buildDir = root / "build" / "app";
    if (c.exeInBuildFolder) buildDir = exe.parent_path();
    if (c.buildFolderThroughSymlink) {
        fs::create_directory_symlink(exe.parent_path(), root / "linked-build");
        // The link's path differs from the executable's folder as text, so the source tree is
        // found only if the locator sees both names as one folder.
        buildDir = root / "linked-build";
    }

    const auto found = ContentLocator(buildDir.string(), source.string()).Find(exe.string());
    switch (c.expected) {
        case Found::Installed:
            ASSERT_TRUE(found.has_value());
            // Path equality compares the text element by element, so an answer such as
            // usr/bin/../share/grower would fail here.
            EXPECT_EQ(fs::path(*found), installed);
            break;
        case Found::Source:
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(fs::path(*found), source);
            break;
        case Found::Nothing:
            // The streamed *found is evaluated only when the expectation fails, which is when
            // there is a value to print.
            EXPECT_FALSE(found.has_value()) << *found;
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(App, ContentLayout,
                         ::testing::Values(LayoutCase{"Installed", "usr/bin/grower", true, false, true, false,
                                                      false, Found::Installed},
                                           LayoutCase{"BuildFolder", "build/app/grower", false, false, true,
                                                      true, false, Found::Source},
                                           LayoutCase{"BuildFolderThroughSymlink", "build/app/grower", false,
                                                      false, true, false, true, Found::Source},
                                           LayoutCase{"InstalledWinsInTheBuildFolder", "build/app/grower",
                                                      true, false, true, true, false, Found::Installed},
                                           LayoutCase{"CopyElsewhereNeverReadsTheSourceTree",
                                                      "elsewhere/bin/grower", false, false, true, false,
                                                      false, Found::Nothing},
                                           LayoutCase{"InstalledFolderWithoutSettings", "opt/bin/grower",
                                                      false, true, true, false, false, Found::Nothing},
                                           LayoutCase{"BuildFolderWithoutSourceContent", "build/app/grower",
                                                      false, false, false, true, false, Found::Nothing}),
                         testsupport::CaseName());

TEST(ContentLocator, TheErrorNamesTheFolderAndTheOption) {
    EXPECT_EQ(ContentLocator::Error("/opt/game/bin/grower"),
              "grower: no game content found in /opt/game/share/grower; install the game or pass "
              "--assets <folder>");
    // An empty path names no executable, so there is no layout to search from.
    EXPECT_FALSE(ContentLocator("/b", "/s").Find("").has_value());
}

}  // namespace
