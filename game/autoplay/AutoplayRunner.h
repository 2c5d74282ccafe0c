#pragma once
// Runs the autoplay bot over a live engine: ticks at a fixed frame time until the bot has
// finished its levels, then prints one line per level and, when asked, writes the same as a
// JSON array (atomically) to a report file.
//
//   AutoplayRunner runner(engine, settings, "report.json");
//   int code = runner.Run(1.0f / 60.0f, 0, std::cout);
//
// Lines: "level <number> template <index> <won|lost> <seconds> s shots <n> hits <n>".
// Run returns 0 when every level was played and the report (if any) was written; 1 when the
// run stopped early (a level that never ended, the frame cap, a stop request), the progress
// could not be saved ("Autoplay: the progress could not be saved") or the report could not be
// written — each is logged.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "game/autoplay/AutoplayBot.h"

class AutoplayRunner {
public:
    AutoplayRunner(platform::Engine& engine, AutoplaySettings settings, std::string reportPath = {});

    // Ticks until the bot is done, `maxFrames` frames have run (0: no cap) or `stop` returns
    // true; then Finish(out).
    int Run(float frameTime, std::int64_t maxFrames, std::ostream& out,
            const std::function<bool()>& stop = {});
    // Prints the results and writes the report; the exit code as Run gives it.
    int Finish(std::ostream& out);

    const AutoplayBot& Bot() const { return _bot; }
    std::int64_t Frames() const { return _frames; }

private:
    platform::Engine& _engine;
    AutoplaySettings _settings;
    AutoplayBot _bot;
    std::string _reportPath;
    std::int64_t _frames = 0;
};
