// The window stack is the window module's alone: the built `grower` run as a child process on
// its headless paths loads none of SDL, SDL_mixer, GL, libepoxy or Dear ImGui (the dynamic
// loader's own account, LD_DEBUG=files, lists every library it maps, also those opened later
// with dlopen); a run that asks for a window loads the module, bound to the executable; and a
// copy of the executable whose module is missing or broken says which file, and fails only
// when a window is asked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <system_error>

#include "tests/support/CaseName.h"
#include "tests/support/ShellCommand.h"

namespace fs = std::filesystem;

namespace {

using Outcome = testsupport::CommandOutcome;  // output: stdout and stderr

// env: assignments put before the command (the display is always removed first).
Outcome RunGrower(const std::string& env, const std::string& executable, const std::string& args) {
    return testsupport::RunShellCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + env + " '" + executable +
                                        "' --assets " + GROWER_ASSETS_DIR + " " + args + " 2>&1");
}

// A fresh folder of this test's own in the build tree (the copies of the executable below are
// hard links, which need the build's file system).
fs::path FreshFolder(const std::string& name) {
    const fs::path folder = fs::path(GROWER_TEST_WORK_DIR) / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string Replace(std::string text, const std::string& key, const std::string& value) {
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// The libraries the loader mapped, by file name, from the LD_DEBUG_OUTPUT files of one run.
std::set<std::string> LoadedLibraries(const fs::path& folder, const std::string& prefix) {
    std::set<std::string> names;
    const std::regex mapped(R"(file=(\S+) \[0\];)");
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), mapped); it != std::sregex_iterator();
             ++it)
            names.insert(fs::path((*it)[1].str()).filename().string());
    }
    return names;
}

// The window stack: SDL and SDL_mixer, GL by any of its names, libepoxy, Dear ImGui, the module.
std::set<std::string> WindowLibraries(const std::set<std::string>& loaded) {
    const std::regex window(
        R"(lib(SDL2|SDL2_mixer|GL|GLX|GLdispatch|EGL|OpenGL|epoxy|imgui)[-_.].*|grower_window\.so)");
    std::set<std::string> found;
    for (const std::string& name : loaded)
        if (std::regex_match(name, window)) found.insert(name);
    return found;
}

std::string Joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += n + " ";
    return text;
}

struct Traced {
    Outcome outcome;
    std::set<std::string> loaded;
};

// Runs the build's executable under the loader's trace.
Traced RunTraced(const fs::path& folder, const std::string& env, const std::string& args) {
    Traced t;
    t.outcome = RunGrower("LD_DEBUG=files LD_DEBUG_OUTPUT='" + (folder / "ld").string() + "' " + env,
                          GROWER_EXECUTABLE, Replace(args, "{dir}", folder.string()));
    t.loaded = LoadedLibraries(folder, "ld.");
    return t;
}

struct HeadlessCase {
    std::string name;
    std::string args;         // {dir} stands for a fresh folder of the case's own
    std::string before = "";  // run first (untraced), e.g. to record the replay played back
    int exitCode = 0;

    friend void PrintTo(const HeadlessCase& c, std::ostream* os) { *os << "grower " << c.args; }
};

class HeadlessPath : public ::testing::TestWithParam<HeadlessCase> {};

TEST_P(HeadlessPath, LoadsNoWindowLibrary) {
    const HeadlessCase& c = GetParam();
    const fs::path folder = FreshFolder("headless-" + c.name);
    if (!c.before.empty()) {
        const Outcome setup = RunGrower("", GROWER_EXECUTABLE, Replace(c.before, "{dir}", folder.string()));
        ASSERT_EQ(setup.exitCode, 0) << setup.output;
    }
    const Traced t = RunTraced(folder, "", c.args);
    EXPECT_EQ(t.outcome.exitCode, c.exitCode) << t.outcome.output;
    // The trace saw the run at all: the C++ runtime is always loaded.
    ASSERT_NE(Joined(t.loaded).find("libstdc++"), std::string::npos) << Joined(t.loaded);
    EXPECT_EQ(Joined(WindowLibraries(t.loaded)), "") << t.outcome.output;
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    App, HeadlessPath,
    ::testing::Values(HeadlessCase{"Version", "--version"}, HeadlessCase{"Help", "--help"},
                      HeadlessCase{"HeadlessFrames", "--headless --frames 30 --seed 1 --data-dir {dir}/data"},
                      // Without a display, a run that ends by itself goes headless.
                      HeadlessCase{"FramesWithoutDisplay", "--frames 30 --seed 1 --data-dir {dir}/data"},
                      HeadlessCase{"Autoplay", "--autoplay --levels 1 --seed 1 --data-dir {dir}/data"},
                      HeadlessCase{"ListOptions", "--list-options --seed 1 --data-dir {dir}/data"},
                      HeadlessCase{"SaveShow", "save show --data-dir {dir}/data",
                                   "--headless --autoplay --levels 1 --seed 1 --data-dir {dir}/data"},
                      HeadlessCase{
                          "ReplayHeadless", "--replay {dir}/run.grr",
                          "--headless --frames 120 --seed 1 --data-dir {dir}/data --record {dir}/run.grr"},
                      // Refused for want of a window: still nothing of the window is loaded to say so.
                      HeadlessCase{"NoDisplayNoEnd", "--data-dir {dir}/data", "", 2}),
    testsupport::CaseName());

