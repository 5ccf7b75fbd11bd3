/*
 * Synthesizes the sound effects from noise, oscillators and filters and writes one mono WAV for
 * each. MakeSounds walks a table of name, maker and peak level; the makers all end up in Render,
 * directly or through Gunshot, Lob, Notes or EngineLoop. Render calls a lambda once per sample in
 * time order, and the lambda owns its noise, filters and phases, so their state moves on by one
 * sample per call. Levels inside a maker just balance its layers, because Normalize sets the final
 * peak.
 */
#include <functional>

#include "tools/contentgen/Audio.h"
#include "tools/contentgen/Generators.h"

namespace hh::gen {
namespace {

// Renders a mono effect sample by sample; fn gets the time in seconds.
Sound Render(float seconds, const std::function<float(float)>& fn) {
    Sound s;
    size_t n = size_t(seconds * SampleRate);
    s.data.resize(n);
    for (size_t i = 0; i < n; ++i) s.data[i] = fn(float(i) / SampleRate);
    // A few milliseconds of fade at both ends so no effect starts or stops with a click.
    size_t fade = std::min<size_t>(n / 4, SampleRate / 400);
    for (size_t i = 0; i < fade; ++i) {
        float k = float(i) / fade;
        s.data[i] *= k;
        s.data[n - 1 - i] *= k;
    }
    return s;
}

// Phase accumulator for swept tones.
struct Osc {
    // Counted in cycles, not radians. Summing small steps keeps the wave continuous while the
    // frequency changes, so Step must be called exactly once per sample for each oscillator; a
    // second call would double the pitch.
    double phase = 0;
    double Step(double hz) {
        phase += hz / SampleRate;
        return phase;
    }
};

// Clamped like Glide, so a maker can pass time over duration and the value simply rests at b once
// the sweep is over. Glide also divides by a, so its ends must be above zero.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }
// Exponential glide between two frequencies.
float Glide(float a, float b, float t) { return a * std::pow(b / a, std::clamp(t, 0.f, 1.f)); }

Sound Jump() {
    Noise n(1);
    Svf f;
    Osc o;
    // The capture copies the generator and filters into the lambda, and mutable lets them change
    // there. That copy is what carries their state from sample to sample.
    return Render(0.32f, [=](float t) mutable {
        float sweep = Glide(400, 2600, t / 0.3f);
        // Run is needed to advance the filter, but its result is replaced on the next line by the
        // filter's band output, which keeps the air near the sweep frequency.
        float air = f.Run(n.Next(), sweep, 2.5f);
        air = f.band * Env(t, 0.05f, 0.08f);
        float boing = SineAt(o.Step(Glide(260, 620, t / 0.12f))) * Env(t, 0.005f, 0.06f);
        return air * 0.7f + boing * 0.5f;
    });
}

Sound Land() {
    Noise n(2);
    OnePole lp;
    Osc o;
    return Render(0.22f, [=](float t) mutable {
        float thump = SineAt(o.Step(Glide(130, 45, t / 0.12f))) * Env(t, 0.002f, 0.07f);
        float dust = lp.Low(n.Next(), 900) * Env(t, 0.001f, 0.04f);
        return thump + dust * 1.5f;
    });
}

// Three layers: a crack of noise that darkens from bright to 500 Hz, a boom that falls from body
// to 40 Hz in 0.1 s, and a room sound. The tail sets the room's decay and also lengthens the
// others: 0.25 gives the crack and the boom 0.075 each, while 0.04 gives 0.033 and 0.054.
Sound Gunshot(uint32_t seed, float length, float body, float bright, float tail) {
    Noise n(seed);
    Svf f, g;
    Osc o;
    return Render(length, [=](float t) mutable {
        float crack = f.Run(n.Next(), Glide(bright, 500, t / length), 0.8f) * Env(t, 0.0008f, 0.025f + tail * 0.2f);
        float boom = SineAt(o.Step(Glide(body, 40, t / 0.1f))) * Env(t, 0.001f, 0.05f + tail * 0.1f);
        // Draws a second noise value in the same sample, so the room does not simply repeat the
        // crack.
        float room = g.Run(n.Next(), 1200, 0.6f) * Env(t, 0.01f, tail);
        return crack * 1.2f + boom * 0.9f + room * 0.35f;
    });
}

Sound Shotgun() {
    Sound s = Gunshot(5, 0.7f, 110, 6000, 0.25f);
    // The pump: two clicks after the blast.
    Noise n(6);
    for (float at : {0.42f, 0.52f}) {
        size_t i0 = size_t(at * SampleRate);
        // Added on top of the finished blast, after Render has faded its ends, so the bounds test
        // must keep the clicks inside the data. By 900 samples the decay is down to exp(-7.5),
        // below a thousandth, so they end without a step.
        for (size_t i = 0; i < 900 && i0 + i < s.data.size(); ++i) s.data[i0 + i] += n.Next() * std::exp(-float(i) / 120.f) * 0.5f;
    }
    return s;
}

Sound Laser() {
    Osc a, b, lfo;
    return Render(0.45f, [=](float t) mutable {
        float hz = Glide(2200, 180, t / 0.42f);
        float wob = 1 + 0.03f * SineAt(lfo.Step(32));
        // The second tone runs at 1.5 times the sweep, a fifth above, and does not share the
        // wobble, so the two drift against each other.
        float v = SquareAt(a.Step(hz * wob), hz / SampleRate, 0.3) * 0.5f + SineAt(b.Step(hz * 1.5f)) * 0.5f;
        return v * Env(t, 0.003f, 0.18f);
    });
}

Sound TeleportMiss() {
    Osc a;
    return Render(0.25f, [=](float t) mutable {
        float hz = Glide(700, 220, t / 0.22f);
        return SquareAt(a.Step(hz), hz / SampleRate, 0.5) * Env(t, 0.002f, 0.08f) * 0.6f;
    });
}

Sound RocketLaunch() {
    Noise n(7);
    Svf f;
    Osc o;
    return Render(1.0f, [=](float t) mutable {
        // The filter opens from 300 to 4000 Hz over the first 0.3 s, so the hiss brightens as the
        // rocket leaves, while the rumble creeps from 55 to 65 Hz.
        float cut = Glide(300, 4000, t / 0.3f);
        float hiss = f.Run(n.Next(), cut, 1.2f) * (Env(t, 0.08f, 0.5f));
        float rumble = SawAt(o.Step(55 + 10 * t), 60.0 / SampleRate) * Env(t, 0.05f, 0.35f) * 0.35f;
        return hiss + rumble;
    });
}

Sound Explosion() {
    Noise n(8);
    Svf f;
    OnePole crackle;
    Osc o;
    return Render(1.6f, [=](float t) mutable {
        float cut = Glide(5000, 120, t / 1.3f);
        float body = f.Run(n.Next(), cut, 0.9f) * Env(t, 0.003f, 0.45f);
        float sub = SineAt(o.Step(Glide(90, 28, t / 0.5f))) * Env(t, 0.002f, 0.3f);
        float c = n.Next();
        // Letting through just the noise samples beyond 0.985 turns steady noise into separate
        // spikes, and the low-pass then rounds them into crackle.
        float pops = (std::abs(c) > 0.985f ? c : 0.f) * Env(t, 0.05f, 0.35f);
        return body * 1.4f + sub * 1.1f + crackle.Low(pops, 3000) * 2.f;
    });
}

Sound KnifeThrow() {
    Noise n(9);
    Svf f;
    return Render(0.26f, [=](float t) mutable {
        // The sine rises to 1 at 0.12 s and falls back, so the sweep goes from 900 to 5000 Hz and
        // down again. Past 0.24 s the sine is negative, and the clamp in Glide holds 900.
        float sweep = Glide(900, 5000, std::sin(Pi * t / 0.24f));
        f.Run(n.Next(), sweep, 3.f);
        return f.band * std::sin(Pi * std::clamp(t / 0.24f, 0.f, 1.f)) * 1.2f;
    });
}

// A heavier lob than a knife: lower, slower air, the pitch and length set per thing thrown.
Sound Lob(uint32_t seed, float length, float low, float high) {
    Noise n(seed);
    Svf f;
    return Render(length, [=](float t) mutable {
        // The arc is complete at 92 percent of the length, and the rest is practically silent: a
        // lob of 0.34 s is over at about 0.31 s.
        const float x = std::clamp(t / (length * 0.92f), 0.f, 1.f);
        f.Run(n.Next(), Glide(low, high, std::sin(Pi * x)), 2.5f);
        return f.band * std::sin(Pi * x) * 1.1f;
    });
}

Sound KnifeStab() {
    Noise n(10);
    OnePole lp;
    Osc a, b;
    return Render(0.35f, [=](float t) mutable {
        // Three layers with their own decays: a dull burst of noise, a short knock falling from
        // 240 to 160 Hz, and a faint high ring that outlasts both.
        float thunk = lp.Low(n.Next(), 1500) * Env(t, 0.001f, 0.03f) * 2.f;
        float wood = SineAt(a.Step(Glide(240, 160, t / 0.05f))) * Env(t, 0.001f, 0.05f);
        float ring = SineAt(b.Step(2350)) * Env(t, 0.002f, 0.12f) * 0.25f;
        return thunk + wood + ring;
    });
}

// A run of notes on a simple voice: pitches in MIDI, each a step long.
Sound Notes(const std::vector<int>& notes, float step, float decay, float tailSeconds, int wave, float vibrato = 0) {
    // The tail comes after the last note's step: Pickup lasts 2 * 0.07 + 0.15 = 0.29 s.
    float len = step * notes.size() + tailSeconds;
    // Notes ring on over the ones that follow, so each needs phases of its own.
    std::vector<Osc> osc(notes.size()), osc2(notes.size());
    Osc lfo;
    return Render(len, [=](float t) mutable {
        float v = 0, wob = 1 + vibrato * SineAt(lfo.Step(6));
        for (size_t i = 0; i < notes.size(); ++i) {
            float lt = t - step * i;
            // A note that has not begun does not step its oscillators, so it starts from phase 0.
            // The test below drops notes that have faded to nothing, which saves work.
            if (lt < 0) continue;
            float e = Env(lt, 0.004f, decay);
            if (e < 1e-4f) continue;
            double hz = NoteHz(notes[i]) * wob;
            // Wave 0 is a bell-like sine with a partial just off the octave, 1 a narrow pulse, and
            // any other value two saws slightly out of tune.
            float s = wave == 0 ? SineAt(osc[i].Step(hz)) + 0.3f * SineAt(osc2[i].Step(hz * 2.01))
                    : wave == 1 ? SquareAt(osc[i].Step(hz), hz / SampleRate, 0.25) * 0.5f
                                : SawAt(osc[i].Step(hz), hz / SampleRate) * 0.5f + SawAt(osc2[i].Step(hz * 1.006), hz / SampleRate) * 0.5f;
            v += s * e;
        }
        return v;
    });
}

Sound Pickup() { return Notes({84, 91}, 0.07f, 0.09f, 0.15f, 1, 0.004f); }
Sound Coin() { return Notes({83, 88}, 0.06f, 0.25f, 0.3f, 0); }
// A rising C major chord, C E G C; Unlock climbs the same notes and goes on to E and G.
Sound Heal() { return Notes({72, 76, 79, 84}, 0.08f, 0.35f, 0.5f, 0); }
Sound Unlock() { return Notes({72, 76, 79, 84, 88, 91}, 0.09f, 0.5f, 0.8f, 0); }
Sound CountdownBeep() { return Notes({81}, 0.18f, 0.12f, 0.1f, 1); }

Sound ShieldUp() {
    Osc a, b, c, lfo;
    return Render(0.7f, [=](float t) mutable {
        float hz = Glide(300, 1200, t / 0.45f);
        float shimmer = 1 + 0.02f * SineAt(lfo.Step(11));
        // Just the lowest tone carries the shimmer, and the top one is tuned to 2.02 instead of 2,
        // so the mix keeps beating while it rises two octaves.
        float v = SineAt(a.Step(hz * shimmer)) + 0.6f * SineAt(b.Step(hz * 1.5f)) + 0.3f * SineAt(c.Step(hz * 2.02f));
        return v * Env(t, 0.06f, 0.25f) * 0.5f;
    });
}

Sound DeathSplat() {
    Noise n(11);
    Svf f;
    Osc o, w;
    return Render(0.55f, [=](float t) mutable {
        // The cutoff swings between 200 and 1200 Hz 23 times a second, which makes the noise
        // gurgle.
        float squish = f.Run(n.Next(), 700 + 500 * SineAt(w.Step(23)), 3.f) * Env(t, 0.004f, 0.12f);
        float drop = SineAt(o.Step(Glide(420, 70, t / 0.35f))) * Env(t, 0.002f, 0.18f);
        return squish * 1.2f + drop * 0.8f;
    });
}

Sound RespawnPop() {
    Osc o;
    Noise n(12);
    return Render(0.25f, [=](float t) mutable {
        float pop = SineAt(o.Step(Glide(220, 950, t / 0.06f))) * Env(t, 0.002f, 0.06f);
        return pop + n.Next() * Env(t, 0.0005f, 0.004f) * 0.5f;
    });
}

Sound Zipline() {
    Noise n(13);
    Svf f;
    Osc o, am;
    return Render(1.5f, [=](float t) mutable {
        float whirr = SawAt(o.Step(95), 95.0 / SampleRate) * (0.6f + 0.4f * SineAt(am.Step(31)));
        f.Run(n.Next(), 2500, 2.f);
        // The smallest of the three wins: a rise over 0.1 s, full level, then a fall over the last
        // 0.2 s. The 1.5 is the length given to Render, so change both together.
        float fade = std::min({1.f, t / 0.1f, (1.5f - t) / 0.2f});
        return (whirr * 0.35f + f.band * 0.5f) * fade;
    });
}

Sound GoHorn() {
    Osc a, b, c;
    Svf f;
    return Render(0.8f, [=](float t) mutable {
        // An A major chord, with its root an octave below the note of CountdownBeep.
        float v = SawAt(a.Step(440), 440.0 / SampleRate) + SawAt(b.Step(554.4), 554.4 / SampleRate) + SawAt(c.Step(659.3), 659.3 / SampleRate);
        float e = std::min(1.f, t / 0.02f) * (t < 0.6f ? 1.f : std::exp(-(t - 0.6f) / 0.06f));
        return f.Run(v, 2500, 0.8f) * e * 0.4f;
    });
}

Sound Fanfare() {
    std::vector<int> notes{67, 72, 76, 79};
    std::vector<float> starts{0, 0.13f, 0.26f, 0.39f};
    // Two oscillators for each of the four notes, at i * 2 and i * 2 + 1. Adding a note means
    // extending starts and this vector as well.
    std::vector<Osc> o(8);
    Svf f;
    return Render(1.8f, [=](float t) mutable {
        float v = 0;
        for (size_t i = 0; i < notes.size(); ++i) {
            float lt = t - starts[i];
            if (lt < 0) continue;
            // The first three notes are cut short and the last is held. It starts at 0.39 s and is
            // let go at 1.29 s, which leaves about half a second for its release.
            float hold = i == 3 ? 0.9f : 0.12f;
            float e = std::min(1.f, lt / 0.015f) * (lt < hold ? 1.f : std::exp(-(lt - hold) / 0.15f));
            double hz = NoteHz(notes[i]);
            v += (SawAt(o[i * 2].Step(hz), hz / SampleRate) + SawAt(o[i * 2 + 1].Step(hz * 1.005), hz / SampleRate)) * e;
        }
        return f.Run(v, 3200, 0.9f) * 0.35f;
    });
}

Sound ButtonClick() {
    Osc o;
    Noise n(14);
    return Render(0.06f, [=](float t) mutable {
        return SineAt(o.Step(Glide(1500, 900, t / 0.03f))) * Env(t, 0.0005f, 0.015f) + n.Next() * Env(t, 0.0002f, 0.002f) * 0.4f;
    });
}

// Two notes on a slide trombone: nobody won, nobody lost.
Sound Tie() {
    Osc o, lfo;
    Svf f;
    return Render(1.1f, [=](float t) mutable {
        // The pitch stays on 67, jumps to 66 at 0.35 s, then slides to 63 between 0.4 and 0.9 s
        // through fractional note numbers; the clamp in Lerp holds it still on either side of the
        // slide.
        float note = t < 0.35f ? 67 : Lerp(66, 63, (t - 0.4f) / 0.5f);
        double hz = NoteHz(note) * (1 + 0.012f * SineAt(lfo.Step(5.5)));
        // The dip to 0.4 between 0.3 and 0.4 s covers the jump in pitch, so the ear takes it as a
        // second note.
        float e = std::min(1.f, t / 0.03f) * (t < 0.3f || t > 0.4f ? 1.f : 0.4f) * (t > 0.9f ? std::exp(-(t - 0.9f) / 0.06f) : 1.f);
        return f.Run(SawAt(o.Step(hz), hz / SampleRate), 1400, 1.2f) * e * 0.6f;
    });
}

Sound MenuWhoosh() {
    Noise n(15);
    Svf f;
    return Render(0.35f, [=](float t) mutable {
        // Same arch as in KnifeThrow, but lower and slower; x passes 1 near the end, so it is
        // clamped before the sines.
        float x = t / 0.33f;
        f.Run(n.Next(), Glide(500, 3000, std::sin(Pi * std::clamp(x, 0.f, 1.f))), 2.f);
        return f.band * std::sin(Pi * std::clamp(x, 0.f, 1.f)) * 0.8f;
    });
}

Sound Hit() {
    Noise n(16);
    OnePole lp;
    Osc o;
    return Render(0.15f, [=](float t) mutable {
        return lp.Low(n.Next(), 2500) * Env(t, 0.001f, 0.03f) * 1.5f + SineAt(o.Step(Glide(300, 120, t / 0.08f))) * Env(t, 0.001f, 0.05f);
    });
}

Sound Tink() { return Notes({96}, 0.05f, 0.05f, 0.12f, 0); }
// The same pitch twice, 0.12 s apart; the decay of 0.04 is short enough for two separate beeps.
Sound MineBeep() { return Notes({88, 88}, 0.12f, 0.04f, 0.05f, 1); }
Sound Ding() { return Notes({79, 76}, 0.25f, 0.6f, 0.6f, 0); }

Sound CrateKnock() {
    Osc a, b;
    Noise n(17);
    OnePole lp;
    return Render(0.2f, [=](float t) mutable {
        return SineAt(a.Step(190)) * Env(t, 0.001f, 0.04f) + SineAt(b.Step(410)) * Env(t, 0.001f, 0.02f) * 0.5f +
               lp.Low(n.Next(), 2000) * Env(t, 0.0005f, 0.01f);
    });
}

Sound DoorOpen() {
    Osc o, lfo;
    Svf f;
    return Render(0.6f, [=](float t) mutable {
        // The pitch swings by 60 Hz three times a second round a centre that climbs from 180 to
        // 300 Hz by the end.
        double hz = 180 + 60 * SineAt(lfo.Step(3)) + 200 * t;
        return f.Run(SawAt(o.Step(hz), hz / SampleRate), 1800, 4.f) * Env(t, 0.05f, 0.25f) * 0.5f;
    });
}

Sound Boing() {
    Osc o, lfo;
    return Render(0.5f, [=](float t) mutable {
        double hz = Glide(150, 420, t / 0.15f) * (1 + 0.08 * SineAt(lfo.Step(18)) * Env(t, 0, 0.2f));
        return SineAt(o.Step(hz)) * Env(t, 0.003f, 0.18f);
    });
}

// Getaway engines: loops of whole cycles, so they repeat without a seam.
Sound EngineLoop(uint32_t seed, float seconds, float hz, float rumble, float cutoff) {
    // The loop joins cleanly when seconds * hz * 0.5 is a whole number, since the sub tone runs at
    // half the pitch. Both engines fit: 4 s at 75 Hz gives 300 and 150 cycles, and at 50 Hz 200
    // and 100.
    Noise n(seed);
    Svf f;
    OnePole lp;
    Osc o, sub;
    return Render(seconds, [=](float) mutable {
        float saw = SawAt(o.Step(hz), hz / SampleRate);
        float body = f.Run(saw, cutoff, 1.2f);
        float grit = lp.Low(n.Next(), cutoff * 0.5f) * rumble;
        return body * 0.8f + SineAt(sub.Step(hz * 0.5)) * 0.5f + grit;
    });
}

Sound Helicopter() {
    Noise n(21);
    Svf f;
    Osc blade;
    return Render(4.0f, [=](float) mutable {
        // Eight blade passes a second, each a chopped burst of air.
        double ph = blade.Step(8);
        // The cosine is shifted to run from 0 to 1, and the sixth power narrows it: halfway down,
        // 0.5 becomes about 0.016, so the passes stand apart.
        float chop = float(std::pow(0.5 + 0.5 * std::cos(TwoPi * ph), 6));
        float air = f.Run(n.Next(), 500 + 300 * chop, 0.9f);
        // The low thud takes its phase from the blade, six cycles per pass or 48 Hz, so it stays
        // locked to the chop and wraps with the loop.
        return air * (0.25f + chop) + SineAt(ph * 6) * 0.15f * chop;
    });
}

Sound Train() {
    Noise n(22);
    Svf f;
    Osc o;
    return Render(4.0f, [=](float t) mutable {
        // Four chuffs a second under a low idle.
        float beat = std::fmod(t * 4.0f, 1.0f);
        float chuff = f.Run(n.Next(), 900, 0.8f) * Env(beat, 0.01f, 0.08f);
        return chuff * 1.2f + SineAt(o.Step(55)) * 0.3f;
    });
}

}  // namespace

bool MakeSounds(const std::string& dir, std::vector<std::string>& written) {
    struct Entry {
        const char* name;
        std::function<Sound()> make;
        // The level Normalize brings the loudest sample to, which sets how loud the effects are
        // against each other.
        float peak;
    };
    // The name becomes the file name, and it need not match the maker: "Teleport" is made by Laser
    // and "GrenadeBounce" by Tink. The launcher and the firearms are all Gunshot with different
    // settings.
    std::vector<Entry> list{
        {"Jump", Jump, 0.7f},
        {"Land", Land, 0.8f},
        {"PistolShot", [] { return Gunshot(3, 0.35f, 160, 5000, 0.08f); }, 0.9f},
        {"RifleShot", [] { return Gunshot(4, 0.5f, 130, 8000, 0.14f); }, 0.9f},
        {"UziShot", [] { return Gunshot(7, 0.16f, 210, 6500, 0.04f); }, 0.8f},
        {"SniperShot", [] { return Gunshot(9, 0.8f, 95, 9500, 0.22f); }, 0.95f},
        {"GrenadeLaunch", [] { return Gunshot(11, 0.35f, 70, 1800, 0.1f); }, 0.85f},
        {"Shotgun", Shotgun, 0.95f},
        {"Teleport", Laser, 0.75f},
        {"TeleportMiss", TeleportMiss, 0.6f},
        {"RocketLaunch", RocketLaunch, 0.85f},
        {"Explosion", Explosion, 0.98f},
        {"KnifeThrow", KnifeThrow, 0.7f},
        {"KnifeStab", KnifeStab, 0.85f},
        {"GrenadeThrow", [] { return Lob(21, 0.34f, 400, 2200); }, 0.7f},
        {"BombThrow", [] { return Lob(22, 0.45f, 250, 1400); }, 0.75f},
        {"MineThrow", [] { return Lob(23, 0.28f, 600, 3000); }, 0.65f},
        {"Pickup", Pickup, 0.6f},
        {"ShieldUp", ShieldUp, 0.7f},
        {"Heal", Heal, 0.6f},
        {"DeathSplat", DeathSplat, 0.85f},
        {"RespawnPop", RespawnPop, 0.7f},
        {"Zipline", Zipline, 0.55f},
        {"CountdownBeep", CountdownBeep, 0.6f},
        {"GoHorn", GoHorn, 0.8f},
        {"FinishFanfare", Fanfare, 0.8f},
        {"Coin", Coin, 0.6f},
        {"ButtonSound", ButtonClick, 0.6f},
        {"UnlockJingle", Unlock, 0.65f},
        {"Tie", Tie, 0.7f},
        {"MenuWhoosh", MenuWhoosh, 0.5f},
        {"Hit", Hit, 0.8f},
        {"GrenadeBounce", Tink, 0.5f},
        {"MineBeep", MineBeep, 0.5f},
        {"ElevatorDing", Ding, 0.6f},
        {"CrateKnock", CrateKnock, 0.7f},
        {"DoorOpen", DoorOpen, 0.6f},
        {"Boing", Boing, 0.7f},
        {"SpeedboatEngine", [] { return EngineLoop(18, 4.0f, 75, 0.6f, 900); }, 0.5f},
        {"HelicopterRotor", Helicopter, 0.5f},
        {"TrainChug", Train, 0.5f},
        {"VanEngine", [] { return EngineLoop(19, 4.0f, 50, 0.4f, 600); }, 0.5f},
    };
    bool ok = true;
    for (const Entry& e : list) {
        Sound s = e.make();
        Normalize(s, e.peak);
        std::string file = std::string(e.name) + ".wav";
        // A failed write makes the result false but does not stop the loop, so written lists
        // exactly the effects that reached the disk, as paths under "sounds/".
        if (WriteWav(s, dir + "/" + file)) written.push_back("sounds/" + file);
        else ok = false;
    }
    return ok;
}

}  // namespace hh::gen
