// The `grower` executable's exit codes: bad option values are refused before anything runs
// (code 2), and a run whose requested action failed never ends with 0.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Each case runs the real executable through the shell and checks its exit code and its printed
// text. The test first runs the case's setup commands in the data folder, then hands the arguments
// to Run, which fills in the data folder's path, starts the program one level higher and returns
// the code with the combined output. Setup commands and program share nothing but the case's
// temporary folder, so a setup acts only through the files it leaves there. The table at the end
// pairs each command line with its code and message.
struct CommandCase {
    const char* name;
    std::string arguments;   // after the executable; "DATA" is the test's data folder
    std::string setup;       // shell commands run in the data folder first
    int code;                // the expected exit code
    std::string output;      // text the run's stdout and stderr must contain
    std::string named = {};  // and this too, when given (the message that names a broken file)
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name << ": grower " << c.arguments; }

// Shell commands that copy the shipped content beside the data folder (to ../assets, which
// "--assets assets" reads) and then run `change` in that copy.
std::string ChangedContent(const std::string& change) {
    // The path is relative to the data folder, where setups run, and ends up next to it, where Run
    // starts the program. The && chain makes a failed copy fail the whole setup. A sed that
    // matches nothing still succeeds, however, so a pattern in `change` must follow the exact
    // spelling and spacing of the shipped file, or the case runs on unchanged content.
    return std::string("cp -r ") + GROWER_ASSETS_DIR + " ../assets && cd ../assets && " + change;
}

class CommandLineTest : public ::testing::TestWithParam<CommandCase> {
protected:
    // The folder has to exist before the test runs, because the setup command begins by changing
    // into it.
    void SetUp() override { fs::create_directories(_dir + "/data"); }

