// The application's identity: the name behind the default data folder and the assets folder,
// which the engine never assumes for a game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The full text of the log line, compared as a whole; a change to the message in Application must
// be made here too.
const char* const noName =
    "platform::Application: no application name set, so files are saved under \"unnamed-application\"; call "
    "platform::Application::SetApplicationName(\"<your game>\") (or SetPersistentDataPath) before the first "
    "save";
const char* const noAssets =
    "platform::Application: no assets folder set, so content is read from \"assets\" under the working "
    "folder; "
    "call platform::Application::SetAssetsPath(<folder>) before loading scenes or data assets";

// Each test runs with XDG_DATA_HOME pointing at a fresh folder and no identity set.
class ApplicationIdentity : public ::testing::Test {
protected:
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once setenv changes the variable. The flag tells an unset variable from one set to an empty
    // value.
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        const char* old = std::getenv("XDG_DATA_HOME");
        hadXdg = old != nullptr;
        if (hadXdg) savedXdg = old;
        ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    }
    // A variable that was not set before is removed again, since leaving it empty would be a
    // different state for whatever runs next.
    void TearDown() override {
        if (hadXdg)
            ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    // Must stay above root, which takes its path from it during construction.
    testsupport::TempDir _folder{"grower-app"};
    const fs::path root = _folder.Path();
    bool hadXdg = false;
    std::string savedXdg;
};

TEST_F(ApplicationIdentity, TheNameChoosesTheDataFolderUntilAFolderIsSet) {
    LogCapture log;
    Application::SetApplicationName("second-game");
    EXPECT_EQ(Application::ApplicationName(), "second-game");
    // Asking for the path also creates the folder, as the next check shows.
    EXPECT_EQ(Application::PersistentDataPath(), (root / "second-game").string());
    EXPECT_TRUE(fs::is_directory(root / "second-game"));

    // Renaming after a first use moves the derived folder along; a folder set by hand stays.
    Application::SetApplicationName("renamed");
    EXPECT_EQ(Application::PersistentDataPath(), (root / "renamed").string());
    // From here on the explicit folder wins, and a later change of name no longer affects the
    // path.
    Application::SetPersistentDataPath((root / "chosen").string());
    Application::SetApplicationName("ignored-for-the-folder");
    EXPECT_EQ(Application::PersistentDataPath(), (root / "chosen").string());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ApplicationIdentity, WithoutANameTheDataFolderIsNoGamesAndTheFixIsLoggedOnce) {
    LogCapture log;
    // Asked twice on purpose: both calls give the same fallback folder, but only the first may
    // log.
    EXPECT_EQ(Application::PersistentDataPath(), (root / "unnamed-application").string());
    EXPECT_EQ(Application::PersistentDataPath(), (root / "unnamed-application").string());
    EXPECT_FALSE(fs::exists(root / "grower")) << "never another game's folder";
    EXPECT_TRUE(log.Contains(noName, LogLevel::Error));
    EXPECT_EQ(log.Count(noName), 1);
}

TEST_F(ApplicationIdentity, WithoutAnAssetsFolderTheFixIsLoggedOnce) {
    LogCapture log;
    EXPECT_EQ(Application::AssetsPath(), "assets");
    EXPECT_EQ(Application::AssetsPath(), "assets");
    EXPECT_TRUE(log.Contains(noAssets, LogLevel::Error));
    EXPECT_EQ(log.Count(noAssets), 1);

    // Emptied so that the last check covers only what happens after a folder is set, when nothing
    // may be reported.
    log.Clear();
    Application::SetAssetsPath((root / "content").string());
    EXPECT_EQ(Application::AssetsPath(), (root / "content").string());
    EXPECT_TRUE(log.Lines().empty());
}

class BadApplicationName : public ::testing::TestWithParam<std::string> {};

TEST_P(BadApplicationName, IsRefusedAndKeepsThePreviousName) {
    // A known good name goes in first, so that a refused one can be shown to have changed nothing.
    Application::SetApplicationName("kept");
    try {
        Application::SetApplicationName(GetParam());
        // FAIL records the failure and returns from the test; it throws nothing that the handler
        // below would catch.
        FAIL() << "accepted " << GetParam();
    } catch (const std::invalid_argument& e) {
        // The message ends with the refused name itself, so the caller can see which value was
        // wrong.
        EXPECT_EQ(std::string(e.what()), "Application name must be a single folder name: " + GetParam());
    }
    EXPECT_EQ(Application::ApplicationName(), "kept");
}

// The refused values are the empty name, the two dot names and names with a slash: each would lead
// to something other than one folder directly below the data root. The function supplies readable
// test names because GoogleTest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Core, BadApplicationName, ::testing::Values("", ".", "..", "a/b", "/abs", "../up"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             const std::string& n = info.param;
                             if (n.empty()) return std::string("Empty");
                             if (n == ".") return std::string("Dot");
                             if (n == "..") return std::string("DotDot");
                             if (n == "a/b") return std::string("Slash");
                             if (n == "/abs") return std::string("Absolute");
                             // Reached by "../up" alone. A further value needs its own branch
                             // above, as GoogleTest rejects two cases with the same name.
                             return std::string("Climbing");
                         });

TEST(EngineCurrent, WithoutAnEngineThrowsAndNamesTheFix) {
    Log::SetConsoleEnabled(false);
    // The test makes sense only while no engine is alive in this process, so it stops here if one
    // is.
    ASSERT_FALSE(Engine::HasCurrent());
    LogCapture log;
    const std::string fix =
        "no platform::Engine exists: make one (platform::Engine engine;) before using scenes, components, "
        "timers or the libraries built on them, and keep it alive while they run";
    try {
        // The same text must arrive twice: in the exception for the caller and as an error in the
        // log.
        Engine::Current();
        FAIL() << "no throw";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), fix);
    }
    EXPECT_TRUE(log.Contains(fix, LogLevel::Error));
    {
        // The engine becomes the current one by being constructed. The inner scope ends its life
        // before the last check, which expects the throw to be back.
        Engine engine;
        EXPECT_EQ(&Engine::Current(), &engine);
    }
    EXPECT_THROW(Engine::Current(), std::logic_error) << "gone with its engine";
}

}  // namespace
