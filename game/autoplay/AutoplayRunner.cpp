/*
 * Ticks the engine at one fixed frame time while the bot, built on that same engine, plays through
 * its own hooks; the loop here just polls Done(). However the loop ends, Finish turns the results
 * gathered so far into printed lines, logged errors, an optional report and an exit code.
 */
#include "game/autoplay/AutoplayRunner.h"

#include <ostream>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

AutoplayRunner::AutoplayRunner(platform::Engine& engine, AutoplaySettings settings, std::string reportPath)
    : _engine(engine), _settings(settings), _bot(engine, settings), _reportPath(std::move(reportPath)) {}

int AutoplayRunner::Run(float frameTime, std::int64_t maxFrames, std::ostream& out,
                        const std::function<bool()>& stop) {
    while (!_bot.Done()) {
        // The count lives in the object, so a later Run continues from the earlier total: with a
        // cap of 600 and 600 frames behind it, it ticks nothing.
        if (maxFrames > 0 && _frames >= maxFrames) break;
        if (stop && stop()) break;
        _engine.Tick(frameTime);
        ++_frames;
    }
    return Finish(out);
}

int AutoplayRunner::Finish(std::ostream& out) {
    for (const LevelResult& r : _bot.Results()) out << r.Line() << '\n';
    out.flush();
    int code = 0;
    const int played = static_cast<int>(_bot.Results().size());
    if (played < _settings.levels) {
        platform::Log::Error("Autoplay: played " + std::to_string(played) + " of " +
                             std::to_string(_settings.levels) + " level(s)");
        code = 1;
    }
    // A win that is not on disk is lost at the next start: the run did not do what it reports.
    if (platform::Prefs::LastSaveFailed()) {
        platform::Log::Error("Autoplay: the progress could not be saved");
        code = 1;
    }
    // An earlier error does not skip the report; a partial run still writes the levels it
    // finished.
    if (!_reportPath.empty()) {
        std::string error;
        if (!platform::AtomicFile::Write(_reportPath, AutoplayBot::ReportJson(_bot.Results()), &error)) {
            platform::Log::Error("Autoplay: could not write the report " + _reportPath + ": " + error);
            code = 1;
        }
    }
    return code;
}
