/*
 * Routes each log line to stdout or stderr, adding a newline and flushing at once, or, between
 * BeginCapture and EndCapture, into one shared list that keeps the lines without newlines. Both
 * calls empty that list, so captured lines must be read before EndCapture.
 */
#include "tools/contentgen/Log.h"

#include <cstdio>

namespace hh::gen {
namespace {
bool capturing = false;
std::vector<std::string> captured;

void Write(FILE* out, std::string_view line) {
    if (capturing) {
        captured.emplace_back(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}
}  // namespace

void Log::Info(std::string_view line) { Write(stdout, line); }
void Log::Error(std::string_view line) { Write(stderr, line); }

void Log::BeginCapture() {
    capturing = true;
    captured.clear();
}

void Log::EndCapture() {
    capturing = false;
    captured.clear();
}

const std::vector<std::string>& Log::Captured() { return captured; }

bool Log::Contains(std::string_view fragment) {
    for (const std::string& l : captured)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace hh::gen
