#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hh::gen {

// The generator's own log, so the build-time tool needs nothing of the engine: plain lines,
// info to stdout and errors to stderr. Tests capture the lines instead of printing them.
class Log {
public:
    static void Info(std::string_view line);
    static void Error(std::string_view line);

    static void BeginCapture();
    static void EndCapture();
    static const std::vector<std::string>& Captured();
    static bool Contains(std::string_view fragment);
};

}  // namespace hh::gen
