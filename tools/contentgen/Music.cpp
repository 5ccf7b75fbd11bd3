/*
 * Turns a JSON list of songs into looping stereo WAV files, synthesising drums, bass, chords and
 * melody from short text patterns. MakeMusic reads the document; for each song, ParseSong checks
 * the fields and flattens the form into a list of bars, and RenderSong plays those bars through
 * Voice into four buses. The buses must be folded to the loop length before the echo and the final
 * mix read them. The song's JSON travels along in Song::cfg, where Volume, Pattern and Number look
 * up settings. Small faults in the input are logged or replaced by defaults; larger ones drop that
 * song and leave the others.
 */
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "tools/contentgen/Audio.h"
#include "tools/contentgen/Generators.h"
#include "tools/contentgen/Log.h"

namespace hh::gen {
namespace {

using Json = nlohmann::json;

// Pitch class of a note letter with optional sharp or flat; -1 when it is not one.
int PitchClass(const std::string& s, size_t& pos) {
    // Indexed from 'A', so the table starts at 9 while C is 0.
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (pos >= s.size() || s[pos] < 'A' || s[pos] > 'G') return -1;
    int pc = base[s[pos] - 'A'];
    ++pos;
    // A flat adds 11 rather than subtracting 1, so the sum stays positive for the modulo: "Cb" is
    // 0 + 11 = 11, and "B#" is 12, which wraps to 0. pos ends just past the accidental, where the
    // callers read on.
    if (pos < s.size() && s[pos] == '#') pc += 1, ++pos;
    else if (pos < s.size() && s[pos] == 'b') pc += 11, ++pos;
    return pc % 12;
}

// "E5", "G#4" -> MIDI note; -1 when malformed.
int ParseNote(const std::string& s) {
    size_t pos = 0;
    int pc = PitchClass(s, pos);
    // The cast matters: isdigit is undefined for negative char values, which bytes of non-ASCII
    // text can be.
    if (pc < 0 || pos >= s.size() || !std::isdigit(static_cast<unsigned char>(s[pos]))) return -1;
    int octave = s[pos] - '0';
    // MIDI numbers octave 0 from 12, hence the + 1: "E5" is 6 * 12 + 4 = 76.
    return (octave + 1) * 12 + pc;
}

// Intervals are semitones above the root, and a default Chord is C major. intervals[1] has to stay
// the third, because the bass line reads it for its '3' steps.
struct Chord {
    int root = 0;
    std::vector<int> intervals{0, 4, 7};
};

// "C", "Am", "G7", "F#m7" -> chord; a bad symbol gives C major and a log line.
Chord ParseChord(const std::string& s, const std::string& song) {
    size_t pos = 0;
    Chord c;
    int pc = PitchClass(s, pos);
    if (pc < 0) {
        Log::Error("Song " + song + ": bad chord \"" + s + "\", using C");
        return c;
    }
    c.root = pc;
    std::string rest = s.substr(pos);
    // "maj7" also begins with 'm', so it is ruled out before the chord is made minor. "F#m7" gives
    // root 6 and {0, 3, 7}, leaves "7", and ends as {0, 3, 7, 10}. An unknown ending is logged and
    // the triad kept.
    if (rest.rfind("m", 0) == 0 && rest.rfind("maj", 0) != 0) c.intervals = {0, 3, 7}, rest = rest.substr(1);
    if (rest == "7") c.intervals.push_back(10);
    else if (rest == "maj7") c.intervals.push_back(11);
    else if (!rest.empty()) Log::Error("Song " + song + ": unknown chord quality in \"" + s + "\"");
    return c;
}

// A '|' separates tokens just as a blank does, so it can be used to group beats visually. Runs of
// separators yield no empty tokens.
std::vector<std::string> Tokens(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : s) {
        if (ch == ' ' || ch == '\t' || ch == '|') {
            if (!cur.empty()) out.push_back(cur), cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Stereo bus with room after the loop end for ringing notes; the tail is folded back onto the
// start so the loop joins without a seam.
struct Bus {
    std::vector<float> l, r;
    size_t loop = 0;
    Bus(size_t loopFrames, size_t tail) : l(loopFrames + tail), r(loopFrames + tail), loop(loopFrames) {}
    // pan runs from -1 (left) to 1 (right); in the centre both sides get 0.705 of v. Samples
    // beyond the tail are dropped.
    void Add(size_t i, float v, float pan) {
        if (i >= l.size()) return;
        l[i] += v * (1 - pan) * 0.5f * 1.41f;
        r[i] += v * (1 + pan) * 0.5f * 1.41f;
    }
    void Fold() {
        // The modulo lets a tail longer than the loop wrap more than once: one bar at 240 bpm
        // lasts 1 s, while the pad bus has a 2 s tail. loop must not be 0, which holds because
        // ParseSong rejects songs without bars.
        for (size_t i = loop; i < l.size(); ++i) {
            l[i % loop] += l[i];
            r[i % loop] += r[i];
        }
        l.resize(loop);
        r.resize(loop);
    }
};

// Renders one voice into the bus: fn(t, tNoteOff) gives the sample at t seconds after the note start.
void Voice(Bus& bus, double start, double length, double tail, float pan, const std::function<float(float)>& fn) {
    // fn is called once per frame in rising order, and the callers rely on it: their lambdas
    // advance an oscillator phase and filter state by one sample per call. All calls finish before
    // Voice returns, so capturing the caller's locals by reference is fine.
    size_t i0 = size_t(start * SampleRate), n = size_t((length + tail) * SampleRate);
    for (size_t i = 0; i < n; ++i) bus.Add(i0 + i, fn(float(i) / SampleRate), pan);
}

// Linear rise over attack seconds, then exponential decay from len on; release seconds after len
// the level is down to about 37%.
float Gate(float t, float len, float attack, float release) {
    float a = std::min(1.f, t / attack);
    return t < len ? a : a * float(std::exp(-(t - len) / release));
}

// One parsed song. bars is the form already written out, so a section used twice appears twice;
// cfg is the whole JSON object of the song, kept for the settings read while rendering.
struct Song {
    std::string name;
    double bpm = 120, swing = 0;
    struct Bar {
        Chord chord;
        std::string melody;  // tokens for this bar
        bool fill = false;
    };
    std::vector<Bar> bars;
    Json cfg;
};

// A number field, or the fallback (with a log line) when it is missing or of the wrong kind.
double Number(const Json& j, const char* key, double fallback, double lo, double hi, const std::string& song) {
    if (!j.contains(key)) return fallback;
    // The contains test has to come first, since operator[] on a const Json must not be given a
    // missing key. A missing key gives the fallback without a log line.
    if (!j[key].is_number()) {
        Log::Error("Song " + song + ": " + key + " must be a number, using " + std::to_string(fallback));
        return fallback;
    }
    double v = j[key].get<double>();
    // Written as a negated test so that NaN fails it too; a value that is not finite becomes the
    // fallback before clamping.
    if (!(v >= lo && v <= hi)) {
        Log::Error("Song " + song + ": " + key + " out of range, clamped");
        v = std::clamp(std::isfinite(v) ? v : fallback, lo, hi);
    }
    return v;
}

// A missing or mistyped volume quietly gives the fallback; a given one is held to 0..2.
float Volume(const Json& cfg, const char* part, float fallback) {
    if (cfg.contains(part) && cfg[part].is_object() && cfg[part].contains("volume") && cfg[part]["volume"].is_number())
        return std::clamp(cfg[part]["volume"].get<float>(), 0.f, 2.f);
    return fallback;
}

// The empty string returned for a missing pattern plays nothing, as the loops over steps stop at
// the pattern's length.
std::string Pattern(const Json& cfg, const char* part, const char* key) {
    if (cfg.contains(part) && cfg[part].is_object() && cfg[part].contains(key) && cfg[part][key].is_string())
        return cfg[part][key].get<std::string>();
    return "";
}

Sound RenderSong(const Song& song) {
    // At 120 bpm a step is 0.125 s, so a bar of 16 steps lasts 2 s.
    const double step = 60.0 / song.bpm / 4;  // one sixteenth
    const size_t loopFrames = size_t(song.bars.size() * 16 * step * SampleRate);
    Bus drums(loopFrames, SampleRate), bass(loopFrames, SampleRate), pad(loopFrames, SampleRate * 2), lead(loopFrames, SampleRate * 2);
    auto at = [&](size_t bar, int s) {
        // Swing pushes the off-beat eighths (and, half as far, the odd sixteenths) late.
        double t = (bar * 16 + s) * step;
        // At 120 bpm with swing 0.5, step 2 moves from 0.25 s to 0.375 s and step 1 from 0.125 s
        // to 0.1875 s. Steps on the beat stay put.
        if (s % 4 == 2) t += song.swing * 2 * step;
        else if (s % 2 == 1) t += song.swing * step;
        return t;
    };
    const Json& cfg = song.cfg;
    // Each snare or hat hit takes the next seed, so hits get different seeds while the same song
    // gets the same ones on each run.
    uint32_t seed = 1;
    // kickV is the level of the whole drum part; snare and hats are scaled from it, in fill bars
    // as well.
    float kickV = Volume(cfg, "drums", 0.5f), bassV = Volume(cfg, "bass", 0.3f), padV = Volume(cfg, "pad", 0.1f);
    // The arp defaults to 0, so it stays silent until the song gives it a volume.
    float stabV = Volume(cfg, "stabs", 0.1f), leadV = Volume(cfg, "lead", 0.2f), arpV = Volume(cfg, "arp", 0.f);
    std::string bassWave = Pattern(cfg, "bass", "wave"), leadWave = Pattern(cfg, "lead", "wave");

    for (size_t b = 0; b < song.bars.size(); ++b) {
        const Song::Bar& bar = song.bars[b];
        // A fill replaces all four drum patterns for its bar: one that leaves out "hat" has no
        // hats, rather than those of "drums".
        const char* drumPart = bar.fill && cfg.contains("fill") ? "fill" : "drums";
        std::string kick = Pattern(cfg, drumPart, "kick"), snare = Pattern(cfg, drumPart, "snare");
        std::string hat = Pattern(cfg, drumPart, "hat"), open = Pattern(cfg, drumPart, "open");
        for (int s = 0; s < 16; ++s) {
            double t = at(b, s);
            // 'x' is a normal hit and 'X' one at 1.25 times the level. Steps past the end of a
            // short pattern are silent.
            auto hit = [&](const std::string& p) { return s < int(p.size()) && (p[s] == 'x' || p[s] == 'X'); };
            auto accent = [&](const std::string& p) { return s < int(p.size()) && p[s] == 'X' ? 1.25f : 1.f; };
            if (hit(kick)) {
                double ph = 0;
                float a = accent(kick);
                Voice(drums, t, 0.3, 0, 0, [&, a](float lt) {
                    // The pitch falls from 155 Hz towards 45 Hz with a 30 ms time constant.
                    // Because it keeps changing, the phase is summed sample by sample instead of
                    // being computed from lt.
                    double hz = 45 + 110 * std::exp(-lt / 0.03f);
                    ph += hz / SampleRate;
                    float click = float(std::sin(TwoPi * 1500 * lt)) * Env(lt, 0.0005f, 0.004f) * 0.3f;
                    return (SineAt(ph) * Env(lt, 0.001f, 0.16f) + click) * kickV * a;
                });
            }
            if (hit(snare)) {
                Noise n(seed++);
                Svf f;
                double ph = 0;
                float a = accent(snare);
                Voice(drums, t, 0.25, 0, 0.08f, [&, a](float lt) mutable {
                    f.Run(n.Next(), 2000, 0.9f);
                    ph += 185.0 / SampleRate;
                    return (f.band * 1.3f * Env(lt, 0.001f, 0.09f) + SineAt(ph) * 0.5f * Env(lt, 0.001f, 0.04f)) * kickV * 0.75f * a;
                });
            }
            for (int kind = 0; kind < 2; ++kind) {
                const std::string& p = kind == 0 ? hat : open;
                if (!hit(p)) continue;
                Noise n(seed++);
                OnePole lp;
                float decay = kind == 0 ? 0.025f : 0.16f, a = accent(p);
                Voice(drums, t, kind == 0 ? 0.1 : 0.4, 0, -0.25f, [&, decay, a](float lt) mutable {
                    float x = n.Next();
                    // Taking the low-passed noise away from the noise leaves the highs, which
                    // makes this a high-pass.
                    return (x - lp.Low(x, 7000)) * Env(lt, 0.0005f, decay) * kickV * 0.35f * a;
                });
            }
        }

        // Bass line from the pattern's chord degrees.
        std::string bp = Pattern(cfg, "bass", "pattern");
        int root = 36 + bar.chord.root;
        // Keeps roots within 32..43 so the line stays in one low octave: G stays at 43, G# drops
        // from 44 to 32.
        if (root > 43) root -= 12;
        for (int s = 0; s < 16 && s < int(bp.size()); ++s) {
            char ch = bp[s];
            // The '3' follows the chord, 3 semitones up for minor and 4 for major. Other
            // characters, '-' among them, start no note.
            int note = ch == 'R' ? root : ch == '5' ? root + 7 : ch == '8' ? root + 12 : ch == '3' ? root + bar.chord.intervals[1] : -1;
            if (note < 0) continue;
            // Each '-' after a note lengthens it by a step: "R--5" holds the root for three steps,
            // then plays the fifth. The 0.92 below leaves a short gap between notes.
            int len = 1;
            while (s + len < int(bp.size()) && bp[s + len] == '-') ++len;
            double hz = NoteHz(note), ph = 0;
            Svf f;
            bool saw = bassWave == "saw";
            Voice(bass, at(b, s), len * step * 0.92, 0.06, 0, [&, hz, len, saw](float lt) mutable {
                ph += hz / SampleRate;
                float g = Gate(lt, float(len * step * 0.92), 0.004f, 0.03f);
                if (saw) return f.Run(SawAt(ph, hz / SampleRate), 300 + 1800 * Env(lt, 0.002f, 0.08f), 1.2f) * g * bassV;
                return (TriangleAt(ph) * 0.7f + SineAt(ph) * 0.5f) * g * bassV;
            });
        }

        // Pad: the chord held across the bar, two slightly detuned saws per note.
        std::vector<int> tones;
        for (int iv : bar.chord.intervals) {
            // Folds each tone into 55..66, so chord changes move the voices only a little. C major
            // becomes 60, 64, 55: the order is that of the chord, not of pitch.
            int n = 60 + (bar.chord.root + iv) % 12;
            if (n > 66) n -= 12;
            tones.push_back(n);
        }
        if (padV > 0) {
            double len = 16 * step;
            for (size_t k = 0; k < tones.size(); ++k) {
                // The second saw starts at phase 0.3 so that the pair does not begin aligned.
                double hz = NoteHz(tones[k]), p1 = 0, p2 = 0.3;
                Svf f;
                float pan = (k % 2 ? 0.35f : -0.35f);
                Voice(pad, at(b, 0), len, 0.35, pan, [&, hz, len](float lt) mutable {
                    p1 += hz * 1.004 / SampleRate;
                    p2 += hz * 0.996 / SampleRate;
                    float v = SawAt(p1, hz / SampleRate) + SawAt(p2, hz / SampleRate);
                    return f.Run(v, 1300, 0.7f) * Gate(lt, float(len), 0.18f, 0.25f) * padV;
                });
            }
        }
        std::string stabs = Pattern(cfg, "stabs", "pattern");
        for (int s = 0; s < 16 && s < int(stabs.size()); ++s) {
            if (stabs[s] != 'x') continue;
            for (size_t k = 0; k < tones.size(); ++k) {
                // Stabs sound an octave above the pad tones and share the pad's bus.
                double hz = NoteHz(tones[k] + 12), ph = 0.1 * k;
                Svf f;
                Voice(pad, at(b, s), 0.05, 0.2, (k % 2 ? 0.2f : -0.2f), [&, hz](float lt) mutable {
                    ph += hz / SampleRate;
                    return f.Run(SquareAt(ph, hz / SampleRate, 0.5), 2400, 0.8f) * Env(lt, 0.002f, 0.09f) * stabV;
                });
            }
        }
        std::string arp = Pattern(cfg, "arp", "pattern");
        for (int s = 0; s < 16 && s < int(arp.size()) && arpV > 0; ++s) {
            if (arp[s] != 'x') continue;
            // The tone is picked by step, not by hit, so a rest skips a tone. With three tones,
            // steps 0 to 2 sound one octave up, 3 to 5 two octaves up, and 6 to 8 one again.
            int note = tones[s % tones.size()] + 12 + ((s / int(tones.size())) % 2) * 12;
            double hz = NoteHz(note), ph = 0;
            Voice(pad, at(b, s), 0.05, 0.25, ((s % 4) - 1.5f) * 0.3f, [&, hz](float lt) mutable {
                ph += hz / SampleRate;
                return (SineAt(ph) + 0.25f * SineAt(ph * 3)) * Env(lt, 0.002f, 0.1f) * arpV;
            });
        }

        // Melody: tokens spread evenly over the bar; "-" holds, "." rests.
        std::vector<std::string> tok = Tokens(bar.melody);
        // With four tokens each lasts 4 sixteenths. More than 16 tokens would give 0 here, but the
        // check below clears them, as 16 % 17 is 16.
        int steps = tok.empty() ? 0 : 16 / int(tok.size());
        if (!tok.empty() && (16 % tok.size() != 0)) {
            Log::Error("Song " + song.name + ": a melody bar needs 1, 2, 4, 8 or 16 steps");
            tok.clear();
        }
        for (size_t k = 0; k < tok.size(); ++k) {
            if (tok[k] == "-" || tok[k] == ".") continue;
            int note = ParseNote(tok[k]);
            if (note < 0) {
                Log::Error("Song " + song.name + ": bad note \"" + tok[k] + "\"");
                continue;
            }
            // "E5 - - G5" holds E5 for three of the four slots, 1.425 s at 120 bpm. Holds end with
            // the bar: a "-" at the start of a bar is just silence.
            size_t len = 1;
            while (k + len < tok.size() && tok[k + len] == "-") ++len;
            double dur = len * steps * step * 0.95, hz = NoteHz(note), ph = 0, vib = 0;
            Svf f;
            bool soft = leadWave == "soft";
            Voice(lead, at(b, int(k) * steps), dur, 0.12, 0.1f, [&, hz, dur, soft](float lt) mutable {
                vib += 5.5 / SampleRate;
                // Vibrato of 0.6% sets in after 0.15 s, so short notes stay straight.
                double depth = lt > 0.15f ? 0.006 : 0.0;
                double f0 = hz * (1 + depth * SineAt(vib));
                ph += f0 / SampleRate;
                float v = soft ? (SineAt(ph) * 0.8f + TriangleAt(ph * 2) * 0.25f) : SquareAt(ph, f0 / SampleRate, 0.25) * 0.6f;
                return f.Run(v, 3200, 0.7f) * Gate(lt, float(dur), 0.008f, 0.07f) * leadV;
            });
        }
    }

    // Has to come before the echo and the mix, which index only loopFrames samples and need the
    // ringing tails already at the start.
    for (Bus* b : {&drums, &bass, &pad, &lead}) b->Fold();

    // Ping-pong echo on the lead, run twice round the loop so its repeats wrap seamlessly too.
    float echo = float(Number(cfg, "echo", 0.3, 0, 0.8, song.name));
    // A delay of three sixteenths, 0.375 s at 120 bpm. It is shorter than even a one-bar loop.
    size_t d = size_t(3 * step * SampleRate);
    std::vector<float> el(loopFrames, 0.f), er(loopFrames, 0.f);
    for (int lap = 0; lap < 2 && d < loopFrames; ++lap)
        for (size_t i = 0; i < loopFrames; ++i) {
            // Reads d frames back, wrapping to the loop's end. On the first lap the echo there is
            // still empty; the second lap finds the repeats. At echo 0.3 they run 0.3 left, 0.27
            // right, 0.081 left, so they die away.
            size_t j = (i + loopFrames - d) % loopFrames;
            float inMono = (lead.l[j] + lead.r[j]) * 0.5f;
            el[i] = inMono * echo + er[j] * echo;
            er[i] = el[j] * 0.9f;
        }

    Sound s;
    s.channels = 2;
    s.data.resize(loopFrames * 2);
    for (size_t i = 0; i < loopFrames; ++i) {
        float l = drums.l[i] + bass.l[i] + pad.l[i] + lead.l[i] + el[i];
        float r = drums.r[i] + bass.r[i] + pad.r[i] + lead.r[i] + er[i];
        // tanh rounds off peaks where the buses add up, instead of clipping them. Samples are
        // interleaved, left first.
        s.data[i * 2] = std::tanh(l * 1.1f);
        s.data[i * 2 + 1] = std::tanh(r * 1.1f);
    }
    Normalize(s, 0.89f);
    return s;
}

bool ParseSong(const Json& j, Song& song) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        Log::Error("Music: a song without a name; skipped");
        return false;
    }
    song.name = j["name"].get<std::string>();
    // The name becomes the file name in MakeMusic, so characters such as '/' and '.' are refused.
    bool safe = !song.name.empty() && song.name.size() <= 64;
    for (char ch : song.name) safe = safe && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-');
    if (!safe) {
        Log::Error("Music: song name \"" + song.name + "\" must be letters, digits, - or _; skipped");
        return false;
    }
    song.bpm = Number(j, "bpm", 120, 40, 240, song.name);
    song.swing = Number(j, "swing", 0, 0, 0.5, song.name);
    // A copy of the whole object, so RenderSong does not depend on j.
    song.cfg = j;
    if (!j.contains("sections") || !j["sections"].is_object() || !j.contains("form") || !j["form"].is_array()) {
        Log::Error("Song " + song.name + ": needs \"sections\" and a \"form\"; skipped");
        return false;
    }
    for (const auto& part : j["form"]) {
        // A bad entry in the form is logged and left out; the song goes on with the remaining
        // sections.
        if (!part.is_string() || !j["sections"].contains(part.get<std::string>())) {
            Log::Error("Song " + song.name + ": unknown section " + part.dump() + " in the form");
            continue;
        }
        const Json& sec = j["sections"][part.get<std::string>()];
        if (!sec.contains("chords") || !sec["chords"].is_array()) {
            Log::Error("Song " + song.name + ": section " + part.get<std::string>() + " has no chords");
            continue;
        }
        size_t n = sec["chords"].size();
        for (size_t i = 0; i < n; ++i) {
            Song::Bar bar;
            // A chord that is not a string is passed as "", which ParseChord logs and turns into C
            // major, so the bar count still matches the chord list.
            bar.chord = ParseChord(sec["chords"][i].is_string() ? sec["chords"][i].get<std::string>() : "", song.name);
            if (sec.contains("melody") && sec["melody"].is_array() && i < sec["melody"].size() && sec["melody"][i].is_string())
                bar.melody = sec["melody"][i].get<std::string>();
            // The last bar of each section is its fill, so a section of a single chord is all
            // fill.
            bar.fill = (i + 1 == n);
            song.bars.push_back(bar);
        }
    }
    if (song.bars.empty()) {
        Log::Error("Song " + song.name + ": no bars; skipped");
        return false;
    }
    // Loops are meant to be under a minute; the cap keeps memory bounded (several buses of floats).
    if (song.bars.size() * 240.0 / song.bpm > 90) {
        // 240 / bpm is the length of a four-beat bar in seconds: at 120 bpm, 45 bars make exactly
        // 90 s and pass, 46 do not.
        Log::Error("Song " + song.name + ": longer than 90 seconds; skipped");
        return false;
    }
    return true;
}

}  // namespace

bool MakeMusic(const std::string& path, const std::string& dir, std::vector<std::string>& written) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Cannot open music file " + path);
        return false;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, which is tested
    // next.
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("songs") || !doc["songs"].is_array()) {
        Log::Error("Music file " + path + " is not valid: expected {\"songs\": [...]}");
        return false;
    }
    // One failed song makes the result false, yet the rest are still rendered and listed in
    // written.
    bool ok = true;
    for (const Json& j : doc["songs"]) {
        Song song;
        if (!ParseSong(j, song)) {
            ok = false;
            continue;
        }
        Sound s = RenderSong(song);
        std::string file = song.name + ".wav";
        if (WriteWav(s, dir + "/" + file)) written.push_back("music/" + file);
        else ok = false;
    }
    return ok;
}

}  // namespace hh::gen
