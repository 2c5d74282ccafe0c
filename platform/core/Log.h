#pragma once
// The engine log: information, warning and error lines.
//
// Every line goes to the console sink (spdlog) and, when set, a file sink. Tests install a
// LogCapture, which records each line with its level so that exact texts can be asserted.
// Writing a line is safe from any thread; a capture is read once the writers have stopped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // Lines written at this level since the start of the process (callers compare two
    // readings to learn whether a step logged a problem).
    static std::uint64_t Count(LogLevel level);

    // Console output on or off (tests and benchmarks turn it off to keep their output short).
    static void SetConsoleEnabled(bool enabled);
    // Appends every line to this file as well; an empty path closes the file sink.
    static void SetFile(const std::string& path);
};

// Records every line written while it exists. Captures nest; the innermost one records.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    // True when some line of this level has exactly this text.
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    // How many lines have exactly this text (any level).
    int Count(std::string_view text) const;
    // How many lines start with this prefix (any level).
    int CountPrefix(std::string_view prefix) const;
    void Clear() { _lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> _lines;
    LogCapture* _outer;
};

}  // namespace platform
