/*
 * Passes each line, under one mutex, to the innermost capture, the console and an optional file.
 * The level methods go through Write, which counts the line first, so it counts even when the
 * console is off. The sinks, counts and current capture sit in one LogState made on first use.
 * Captures form a stack through _outer, so they must be destroyed in the reverse order of their
 * making.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>

namespace platform {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool consoleEnabled = true;
    LogCapture* capture = nullptr;
    // Background workers (the analytics uploader) log too; lines are written one at a time.
    std::mutex mutex;
    // Indexed by the LogLevel value, so a new level needs a longer array as well as a case in
    // ToSpd.
    std::uint64_t counts[3] = {0, 0, 0};

    LogState() {
        console = spdlog::stderr_color_mt("grower");
        console->set_pattern("[%l] %v");
        console->set_level(spdlog::level::info);
    }
};

LogState& LogStateInstance() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = LogStateInstance();
    // This mutex is not recursive: nothing called while it is held may log through Log, or the
    // thread would block on itself.
    const std::lock_guard<std::mutex> lock(s.mutex);
    ++s.counts[static_cast<int>(level)];
    if (s.capture != nullptr) s.capture->_lines.push_back({level, std::string(text)});
    // The text is passed as an argument to "{}", so braces inside it are printed and not read as
    // format fields.
    if (s.consoleEnabled) s.console->log(ToSpd(level), "{}", text);
    if (s.file) {
        s.file->log(ToSpd(level), "{}", text);
        s.file->flush();
    }
}

std::uint64_t Log::Count(LogLevel level) { return LogStateInstance().counts[static_cast<int>(level)]; }

void Log::SetConsoleEnabled(bool enabled) { LogStateInstance().consoleEnabled = enabled; }

void Log::SetFile(const std::string& path) {
    LogState& s = LogStateInstance();
    if (s.file) {
        // spdlog keeps loggers in a registry by name; without the drop, making "grower-file" a
        // second time would throw because the name is taken.
        spdlog::drop(s.file->name());
        s.file.reset();
    }
    if (path.empty()) return;
    try {
        s.file = spdlog::basic_logger_mt("grower-file", path);
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    } catch (const spdlog::spdlog_ex& e) {
        // The file pointer is still null here, so this line reaches only the capture and the
        // console.
        Error(std::string("Could not open the log file ") + path + ": " + e.what());
    }
}

LogCapture::LogCapture() : _outer(LogStateInstance().capture) { LogStateInstance().capture = this; }
LogCapture::~LogCapture() { LogStateInstance().capture = _outer; }

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    for (const auto& l : _lines)
        if (l.level == level && l.text == text) return true;
    return false;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : _lines)
        if (l.text == text) ++n;
    return n;
}

int LogCapture::CountPrefix(std::string_view prefix) const {
    int n = 0;
    for (const auto& l : _lines)
        if (l.text.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

}  // namespace platform