    // Runs in the data folder's parent (its working folder), so relative paths land there.
    int Run(std::string arguments, std::string& output) const {
        // Replaces each DATA in turn and searches from the start again, so the loop ends only
        // because the temporary folder's own path does not contain DATA. The path goes in without
        // quotes and must therefore hold no spaces.
        for (std::size_t at; (at = arguments.find("DATA")) != std::string::npos;)
            arguments.replace(at, 4, _dir + "/data");
        const std::string log = _dir + "/out.txt";
        // The arguments are pasted in as shell text, which is how a case can pass '' as an empty
        // value or use $(...) to compute a path. On expiry timeout ends with 124, a code no case
        // expects, so a hanging run fails instead of blocking the suite. The order of the
        // redirections matters: stderr follows stdout into the log only when 2>&1 comes last.
        const std::string command = "cd '" + _dir + "' && timeout 120 " + GROWER_EXECUTABLE + " " +
                                    arguments + " >'" + log + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(log);
        std::ostringstream text;
        text << in.rdbuf();
        output = text.str();
        // std::system returns a wait status, not the exit code: on Linux a program that ends with
        // 2 gives 512, and WEXITSTATUS turns that back into 2. The -1 stands for a shell that did
        // not exit normally and matches no case.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    testsupport::TempDir _folder{"grower-cli"};
    // Declared after _folder because it is initialised from it; _folder also has to live as long
    // as the test uses this path.
    std::string _dir = _folder.String();
};

TEST_P(CommandLineTest, EndsWithTheExpectedCode) {
    const CommandCase& c = GetParam();
    // A failed setup stops the test here, since the program's exit code would say nothing about
    // the case if the files were not prepared.
    if (!c.setup.empty()) ASSERT_EQ(std::system(("cd '" + _dir + "/data' && " + c.setup).c_str()), 0);
    std::string output;
    EXPECT_EQ(Run(c.arguments, output), c.code) << output;
    EXPECT_NE(output.find(c.output), std::string::npos) << output;
    if (!c.named.empty()) {
        EXPECT_NE(output.find(c.named), std::string::npos) << output;
    }
    // A value that looks like an option is never taken for a folder name.
    EXPECT_FALSE(fs::exists(_dir + "/--autoplay"));
}

// In FramesPastTheRange, 18446744073709551616 is 2^64: a parser that wrapped at 64 bits would read
// it as 0 and accept it. MainSceneCutShort writes to a second file and renames it, because
// redirecting into the file being read would empty it first. The setups `mkdir SaveData` and
// `mkdir prefs.json` put a folder where the program wants to write a file, which makes the write
// fail even for a user whom file permissions do not stop.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandLineTest,
    ::testing::Values(
        CommandCase{"EmptyFrames", "--headless --frames '' --data-dir DATA", "", 2,
                    "--frames: needs a value"},
        CommandCase{"EmptyRunOption", "--run-option '' --data-dir DATA", "", 2,
                    "--run-option: needs a value"},
        CommandCase{"EmptyDataDir", "--headless --frames 1 --data-dir ''", "", 2,
                    "--data-dir: needs a value"},
        CommandCase{"ValueSwallowsTheNextOption", "--headless --frames 1 --data-dir --autoplay", "", 2,
                    "--data-dir: needs a value, not the option --autoplay"},
        CommandCase{"FramesPastTheRange", "--headless --frames 18446744073709551616 --data-dir DATA", "", 2,
                    "--frames: must be a whole number from 0 to 9223372036854775807"},
        CommandCase{"SceneWithASign", "--headless --scene +1 --data-dir DATA", "", 2,
                    "--scene: must be a whole number"},
        CommandCase{"RelativeAssetsFolder",
                    "--headless --frames 5 --seed 1 --assets " + std::string("$(realpath --relative-to=. ") +
                        GROWER_ASSETS_DIR + ") --data-dir DATA",
                    "", 0, "Ran 5 frames"},
        CommandCase{"BrokenLevelLeavesNothingToPlay",
                    "--headless --frames 900 --seed 1 --assets assets --data-dir DATA",
                    std::string("cp -r ") + GROWER_ASSETS_DIR +
                        " ../assets && echo '{' > ../assets/levels/Level1.json",
                    1, "No playable level was loaded", "levels/Level1.json: not valid JSON"},
        CommandCase{"MainSceneCutShort", "--headless --frames 900 --seed 1 --assets assets --data-dir DATA",
                    ChangedContent("head -c 4000 scenes/Main.json > cut && mv cut scenes/Main.json"), 1,
                    "The scene scenes/Main.json could not be read", "scenes/Main.json: not valid JSON"},
        CommandCase{"MainSceneNotJson", "--headless --frames 900 --seed 1 --assets assets --data-dir DATA",
                    ChangedContent("echo 'not json' > scenes/Main.json"), 1,
                    "The scene scenes/Main.json could not be read", "scenes/Main.json: not valid JSON"},
        CommandCase{"MainSceneNotJsonUnderAutoplay",
                    "--headless --autoplay --levels 1 --seed 1 --assets assets --data-dir DATA",
                    ChangedContent("echo 'not json' > scenes/Main.json"), 1,
                    "The scene scenes/Main.json could not be read", "Autoplay: played 0 of 1 level(s)"},
        CommandCase{"BrokenLevelList", "--headless --frames 900 --seed 1 --assets assets --data-dir DATA",
                    ChangedContent("echo '[' > levels/LevelList.json"), 1, "No playable level was loaded",
                    "levels/LevelList.json: not valid JSON"},
        CommandCase{"LevelWhoseNavmeshCannotBeBuilt",
                    "--headless --frames 900 --seed 1 --assets assets --data-dir DATA",
                    ChangedContent("sed -i 's/\"cellSize\": 0.3,/\"cellSize\": 0.001,/' levels/Level1.json"),
                    1, "No playable level was loaded",
                    "The level levels/Level1.json cannot be played: its navmesh was not built"},
        CommandCase{"LevelWhoseNavmeshCannotBeBuiltUnderAutoplay",
                    "--headless --autoplay --levels 1 --seed 1 --assets assets --data-dir DATA",
                    ChangedContent("sed -i 's/\"cellSize\": 0.3,/\"cellSize\": 0.001,/' levels/Level1.json"),
                    1, "Autoplay: the game has no playable level",
                    "The level levels/Level1.json cannot be played: its navmesh was not built"},
        CommandCase{"TinyFrameTimeBootEnds", "--list-options --frame-time 1e-30 --data-dir DATA", "", 1,
                    "did not become active within 100000 frames"},
        CommandCase{"RemoveAllSavedDataThatCannotBeWritten",
                    "--run-option RemoveAllSavedData --seed 1 --data-dir DATA", "mkdir SaveData", 1,
                    "The option action 'RemoveAllSavedData' failed"},
        // --level sets the count of levels won that the run starts from.
        CommandCase{"LevelZero", "--headless --frames 1 --level 0 --data-dir DATA", "", 2,
                    "--level: must be 1 or more, not 0"},
        CommandCase{"LevelNotANumber", "--headless --frames 1 --level first --data-dir DATA", "", 2,
                    "--level: must be a level number or horde, not first"},
        CommandCase{"LevelWithAReplay", "--replay DATA/run.grr --level 3", "", 2,
                    "--level excludes --replay"},
        CommandCase{"LevelThree", "--headless --autoplay --level 3 --seed 1 --data-dir DATA", "", 0,
                    "level 3 template 2 "},
        CommandCase{"LevelHorde", "--headless --autoplay --level horde --seed 2 --data-dir DATA", "", 0,
                    "level 6 template 5 won"},
        CommandCase{"LevelHordeWithoutAHordeLevel",
                    "--headless --autoplay --level horde --assets assets --data-dir DATA",
                    std::string("cp -r ") + GROWER_ASSETS_DIR +
                        " ../assets && sed -i 's/\"hordeLevel\"/\"unused\"/' ../assets/levels/LevelList.json",
                    2, "--level horde: the level list levels/LevelList.json names no horde level"},
        CommandCase{"AutoplayWinThatCannotBeSaved",
                    "--headless --autoplay --levels 1 --seed 5 --data-dir DATA", "mkdir prefs.json", 1,
                    "Autoplay: the progress could not be saved"}),
    testsupport::CaseName());

}  // namespace
