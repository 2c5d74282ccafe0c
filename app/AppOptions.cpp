#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>
#include <limits>

#include "platform/core/Application.h"

namespace {

// A value must be there: an empty one would silently mean the default (or run forever), and
// one that starts with "--" is the next option, swallowed.
CLI::Validator Given() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text.empty()) return "needs a value, not an empty text";
            if (text.rfind("--", 0) == 0) return "needs a value, not the option " + text;
            return {};
        },
        "", "");
}

// Digits only, within [0, max]: the library's own conversion clamps or wraps out-of-range text.
CLI::Validator WholeNumber(std::uint64_t max) {
    return CLI::Validator(
        [max](std::string& text) -> std::string {
            if (text.empty()) return "needs a value, not an empty text";
            std::uint64_t value = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            const bool ok = !text.empty() && text[0] != '-' && text[0] != '+' && ec == std::errc() &&
                            end == text.data() + text.size() && value <= max;
            return ok ? std::string()
                      : "must be a whole number from 0 to " + std::to_string(max) + ", not " + text;
        },
        "UINT");
}

}  // namespace

std::optional<int> AppOptions::Parse(int argc, const char* const* argv, AppOptions& out) {
    CLI::App cli{"grower: an arcade shooter. Drag to aim, hold to fire, tap to start or continue.", "grower"};
    cli.set_version_flag("--version", platform::Application::Version());
    cli.add_flag("--headless", out.headless, "Run without a window, at a fixed frame time");
    cli.add_option("--frames", out.frames, "Frames to run; 0 runs until the game quits")
        ->check(WholeNumber(std::numeric_limits<std::int64_t>::max()));
    cli.add_option("--frame-time", out.frameTime,
                   "Seconds of game time per frame, above 0 and at most 1 (default 1/60)")
        ->check(Given());
    const CLI::Validator digitsOnly = WholeNumber(std::numeric_limits<std::uint64_t>::max());
    cli.add_option("--seed", out.seed, "Seed of the shared random generator (default: a fresh one, logged)")
        ->check(digitsOnly);
    cli.add_option("--data-dir", out.dataDir, "Folder for saved files (default $XDG_DATA_HOME/grower)")
        ->check(Given());
    cli.add_option("--scene", out.scene, "Build index of the first scene (default 0)")
        ->check(WholeNumber(std::numeric_limits<int>::max()));
    cli.add_option("--assets", out.assetsDir, "Folder of the game's content (default: the built-in one)")
        ->check(Given() & CLI::ExistingDirectory);
    cli.add_option("--device-id", out.deviceId, "Device identifier to report instead of /etc/machine-id")
        ->check(Given());
    cli.add_option("--log-file", out.logFile, "Also append every log line to this file")->check(Given());
    cli.add_option("--screenshot", out.screenshot,
                   "Draw --frames frames (default 1) in a window at --frame-time, then write this PNG")
        ->check(Given());
    auto* autoplay =
        cli.add_flag("--autoplay", out.autoplay, "Let the autoplay bot play (drag to aim, hold to fire)");
    cli.add_option("--levels", out.levels, "With --autoplay: levels to play in a row (default 1)")
        ->check(WholeNumber(std::numeric_limits<int>::max()))
        ->needs(autoplay);
    cli.add_option("--report", out.reportPath, "With --autoplay: also write the results as JSON to this file")
        ->check(Given())
        ->needs(autoplay);
    auto* list = cli.add_flag("--list-options", out.listOptions,
                              "Boot headless, print the debug options (category | name | value), exit");
    cli.add_option("--run-option", out.runOption, "Boot headless, run this debug option action, exit")
        ->check(Given())
        ->excludes(list);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e);  // prints help, version or the error with a hint
        return code == 0 ? 0 : 2;
    }
    const auto bad = [](const std::string& message) {
        std::cerr << message << "\nRun with --help for more information.\n";
        return 2;
    };
    if (out.frames < 0) return bad("--frames: must be 0 or more, not " + std::to_string(out.frames));
    if (!(out.frameTime > 0.0f && out.frameTime <= 1.0f))
        return bad("--frame-time: must be above 0 and at most 1 second, not " +
                   std::to_string(out.frameTime));
    if (out.levels < 1) return bad("--levels: must be 1 or more, not " + std::to_string(out.levels));
    if (out.listOptions || !out.runOption.empty()) out.headless = true;
    if (out.scene < 0) return bad("--scene: must be 0 or more, not " + std::to_string(out.scene));
    return std::nullopt;
}
