/*
 * Turns argv into a filled AppOptions in two passes. CLI11 first binds the options to fields,
 * running the validators defined here on the raw text before it is converted, and enforces which
 * options need or exclude one another. Checks after the parse then cover limits and combinations
 * left open, and settle whether the run is headless. Failures of both passes go through
 * BadArgument, so they look alike. RefuseHeadless works on the filled options afterwards, when no
 * window can be had.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <charconv>
#include <exception>
#include <iostream>
#include <limits>
#include <string>

#include "platform/core/Application.h"
#include "platform/sdk/CollectorProtocol.h"

namespace {

// CLI11's own texts in the "<option>: <why>" form of the other messages.
std::string ParseErrorText(const CLI::ParseError& e) {
    std::string text = e.what();
    // Unknown arguments arrive with a sentence in front, in the singular or plural. With the lead
    // cut off, "The following argument was not expected: --foo" becomes "--foo: not an option of
    // grower".
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
        const std::string lead = "The following argument was not expected: ";
        const std::string lead2 = "The following arguments were not expected: ";
        for (const std::string& l : {lead, lead2})
            if (text.rfind(l, 0) == 0) return text.substr(l.size()) + ": not an option of grower";
    }
    // Rewrites the text of an unmet needs(): "--levels requires --autoplay" becomes "--levels:
    // needs --autoplay". The 10 is the length of " requires " with both its spaces.
    if (const auto sp = text.find(" requires "); text.rfind("--", 0) == 0 && sp != std::string::npos)
        return text.substr(0, sp) + ": needs " + text.substr(sp + 10);
    return text;
}

}  // namespace

namespace {

// A value must be there: an empty one would silently mean the default (or run forever), and
// one that starts with "--" is the next option, swallowed.
CLI::Validator Given() {
    // CLI11 takes an empty result as acceptance and any other text as the reason for refusal; the
    // validators below follow the same contract.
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
            if (text.rfind("--", 0) == 0) return "needs a value, not the option " + text;
            const bool negative = text[0] == '-';
            std::uint64_t value = 0;
            // The sign is stepped over so that "-5" still parses as digits and gets the message
            // about negative numbers, not the one about text that is no number.
            const char* begin = text.data() + (negative ? 1 : 0);
            const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
            // The parse must reach the end of the text, so "12x" fails. Overflow still counts as
            // digits here, because from_chars consumes them all and reports it through ec.
            const bool digits = begin != text.data() + text.size() &&
                                std::isdigit(static_cast<unsigned char>(*begin)) &&
                                end == text.data() + text.size() && ec != std::errc::invalid_argument;
            if (!digits) return "must be a whole number, not " + text;
            if (negative) return "must be 0 or more, not " + text;
            // Both tests are needed: on overflow from_chars leaves value at 0, which would pass
            // the comparison with max.
            if (ec == std::errc::result_out_of_range || value > max)
                return "must be a whole number from 0 to " + std::to_string(max) + ", not " + text;
            return {};
        },
        "UINT");
}

// A number as std::stof reads it, the whole text.
CLI::Validator Number() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // std::stof stops at the first character it cannot use, so the count of characters
            // read is compared with the whole length: "0.5s" reads 3 of 4 and is refused.
            std::size_t used = 0;
            bool ok = !text.empty();
            try {
                (void)std::stof(text, &used);
            } catch (const std::exception&) {
                // std::stof throws both for text without a number and for one outside float's
                // range, such as "1e99"; either way the text is refused.
                ok = false;
            }
            return ok && used == text.size() ? std::string() : "must be a number, not " + text;
        },
        "NUMBER");
}

}  // namespace

// Options write straight into the fields of `out`: one that is not given leaves its default in
// place, and after an error some fields may already be changed.
std::optional<int> AppOptions::Parse(int argc, const char* const* argv, AppOptions& out) {
    CLI::App cli{
        "grower: an arcade shooter. Move the mouse to aim, hold to fire, click to start or continue; Escape "
        "pauses.",
        "grower"};
    cli.set_version_flag("--version", platform::Application::Version());
    cli.add_flag("--headless", out.headless,
                 "Run without a window, at a fixed frame time (until --frames or the game ends)");
    cli.add_option("--frames", out.frames, "Frames to run; 0 runs until the game quits")
        ->check(WholeNumber(std::numeric_limits<std::int64_t>::max()));
    cli.add_option("--frame-time", out.frameTime,
                   "Seconds of game time per frame, above 0 and at most 1 (default 1/60)")
        ->check(Given() & Number());
    // The limit is the type's own maximum, so only overflow can refuse a run of digits:
    // 18446744073709551615 passes and 18446744073709551616 does not.
    const CLI::Validator digitsOnly = WholeNumber(std::numeric_limits<std::uint64_t>::max());
    cli.add_option("--seed", out.seed, "Seed of the shared random generator (default: a fresh one, logged)")
        ->check(digitsOnly);
    cli.add_option("--data-dir", out.dataDir, "Folder for saved files (default $XDG_DATA_HOME/grower)")
        ->check(Given());
    cli.add_option("--scene", out.scene, "Build index of the first scene (default 0)")
        ->check(WholeNumber(std::numeric_limits<int>::max()));
    cli.add_option("--assets", out.assetsDir,
                   "Folder of the game's content (default: ../share/grower beside the executable)")
        ->check(Given() & CLI::ExistingDirectory);
    cli.add_option("--device-id", out.deviceId, "Device identifier to report instead of /etc/machine-id")
        ->check(Given());
    cli.add_option("--log-file", out.logFile, "Also append every log line to this file")->check(Given());
    cli.add_option("--screenshot", out.screenshot,
                   "Draw --frames frames (default 1) in a window at --frame-time, then write this PNG")
        ->check(Given());
    // The returned pointer is kept because the options that need or exclude this one refer to it
    // below.
    auto* autoplay =
        cli.add_flag("--autoplay", out.autoplay, "Let the autoplay bot play (drag to aim, hold to fire)");
    cli.add_option("--levels", out.levels, "With --autoplay: levels to play in a row (default 1)")
        ->check(WholeNumber(std::numeric_limits<int>::max()))
        ->needs(autoplay);
    auto* levelOption =
        cli.add_option("--level", out.level,
                       "Start at level N (1 for the first), or at the first horde level with \"horde\"; the "
                       "saved count of levels won becomes N - 1")
            ->check(CLI::Validator(
                [](std::string& text) -> std::string {
                    if (text == "horde") return {};
                    std::string copy = text;
                    // WholeNumber only decides here; its reason is replaced by one that also
                    // mentions "horde". A copy is passed because validators may change their text.
                    if (std::string why = WholeNumber(std::numeric_limits<int>::max())(copy); !why.empty())
                        return "must be a level number or horde, not " + text;
                    // The conversion cannot throw, as the text is known to be digits no greater
                    // than int's maximum. What is left to refuse is 0, which WholeNumber accepts.
                    if (std::stoll(text) < 1) return "must be 1 or more, not " + text;
                    return {};
                },
                "N|horde"));
    cli.add_option("--report", out.reportPath, "With --autoplay: also write the results as JSON to this file")
        ->check(Given())
        ->needs(autoplay);
    auto* list = cli.add_flag("--list-options", out.listOptions,
                              "Boot headless, print the debug options (category | name | value), exit");
    cli.add_option("--run-option", out.runOption, "Boot headless, run this debug option action, exit")
        ->check(Given())
        ->excludes(list);
    cli.add_option(
           "--collector", out.collectorUrl,
           "Analytics collector base URL for this run (https://..., or http:// to a loopback address)")
        ->check(CLI::Validator(
            [](std::string& url) { return platform::sdk::CollectorProtocol::CheckUrl(url); }, "URL"));
    auto* record = cli.add_option("--record", out.recordPath, "Write a replay of this run to this file");
    auto* replay = cli.add_option("--replay", out.replayPath,
                                  "Play this replay back (headless unless --window), check it, exit")
                       ->excludes(record)
                       ->excludes(autoplay)
                       ->excludes(levelOption)
                       ->excludes(list);
    cli.add_flag("--window", out.window, "With --replay: play back in a window")->needs(replay);

    // grower save show|verify|export FILE [--data-dir DIR]
    auto* save = cli.add_subcommand("save", "Inspect the save store (the hash key is never shown)");
    // Hands options that the subcommand does not know up to the parent, so --data-dir may also
    // follow "save show".
    save->fallthrough();
    // Makes a bare "save" an error; one of show, verify or export has to follow.
    save->require_subcommand(1);
    save->add_option("--file", out.saveFile, "The store's file name in the data folder (default SaveData)");
    save->add_subcommand("show", "Print every key and value, _v, _timestamp and whether the hash validates")
        ->fallthrough()
        ->callback([&out] { out.saveCommand = "show"; });
    save->add_subcommand("verify",
                         "Exit 0 when the hash validates, 1 when it does not, 2 when the file is missing")
        ->fallthrough()
        ->callback([&out] { out.saveCommand = "verify"; });
    auto* exportCommand =
        save->add_subcommand("export", "Write a copy of the save file and its hash file (FILE_hash)");
    exportCommand->fallthrough()->callback([&out] { out.saveCommand = "export"; });
    // Required only when export is the chosen subcommand; other runs are not asked for it.
    exportCommand->add_option("FILE", out.exportPath, "Where the copy goes")->required();
    cli.add_flag("--debug-options", out.debugOptions,
                 "Show the corner button of the debug options panel (developer tool; F1 opens it anyway)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help and --version as exceptions too, with exit code 0. Its exit()
        // prints the requested text and returns that code.
        if (e.get_exit_code() == 0) return cli.exit(e);  // --help, --version
        // CLI11's own error numbers are dropped here, so every parse error ends with code 2.
        return BadArgument(ParseErrorText(e), std::cerr);
    }
    const auto bad = [](const std::string& message) { return BadArgument(message, std::cerr); };
    if (out.frames < 0) return bad("--frames: must be 0 or more, not " + std::to_string(out.frames));
    // Written as a negated range so that NaN is refused as well: Number() accepts "nan", and every
    // comparison with it is false. "inf" fails the upper bound.
    if (!(out.frameTime > 0.0f && out.frameTime <= 1.0f))
        return bad("--frame-time: must be above 0 and at most 1 second, not " +
                   std::to_string(out.frameTime));
    // Catches --levels 0, which WholeNumber lets through.
    if (out.levels < 1) return bad("--levels: must be 1 or more, not " + std::to_string(out.levels));
    // The replay block below sets headless again, but cannot undo this: --list-options excludes
    // --replay in the parser, and --run-option is refused before the assignment.
    if (out.listOptions || !out.runOption.empty()) out.headless = true;
    if (!out.replayPath.empty()) {
        if (!out.runOption.empty()) return bad("--replay: cannot be combined with --run-option");
        // A replay plays headless unless a window (or a screenshot) is asked for.
        out.headless = !out.window && out.screenshot.empty();
    }
    if (out.scene < 0) return bad("--scene: must be 0 or more, not " + std::to_string(out.scene));
    return std::nullopt;
}

int AppOptions::BadArgument(const std::string& message, std::ostream& err) {
    err << message << "\nRun with --help for more information.\n";
    return 2;
}

// A replay is not listed, because without --window or --screenshot Parse has already made it
// headless, which RefuseHeadless tests first.
bool AppOptions::EndsWithoutWindow() const {
    return frames > 0 || autoplay || listOptions || !runOption.empty();
}

std::optional<int> AppOptions::RefuseHeadless(const std::string& why, std::ostream& err) const {
    // An explicit --headless is accepted even with no frame count; the refusal is for runs that
    // expected a window and have no end of their own.
    if (headless || EndsWithoutWindow()) return std::nullopt;
    // Running on without a window would spin forever with nobody to play.
    return BadArgument(why +
                           "; without a window give --headless, --frames N, --autoplay, --list-options or "
                           "--run-option NAME",
                       err);
}
