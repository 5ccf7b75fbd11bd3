/*
 * Turns an environment variable into a text scale and, while it is set, logs shown texts that do
 * not fit. RequestedScale caches the parsed value, AddIfRequested uses it to decide whether the
 * component exists at all, and LateUpdate does the checking.
 */
#include "game/presentation/TextFitWatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/core/Languages.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextFit.h"

namespace hh {

namespace {

std::optional<float> ReadRequestedScale() {
    const char* v = std::getenv("HOPHEIST_TEXT_FIT");
    if (!v || !*v) return std::nullopt;
    std::string s(v);
    const bool percent = !s.empty() && s.back() == '%';
    if (percent) s.pop_back();
    char* end = nullptr;
    const float k = std::strtof(s.c_str(), &end);
    // The whole string must be a number, so "1.5x" is refused. Writing !(k > 0) also turns away
    // NaN, which k <= 0 would let through.
    if (end == s.c_str() || *end != '\0' || !(k > 0)) {
        Log::Error("HOPHEIST_TEXT_FIT=\"" + std::string(v) + "\" is not a text size (1, 1.5, 150%); measuring at 1");
        return 1.0f;
    }
    const float scale = percent ? k / 100 : k;
    // "150%" gives 1.5, while a bare "150" is taken as a factor and clamped to 3.
    return std::clamp(scale, 0.5f, 3.0f);
}

}  // namespace

std::optional<float> TextFitWatch::RequestedScale() {
    // Asked at every scene load: one log line for a value it cannot read, not one a load.
    static std::string lastValue;
    static std::optional<float> last;
    static bool read = false;
    const char* v = std::getenv("HOPHEIST_TEXT_FIT");
    const std::string value = v ? v : "";
    // Parses again only when the variable's text has changed.
    if (!read || value != lastValue) {
        last = ReadRequestedScale();
        lastValue = value;
        read = true;
    }
    return last;
}

void TextFitWatch::AddIfRequested(GameObject& parent) {
    if (!RequestedScale()) return;
    GameObject::Create("TextFitWatch", &parent.GetTransform())->AddComponent<TextFitWatch>();
}

void TextFitWatch::LateUpdate() {
    for (const TextFitProblem& p : FindTextFitProblems()) {
        // Once an element: a clock that runs past its box would otherwise be a line a frame.
        const std::string key = std::string(CurrentLanguage().code) + "|" + p.path;
        // The language is part of the key, so the same element can be reported again after a
        // switch.
        if (!reported.insert(key).second) continue;
        std::string shown = p.text;
        // Keeps each report on one log line. The replacement holds no newline, so the search can
        // resume at the same index.
        for (std::size_t i = 0; (i = shown.find('\n', i)) != std::string::npos;) shown.replace(i, 1, "\\n");
        char size[96];
        std::snprintf(size, sizeof size, " (box %.0fx%.0f, font %d, shrunk to %d, text size %.0f%%)", p.boxWidth,
                      p.boxHeight, p.fontSize, p.fit.fontSizeUsed, std::round(Text::TextScale() * 100));
        Log::Error("Text does not fit in " + std::string(CurrentLanguage().code) + ": \"" + shown + "\" in " + p.path +
                   ": " + DescribeTextFit(p.fit) + size);
    }
}

}  // namespace hh
