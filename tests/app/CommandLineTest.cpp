// The `grower` executable's answers to command lines that cannot run as given: each case runs
// the built program without a display and checks the exit code and what stderr says.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/CaseName.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TempDir.h"

namespace {

struct CommandLineCase {
    std::string name;
    std::string args;  // {data} stands for a fresh writable data folder
    int exitCode;
    std::vector<std::string> stderrHas;

    friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << "grower " << c.args; }
};

// What the program wrote to stderr (stdout is dropped) and its exit code.
testsupport::CommandOutcome RunGrower(const std::string& args) {
    // No display: the variables are removed, as on a server or in a plain terminal session.
    return testsupport::RunShellCommand("env -u DISPLAY -u WAYLAND_DISPLAY " +
                                        std::string(GROWER_EXECUTABLE) + " --assets " GROWER_ASSETS_DIR " " +
                                        args + " 2>&1 >/dev/null");
}

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, ExitCodeAndMessage) {
    const CommandLineCase& c = GetParam();
    const testsupport::TempDir scratch("grower-cli");
    const std::filesystem::path data = scratch / "data";  // not made: the program makes it
    std::string args = c.args;
    if (const auto at = args.find("{data}"); at != std::string::npos) args.replace(at, 6, data.string());

    const testsupport::CommandOutcome out = RunGrower(args);
    EXPECT_EQ(out.exitCode, c.exitCode) << out.output;
    for (const std::string& part : c.stderrHas)
        EXPECT_NE(out.output.find(part), std::string::npos) << part << "\n" << out.output;
}

const std::string helpLine = "Run with --help for more information.";

INSTANTIATE_TEST_SUITE_P(
    App, CommandLine,
    ::testing::Values(
        // Nothing would ever end the run: say so and name what runs headless.
        CommandLineCase{"NoDisplayNoEnd",
                        "--data-dir {data}",
                        2,
                        {"no display found", "--headless", "--frames N", "--autoplay", "--list-options",
                         "--run-option NAME", helpLine}},
        CommandLineCase{
            "NoDisplayWithFrames", "--frames 3 --seed 1 --data-dir {data}", 0, {"running headless"}},
        CommandLineCase{
            "NoDisplayExplicitHeadless", "--headless --frames 3 --seed 1 --data-dir {data}", 0, {}},
        // --scene is checked against the build list, in the same style as every bad argument.
        CommandLineCase{"SceneBeyondBuildList",
                        "--headless --frames 1 --scene 7 --data-dir {data}",
                        2,
                        {"--scene: must be from 0 to 2, not 7", helpLine}},
        CommandLineCase{"SceneNegative",
                        "--headless --frames 1 --scene -1 --data-dir {data}",
                        2,
                        {"--scene: must be 0 or more, not -1", helpLine}},
        // Whatever finds the fault, the message reads "<option>: <why>".
        CommandLineCase{"FramesNotANumber",
                        "--headless --frames ten",
                        2,
                        {"--frames: must be a whole number, not ten", helpLine}},
        CommandLineCase{
            "FramesNegative", "--headless --frames -4", 2, {"--frames: must be 0 or more, not -4", helpLine}},
        CommandLineCase{"FrameTimeNotANumber",
                        "--headless --frame-time fast",
                        2,
                        {"--frame-time: must be a number, not fast", helpLine}},
        CommandLineCase{"SceneNotANumber",
                        "--headless --scene main",
                        2,
                        {"--scene: must be a whole number, not main", helpLine}},
        CommandLineCase{
            "LevelsWithoutAutoplay", "--headless --levels 2", 2, {"--levels: needs --autoplay", helpLine}},
        CommandLineCase{"UnknownFlag", "--headless --fly", 2, {"--fly: not an option of grower", helpLine}},
        // A data folder that cannot hold the saves stops the run before anything is played.
        CommandLineCase{"DataFolderCannotBeMade",
                        "--headless --frames 1 --data-dir /proc/grower-nowhere",
                        1,
                        {"the data folder /proc/grower-nowhere cannot be made", "--data-dir"}},
        CommandLineCase{"DataFolderCannotBeWritten",
                        "--headless --frames 1 --data-dir /proc",
                        1,
                        {"the data folder /proc cannot be written", "--data-dir"}}),
    testsupport::CaseName());

}  // namespace
