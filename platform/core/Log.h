#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hh {

enum class LogLevel { Info, Error };

// Plain text lines, no prefixes. Info goes to stdout, errors to stderr.
// Tests capture lines instead of (or as well as) printing them.
class Log {
public:
    static void Info(std::string_view line);
    static void Error(std::string_view line);

    struct Line {
        LogLevel level;
        std::string text;
    };
    // While capturing, lines are kept for tests and not printed.
    static void BeginCapture();
    static std::vector<Line> EndCapture();
    static const std::vector<Line>& Captured();
    static bool Contains(std::string_view fragment);
    static void SetQuiet(bool quiet);
};

}  // namespace hh