// A window run loads the module and its libraries at the start, whether or not a window can
// then be opened: here SDL finds no video driver, so the screenshot fails the way it does
// without a display, after the module was bound to the executable (at once, RTLD_NOW: a symbol
// it needs and the executable does not export would have failed the load).
TEST(WindowModule, AWindowRunLoadsTheModuleBoundToTheExecutable) {
    const fs::path folder = FreshFolder("window-run");
    const Traced t = RunTraced(folder, "SDL_VIDEODRIVER=grower-no-such-driver",
                               "--screenshot {dir}/shot.png --data-dir {dir}/data");
    EXPECT_EQ(t.outcome.exitCode, 1) << t.outcome.output;
    EXPECT_NE(t.outcome.output.find("--screenshot needs a display"), std::string::npos) << t.outcome.output;
    EXPECT_EQ(t.outcome.output.find("module"), std::string::npos) << t.outcome.output;
    const std::set<std::string> window = WindowLibraries(t.loaded);
    EXPECT_EQ(window.count("grower_window.so"), 1u) << Joined(t.loaded);
    EXPECT_NE(Joined(window).find("libSDL2-"), std::string::npos) << Joined(t.loaded);
    // The sound device registers itself, so nothing of the module calls it: it must come along.
    EXPECT_NE(Joined(window).find("libSDL2_mixer"), std::string::npos) << Joined(t.loaded);
    fs::remove_all(folder);
}

// A copy of the executable laid out as an install (bin/grower, lib/grower/), with the window
// module as the case puts it there.
enum class ModuleFile { Missing, Garbage, Foreign };

struct BrokenModuleCase {
    std::string name;
    ModuleFile module;
    std::string args;  // {dir}: the install's folder
    std::string env;   // e.g. a display, so that the plain game asks for a window
    int exitCode;
    std::string says;  // "" when the output must not mention the module at all

    friend void PrintTo(const BrokenModuleCase& c, std::ostream* os) { *os << c.env << " grower " << c.args; }
};

class BrokenModule : public ::testing::TestWithParam<BrokenModuleCase> {};

TEST_P(BrokenModule, NamesTheFileWhenAWindowIsAskedFor) {
    const BrokenModuleCase& c = GetParam();
    const fs::path dir = FreshFolder("install-" + c.name);
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "lib" / "grower");
    const fs::path grower = dir / "bin" / "grower";
    std::error_code ec;
    fs::create_hard_link(GROWER_EXECUTABLE, grower, ec);
    if (ec) fs::copy_file(GROWER_EXECUTABLE, grower);
    const fs::path module = dir / "lib" / "grower" / "grower_window.so";
    if (c.module == ModuleFile::Garbage) {
        std::ofstream(module) << "not a shared object\n";
    } else if (c.module == ModuleFile::Foreign) {
        // A real module of the game, but not the window's: it has no entry point of that name.
        fs::copy_file(GROWER_VIDEO_MODULE, module);
    }

    const Outcome out = RunGrower(c.env, grower.string(), Replace(c.args, "{dir}", dir.string()));
    EXPECT_EQ(out.exitCode, c.exitCode) << out.output;
    if (c.says.empty()) {
        EXPECT_EQ(out.output.find("window module"), std::string::npos) << out.output;
    } else {
        EXPECT_NE(out.output.find(Replace(c.says, "{module}", module.string())), std::string::npos)
            << out.output;
        EXPECT_NE(out.output.find("reinstall the game, or run with --headless"), std::string::npos)
            << out.output;
    }
    fs::remove_all(dir);
}

const std::string shot = "--screenshot {dir}/shot.png --data-dir {dir}/data";
const std::string game = "--frames 5 --seed 1 --data-dir {dir}/data";
const std::string aDisplay = "DISPLAY=:4095";  // never opened: the module is looked for first

INSTANTIATE_TEST_SUITE_P(
    App, BrokenModule,
    ::testing::Values(BrokenModuleCase{"MissingScreenshot", ModuleFile::Missing, shot, "", 1,
                                       "grower: the window module {module} is missing"},
                      BrokenModuleCase{"MissingGameWithDisplay", ModuleFile::Missing, game, aDisplay, 1,
                                       "grower: the window module {module} is missing"},
                      BrokenModuleCase{"GarbageScreenshot", ModuleFile::Garbage, shot, "", 1,
                                       "grower: the window module {module} cannot be loaded: "},
                      BrokenModuleCase{"ForeignGameWithDisplay", ModuleFile::Foreign, game, aDisplay, 1,
                                       "grower: the window module {module} has no grower_window_run"},
                      // Headless runs never look for it.
                      BrokenModuleCase{"MissingHeadless", ModuleFile::Missing, "--headless " + game, aDisplay,
                                       0, ""},
                      BrokenModuleCase{"GarbageWithoutDisplay", ModuleFile::Garbage, game, "", 0, ""}),
    testsupport::CaseName());

}  // namespace
