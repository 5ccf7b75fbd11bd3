/*
 * Both log levels pass through Write, which stores the line in a shared buffer while capturing and
 * otherwise prints and flushes it.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace hh {
namespace {
bool capturing = false;
bool quiet = false;
std::vector<Log::Line> captured;

void Write(LogLevel level, std::string_view line) {
    // Capture is tested before quiet, so Info lines are still recorded in quiet mode.
    if (capturing) {
        captured.push_back({level, std::string(line)});
        return;
    }
    if (quiet && level == LogLevel::Info) return;
    FILE* out = level == LogLevel::Error ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}
}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::BeginCapture() {
    capturing = true;
    captured.clear();
}

std::vector<Log::Line> Log::EndCapture() {
    capturing = false;
    // The swap leaves the shared buffer empty, so Captured and Contains find nothing after
    // EndCapture.
    std::vector<Line> out;
    out.swap(captured);
    return out;
}

const std::vector<Log::Line>& Log::Captured() { return captured; }

bool Log::Contains(std::string_view fragment) {
    for (const Line& l : captured)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::SetQuiet(bool q) { quiet = q; }

}  // namespace hh
