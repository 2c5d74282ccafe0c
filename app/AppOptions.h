#pragma once
// The command line of `grower`: what to run, for how long, with which seed and folders.
//
// Parse fills the options from argv. It returns std::nullopt when the program should go on,
// or the exit code to end with: 0 after --help or --version, 2 after a bad argument (the
// message has then been printed to stderr).
//
// Every bad argument is reported the same way, also the ones found later against the
// content (--scene) or the machine (no display): "<what>: <why>" and the line
// "Run with --help for more information." on stderr, exit code 2 (BadArgument).
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

struct AppOptions {
    bool headless = false;
    std::int64_t frames = 0;  // 0: until something asks to quit
    float frameTime = 1.0f / 60.0f;
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    int scene = 0;
    std::string assetsDir;  // empty: found next to the executable (see ContentLocator)
    std::string deviceId;
    std::string logFile;
    bool autoplay = false;              // the bot plays (see game/autoplay)
    int levels = 1;                     // with autoplay: levels to play
    std::string level;                  // start at this level: a number from 1, or "horde"
    std::string reportPath;             // with autoplay: JSON report file
    std::string screenshot;             // window mode: write a PNG of the last frame
    bool listOptions = false;           // print the debug options once the main scene is active
    std::string runOption;              // run this debug option action once the main scene is active
    std::string collectorUrl;           // analytics collector base URL for this run (empty: the settings')
    std::string recordPath;             // write a replay of this run here
    std::string replayPath;             // play this replay back instead of taking input
    bool window = false;                // with --replay: play back in a window
    std::string saveCommand;            // "show", "verify" or "export": inspect the save store, exit
    std::string saveFile = "SaveData";  // the store's file name in the data folder
    std::string exportPath;             // with save export: where the copy goes

    bool debugOptions = false;  // the window offers the debug panel's corner button

    static std::optional<int> Parse(int argc, const char* const* argv, AppOptions& out);
    // Prints `message` in the bad-argument style to `err` and returns 2.
    static int BadArgument(const std::string& message, std::ostream& err);
    // Whether a run without a window ends by itself: a frame count, the bot or an option
    // command. A headless run that would not end is refused when no window can be had.
    bool EndsWithoutWindow() const;
    // Without a window (no display, or none could be opened) and without an end of its own
    // (and not asked for with --headless): the refusal, as BadArgument. std::nullopt when the
    // run may go on headless.
    std::optional<int> RefuseHeadless(const std::string& why, std::ostream& err) const;
};
