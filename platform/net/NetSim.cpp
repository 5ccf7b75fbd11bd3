/*
 * Turns link simulator settings into text and back. ParseNetSim walks the comma-separated items,
 * checks each key and its value through ParseNumber, and fills a local NetSimSettings that is
 * returned only if the whole text was good. The first fault ends the parse with one line in error,
 * which is left untouched on success.
 */
#include "platform/net/NetSim.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace hh {
namespace {

constexpr std::string_view kForm = "expected loss=N%,delay=Nms,jitter=Nms";

// Characters are checked before std::stod sees them, so signs, spaces and exponents are refused
// and it has no malformed text to throw on. "2.5" passes with fractions allowed; ".5" and "5." do
// not.
bool ParseNumber(std::string_view s, double& out, bool allowFraction) {
    if (s.empty() || s.size() > 12) return false;
    int dots = 0;
    for (char c : s) {
        if (c == '.') {
            if (!allowFraction || ++dots > 1) return false;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    if (s.front() == '.' || s.back() == '.') return false;
    out = std::stod(std::string(s));
    return std::isfinite(out);
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::string NetSimSettings::ToString() const {
    char loss_[32];
    // %g drops trailing zeros: 0.05 prints as 5 and 0.125 as 12.5.
    std::snprintf(loss_, sizeof loss_, "%g", loss * 100.0);
    return "loss=" + std::string(loss_) + "%,delay=" + std::to_string(delayMs) + "ms,jitter=" + std::to_string(jitterMs) +
           "ms";
}

std::optional<NetSimSettings> ParseNetSim(std::string_view text, std::string& error) {
    NetSimSettings settings;
    bool seenLoss = false, seenDelay = false, seenJitter = false;
    auto fail = [&](const std::string& why) {
        error = "--net-sim \"" + std::string(text) + "\": " + why + " (" + std::string(kForm) + ")";
        return std::nullopt;
    };
    if (text.empty()) return fail("empty");
    std::string_view rest = text;
    while (true) {
        std::size_t comma = rest.find(',');
        // For the last item comma is npos, and substr then takes all that is left. A trailing
        // comma leaves an empty item, refused for having no '='.
        std::string_view item = rest.substr(0, comma);
        std::size_t eq = item.find('=');
        if (eq == std::string_view::npos) return fail("\"" + std::string(item) + "\" has no '='");
        std::string_view key = item.substr(0, eq);
        std::string_view value = item.substr(eq + 1);
        double v = 0;
        if (key == "loss") {
            if (seenLoss) return fail("loss is given twice");
            seenLoss = true;
            if (EndsWith(value, "%")) value.remove_suffix(1);
            if (!ParseNumber(value, v, true) || v > 100.0) return fail("loss must be a percentage from 0 to 100");
            // Stored as a fraction, so "5%" and "5" both give 0.05.
            settings.loss = v / 100.0;
        } else if (key == "delay" || key == "jitter") {
            bool& seen = key == "delay" ? seenDelay : seenJitter;
            if (seen) return fail(std::string(key) + " is given twice");
            seen = true;
            if (EndsWith(value, "ms")) value.remove_suffix(2);
            // The upper limit is tested while v is still a double, since twelve digits would not
            // fit the int it is cast to.
            if (!ParseNumber(value, v, false) || v > NetSimSettings::maxDelayMs)
                return fail(std::string(key) + " must be whole milliseconds from 0 to " +
                            std::to_string(NetSimSettings::maxDelayMs));
            (key == "delay" ? settings.delayMs : settings.jitterMs) = static_cast<int>(v);
        } else {
            return fail("unknown setting \"" + std::string(key) + "\"");
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return settings;
}

}  // namespace hh
