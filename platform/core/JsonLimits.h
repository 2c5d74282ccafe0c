#pragma once
// The limits every JSON read of the game applies to outside input (save store files,
// preferences, scenes, templates, data assets, project settings, input-action assets), and
// the cutting of outside text that goes into log lines.
//
// Depth: arrays and objects may nest at most MaxDepth (128) levels. Readers check the text
// before parsing it, so a deeply nested file is reported as a bad file, with its path, instead
// of exhausting the stack of whatever walks the parsed value (warnings, re-serialising,
// nested children). CheckDepth scans the text once, without recursion; it counts brackets
// outside string literals (and, for files that allow them, outside // and /* */ comments).
// It does not validate the text otherwise: that is the parser's job.
//
// Log lines: Cut keeps the first MaxLoggedChars bytes of a value (never splitting a UTF-8
// sequence) and says how long the whole was, e.g. "abc… (120000 bytes)".
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class JsonLimits {
public:
    static constexpr int maxDepth = 128;
    static constexpr std::size_t maxLoggedChars = 200;

    // Empty when the text nests at most maxDepth levels; otherwise the reason, e.g.
    // "nested deeper than 128 levels (at byte 4711)".
    static std::string CheckDepth(std::string_view text, bool allowComments = false,
                                  int maxDepth = JsonLimits::maxDepth);

    // The text itself when it has at most maxChars bytes; otherwise its start and its size.
    static std::string Cut(std::string_view text, std::size_t maxChars = maxLoggedChars);
};

}  // namespace platform
