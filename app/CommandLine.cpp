/*
 * Turns argv into LaunchOptions in stages: an optional replay command, then each flag through its
 * row in kFlags, then the checks on combinations, and last the settings that follow from several
 * flags together. A stage hands back an exit code to stop the run, or nullopt to let the next one
 * go on. A row checks its own value at most; what depends on other flags waits until all have been
 * read, so those checks do not care about the order on the command line. The help text walks the
 * same table, so a new row shows up there by itself.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "platform/video/VideoEncoder.h"

namespace hh {

namespace {

// One flag's value as the parser hands it to the flag's row.
struct Arg {
    // This is the row's own name, not the text typed, so messages after `-h` or any other alias
    // would show the long form.
    std::string_view flag;
    // Stays empty for a flag that takes no value; for the others ReadFlags has already turned an
    // empty one away.
    std::string_view value;

    // Says on stderr what the flag needs; always false, for `return arg.Fail(...)`.
    bool Fail(std::string_view wanted) const {
        // A string_view need not end in a zero byte, so each is printed with its length, which
        // `%.*s` takes as an int.
        std::fprintf(stderr, "%.*s needs %.*s, not '%.*s'\n", static_cast<int>(flag.size()), flag.data(),
                     static_cast<int>(wanted.size()), wanted.data(), static_cast<int>(value.size()), value.data());
        return false;
    }

    // The value as a whole number in min..max; anything else, too large for T included, fails
    // with a message naming the flag (`wanted` says what fits when the range alone does not).
    template <class T>
    bool Int(T& out, T min, T max, std::string_view wanted = {}) const {
        // The number is parsed into a local, so `out` keeps its old value when anything fails.
        T n{};
        auto r = std::from_chars(value.data(), value.data() + value.size(), n);
        // from_chars stops at the first character that does not fit, so the end pointer has to be
        // checked as well: "12x" parses as 12 but leaves the x. A number too large for T comes
        // back as an error code, such as 70000 for a 16-bit port, and does not wrap round.
        if (r.ec == std::errc() && r.ptr == value.data() + value.size() && n >= min && n <= max) {
            out = n;
            return true;
        }
        if (!wanted.empty()) return Fail(wanted);
        // For `--machines 9` the whole message reads: --machines needs a whole number in 1..8, not
        // '9'.
        const std::string range = "a whole number in " + std::to_string(min) + ".." + std::to_string(max);
        return Fail(std::string_view(range));
    }
};

// Next goes on to the following flag, Exit ends the run with code 0, and Error ends it with code
// 2. A row that returns Error has already said why on stderr, since ReadFlags adds nothing.
enum class Outcome { Next, Exit, Error };

struct Flag {
    std::string_view name;
    // What follows the flag in the help ("N", "FILE"); empty for a flag that takes no value.
    std::string_view value;
    std::string_view help;
    // A plain function pointer, so a row's lambda can capture nothing: what it needs comes in
    // through Arg, and what it decides goes out through LaunchOptions.
    Outcome (*apply)(LaunchOptions&, const Arg&);
};

// The scenes --scene can start in.
struct StartScene {
    std::string_view name;
    int index;
};
// Index 0 is also the default of sceneIndex, which CheckLocalFlags takes to mean that no scene was
// chosen; `--scene menu` therefore passes beside a replay. The error text of the --scene row lists
// these names by hand and has to change with them.
constexpr StartScene kStartScenes[] = {{"menu", 0}, {"game", 1}, {"unlock", 2}, {"showcase", kShowcaseScene}};

Outcome Ok(bool good) { return good ? Outcome::Next : Outcome::Error; }

// "WxH": two whole numbers that make a size a video may have.
bool ReadVideoSize(LaunchOptions& o, const Arg& a) {
    constexpr std::string_view wanted = "an even WIDTHxHEIGHT from 128x72 to 3840x2160";
    // The first x splits the text. In "1280x720x2" the right side is then "720x2", whose number
    // does not reach the end, so the value is refused.
    const std::size_t x = a.value.find_first_of("xX");
    if (x == std::string_view::npos) return a.Fail(wanted);
    int w = 0, h = 0;
    const char* end = a.value.data() + a.value.size();
    auto rw = std::from_chars(a.value.data(), a.value.data() + x, w);
    auto rh = std::from_chars(a.value.data() + x + 1, end, h);
    // Each number must fill its whole side. An empty side, as in "x720" or "1280x", holds no
    // digits and makes from_chars report an error.
    if (rw.ec != std::errc() || rw.ptr != a.value.data() + x || rh.ec != std::errc() || rh.ptr != end ||
        !IsValidVideoSize(w, h))
        return a.Fail(wanted);
    o.videoWidth = w;
    o.videoHeight = h;
    // Remembered separately because `--size 1280x720` equals the defaults, yet must still be
    // refused without --video-out.
    o.videoSizeGiven = true;
    return true;
}

// One row a flag; the help text is written from these rows in this order.
const Flag kFlags[] = {
    {"--help", "", "show this help",
     [](LaunchOptions&, const Arg&) {
         // Help acts as soon as it is reached: `--help --bogus` prints the text and ends with 0,
         // while `--bogus --help` stops at the unknown flag with 2.
         std::fputs(CommandLineHelp().c_str(), stdout);
         return Outcome::Exit;
     }},
    {"--version", "", "print the version",
     [](LaunchOptions&, const Arg&) {
         std::puts(HH_VERSION);
         return Outcome::Exit;
     }},
    {"--headless", "", "no window, no audio device, fixed frame time",
     [](LaunchOptions& o, const Arg&) {
         o.app.headless = true;
         return Outcome::Next;
     }},
    {"--seed", "N", "seed the random generator (0..18446744073709551615)",
     [](LaunchOptions& o, const Arg& a) {
         // Kept apart from the seed itself, so that `--seed 0` differs from no seed at all.
         o.config.seeded = true;
         // The type is spelled out because the literal 0 is an int and would clash with the 64-bit
         // seed when the compiler deduces T.
         return Ok(a.Int<std::uint64_t>(o.config.seed, 0, UINT64_MAX));
     }},
    {"--frames", "N", "quit after N frames (1..1000000000000)",
     [](LaunchOptions& o, const Arg& a) { return Ok(a.Int(o.frames, 1LL, 1'000'000'000'000LL)); }},
    {"--data-dir", "DIR", "keep preferences and records in DIR",
     [](LaunchOptions& o, const Arg& a) {
         o.dataDir = std::string(a.value);
         return Outcome::Next;
     }},
    {"--fullscreen", "", "start fullscreen (F11 or Alt+Enter toggles)",
     [](LaunchOptions& o, const Arg&) {
         o.app.fullscreen = true;
         return Outcome::Next;
     }},
    {"--touch", "", "show the on-screen buttons (touch screens)",
     [](LaunchOptions& o, const Arg&) {
         o.touch = true;
         return Outcome::Next;
     }},
    {"--input", "FILE", "play the input events scripted in FILE (see the README), with any real input",
     [](LaunchOptions& o, const Arg& a) {
         o.inputScript = std::string(a.value);
         return Outcome::Next;
     }},
    {"--audio-out", "FILE", "record what the mixer plays as a WAV file (also headless)",
     [](LaunchOptions& o, const Arg& a) {
         o.audioOut = std::string(a.value);
         return Outcome::Next;
     }},
    {"--video-out", "FILE", "write the run as a video: H.264/AAC in MP4, or VP9/Opus for a .webm name (also headless)",
     [](LaunchOptions& o, const Arg& a) {
         o.videoOut = std::string(a.value);
         return Outcome::Next;
     }},
    {"--size", "WxH", "with --video-out: the video's size in pixels (1280x720; even, 128x72 to 3840x2160)",
     [](LaunchOptions& o, const Arg& a) { return Ok(ReadVideoSize(o, a)); }},
    {"--print-scene", "", "print \"scene N\" each time a scene loads",
     [](LaunchOptions& o, const Arg&) {
         o.printScene = true;
         return Outcome::Next;
     }},
    {"--rounds", "K", "with --headless: play K rounds (1..100000) of computer players, one line each",
     [](LaunchOptions& o, const Arg& a) {
         o.runRounds = true;
         return Ok(a.Int(o.rounds.rounds, 1, 100000));
     }},
    {"--players", "N", "players in those rounds (2 or 4, default 4)",
     [](LaunchOptions& o, const Arg& a) {
         int n = 0;
         // The range lets 3 through, so the next line turns it away with the same wording. The
         // count is stored only after both tests.
         if (!a.Int(n, 2, 4, "2 or 4")) return Outcome::Error;
         if (n == 3) return Ok(a.Fail("2 or 4"));
         o.rounds.players = n;
         return Outcome::Next;
     }},
    {"--humans", "N", "humans in those rounds (only 0 headless); with --join or --host, this machine's humans (0..2)",
     [](LaunchOptions& o, const Arg& a) { return Ok(a.Int(o.humans, 0, 2)); }},
    {"--round-limit", "S", "simulated seconds before an unfinished round fails the run (300; 1..86400)",
     [](LaunchOptions& o, const Arg& a) {
         int s = 0;
         if (!a.Int(s, 1, 86400)) return Outcome::Error;
         o.rounds.roundLimit = static_cast<float>(s);
         return Outcome::Next;
     }},
    {"--time-trial", "MAP", "race the time trial on MAP (a map ID such as 0, or a name such as Docks)",
     [](LaunchOptions& o, const Arg& a) {
         // Kept as typed, with no lookup here, so an unknown map still passes the parser. Empty
         // means that no trial was asked for, which is how the checks further down read it.
         o.timeTrialMap = std::string(a.value);
         return Outcome::Next;
     }},
    {"--view-ghost", "", "with --time-trial: watch the map's best run instead of racing it",
     [](LaunchOptions& o, const Arg&) {
         o.viewGhost = true;
         return Outcome::Next;
     }},
    {"--computer", "", "with --time-trial: the computer races (needed headless; prints one result line); with --join, steers this machine's humans",
     [](LaunchOptions& o, const Arg&) {
         o.computer = true;
         return Outcome::Next;
     }},
    {"--record", "FILE", "record the match to FILE as a replay (headless: the whole run of rounds or the trial)",
     [](LaunchOptions& o, const Arg& a) {
         o.recordTo = std::string(a.value);
         return Outcome::Next;
     }},
    {"--host", "PORT", "host an online game on UDP port PORT (1..65535; headless: with no humans, see --machines)",
     [](LaunchOptions& o, const Arg& a) {
         // The checks and the code that opens the session look at this switch, not at the port, to
         // tell whether this machine hosts.
         o.host = true;
         return Ok(a.Int<std::uint16_t>(o.hostPort, 1, 65535));
     }},
    {"--machines", "N", "with --headless --host: start once N machines (1..8) have joined, the host not counted",
     [](LaunchOptions& o, const Arg& a) { return Ok(a.Int(o.machines, 1, 8)); }},
    {"--join", "ADDR", "join the online game hosted at ADDR[:PORT] (a name, an address or a join code)",
     [](LaunchOptions& o, const Arg& a) {
         o.joinAddress = std::string(a.value);
         return Outcome::Next;
     }},
    {"--net-sim", "SETTINGS", "simulate a worse link for what this machine sends: loss=5%,delay=60ms,jitter=20ms",
     [](LaunchOptions& o, const Arg& a) {
         std::string error;
         std::optional<NetSimSettings> sim = ParseNetSim(a.value, error);
         // ParseNetSim gives the reason in `error`, and the message adds an example of the format.
         // The doubled percent signs print as single ones.
         if (!sim) {
             std::fprintf(stderr, "--net-sim needs settings such as loss=5%%,delay=60ms,jitter=20ms: %s\n", error.c_str());
             return Outcome::Error;
         }
         o.netSim = *sim;
         o.netSimGiven = true;
         return Outcome::Next;
     }},
    {"--screenshot", "FILE", "save the last frame (see --frames) as a PNG",
     [](LaunchOptions& o, const Arg& a) {
         o.screenshot = std::string(a.value);
         return Outcome::Next;
     }},
    {"--scene", "NAME", "start in scene menu (default), game (a match at once), unlock or showcase",
     [](LaunchOptions& o, const Arg& a) {
         for (const StartScene& s : kStartScenes)
             if (a.value == s.name) {
                 o.sceneIndex = s.index;
                 return Outcome::Next;
             }
         return Ok(a.Fail("menu, game, unlock or showcase"));
     }},
};

const Flag* FindFlag(std::string_view name) {
    // The short form has no row of its own, so it does not appear in the help. Names must
    // otherwise match in full: `--seed=5` is an unknown option, since the value has to be the next
    // argument.
    if (name == "-h") name = "--help";
    for (const Flag& f : kFlags)
        if (f.name == name) return &f;
    return nullptr;
}

}  // namespace

std::string CommandLineHelp() {
    // The pieces are joined as adjacent literals, so HH_VERSION has to be a string literal itself.
    std::string out = "Hop Heist " HH_VERSION "\nusage: hopheist [options]\n";
    for (const Flag& f : kFlags) {
        std::string left = "  " + std::string(f.name);
        if (!f.value.empty()) left += " " + std::string(f.value);
        // Pads the left column to 22 characters so the descriptions line up: "  --seed N" is 10
        // long and gets 12 spaces. A longer entry would still keep one space before its
        // description.
        left.resize(std::max<std::size_t>(left.size() + 1, 22), ' ');
        out += left + std::string(f.help) + "\n";
    }
    out +=
        "\n"
        "support commands:\n"
        "  hopheist records [--data-dir DIR]   list every map's time-trial records and runs\n"
        "  hopheist ghost FILE                 show a stored run: samples, duration, first samples\n"
        "  hopheist ghost FILE --png OUT.png   draw a stored run over its map's course\n"
        "  hopheist replay FILE [--headless]   play a replay in a window, or re-simulate and check it\n";
    return out;
}

namespace {

// Says the line on stderr; always 2, for `return Refuse(...)`.
int Refuse(const std::string& line) {
    // The line goes through "%s" because it may hold text with percent signs, which must not be
    // read as a format.
    std::fprintf(stderr, "%s\n", line.c_str());
    return 2;
}

// `hopheist replay FILE ...`: the file, and where the flags begin. Nothing, or the exit code.
std::optional<int> ReadReplayCommand(int argc, char** argv, LaunchOptions& o, int& first) {
    // Set before any return, because the caller goes on to read flags from here when there is no
    // replay command.
    first = 1;
    // The word counts only as the first argument; anywhere later it is looked up as a flag and
    // reported as unknown.
    if (argc < 2 || std::string_view(argv[1]) != "replay") return std::nullopt;
    // A leading dash means the file was left out, so `replay --headless` gets the usage line and
    // is not taken as a file of that name.
    if (argc < 3 || argv[2][0] == '\0' || argv[2][0] == '-') {
        std::fputs("usage: hopheist replay FILE [--headless] [--data-dir DIR]\n", stderr);
        return 2;
    }
    o.replayFile = argv[2];
    // Skips the program name, the word replay and the file; the ordinary flags may follow.
    first = 3;
    return std::nullopt;
}

// Every flag from argv[first] on, each through its row.
std::optional<int> ReadFlags(int argc, char** argv, int first, LaunchOptions& o) {
    for (int i = first; i < argc; ++i) {
        const Flag* flag = FindFlag(argv[i]);
        if (!flag) {
            std::fprintf(stderr, "unknown option: %s (hopheist --help lists them)\n", argv[i]);
            return 2;
        }
        Arg arg{flag->name, {}};
        if (!flag->value.empty()) {
            // An empty value is as good as none: `--data-dir "$UNSET"` must not fall back to
            // the player's own data directory.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "%s needs a value\n", argv[i]);
                return 2;
            }
            // Steps over the value so the loop does not read it as a flag. It is taken even with a
            // leading dash, so `--seed -1` reaches the row, whose message then names -1.
            arg.value = argv[++i];
        }
        // A flag given twice runs its row twice, and the later value stands.
        switch (flag->apply(o, arg)) {
            case Outcome::Next: break;
            case Outcome::Exit: return 0;
            case Outcome::Error: return 2;
        }
    }
    return std::nullopt;
}

// Flags that cannot go together, or that need another: 2 with the reason, or nothing.
std::optional<int> CheckLocalFlags(const LaunchOptions& o) {
    if (!o.replayFile.empty()) {
        // The replay says what is played; flags that choose a match of their own do not go with it.
        const char* clash = o.runRounds                ? "--rounds"
                            : !o.timeTrialMap.empty()  ? "--time-trial"
                            : !o.recordTo.empty()      ? "--record"
                            : o.config.seeded          ? "--seed"
                            : o.sceneIndex != 0        ? "--scene"
                            : o.host                   ? "--host"
                            : !o.joinAddress.empty()   ? "--join"
                                                       : nullptr;
        // Only the first clash in the order above is named, even when there are several.
        if (clash) return Refuse(std::string(clash) + " does not go with replay: the replay holds the match");
    }
    if (o.runRounds && !o.app.headless) return Refuse("--rounds needs --headless");
    // Covers hosting and joining alike; the test on --humans at the end depends on it.
    const bool online = o.host || !o.joinAddress.empty();
    if (o.viewGhost && o.timeTrialMap.empty()) return Refuse("--view-ghost needs --time-trial MAP");
    if (o.computer && o.timeTrialMap.empty() && o.joinAddress.empty())
        return Refuse("--computer needs --time-trial MAP or --join ADDR");
    if (!o.timeTrialMap.empty() && o.runRounds) return Refuse("--time-trial and --rounds do not go together");
    if (!o.timeTrialMap.empty() && o.app.headless && !o.computer)
        return Refuse("--time-trial with --headless needs --computer: nobody can press a key");
    // Rounds end when their races do, so a frame count would be ignored; a headless trial stops
    // at --frames (its state line then says where it stood) but draws nothing to save.
    if (o.runRounds && (o.frames >= 0 || !o.screenshot.empty()))
        return Refuse(std::string(o.frames >= 0 ? "--frames" : "--screenshot") +
                      " does not go with --rounds: the run ends when the race does (--round-limit bounds it)");
    if (!o.timeTrialMap.empty() && o.app.headless && !o.screenshot.empty())
        return Refuse("--screenshot does not go with a headless --time-trial: it draws nothing");
    if (o.videoSizeGiven && o.videoOut.empty()) return Refuse("--size needs --video-out FILE");
    // The default of -1 and an explicit 0 both pass; only a real count of humans needs an online
    // game.
    if (o.humans > 0 && !online)
        return Refuse("--humans needs 0 without --join or --host (headless rounds have computer players only), not '" +
                      std::to_string(o.humans) + "'");
    return std::nullopt;
}

// The online flags: who hosts, who joins, with what.
std::optional<int> CheckOnlineFlags(const LaunchOptions& o) {
    // ReadFlags refuses empty values, so a filled address is proof that --join was given.
    const bool joining = !o.joinAddress.empty();
    if (o.host && joining) return Refuse("--host and --join do not go together: a machine hosts or joins");
    // --machines accepts 1..8, so 0 can only mean it was not given. With the next check, this
    // makes --machines and a headless host require each other.
    if (o.machines > 0 && !(o.host && o.app.headless)) return Refuse("--machines needs --headless --host PORT");
    if (o.host && o.app.headless && o.machines == 0)
        return Refuse("--host with --headless needs --machines N: the joining machines it waits for");
    if (o.host && o.app.headless && o.humans > 0)
        return Refuse("--humans needs 0 with --headless --host: a headless host plays nobody of its own");
    if (o.netSimGiven && !o.host && !joining) return Refuse("--net-sim needs --host or --join");
    if ((o.host || joining) && !o.timeTrialMap.empty()) return Refuse("--time-trial does not go with online play");
    if (joining && o.runRounds) return Refuse("--rounds does not go with --join: the host says how many");
    // With no keyboard to read, a human's inputs have to come from a script or from the computer;
    // `--humans 0` needs neither.
    if (joining && o.app.headless && o.humans > 0 && !o.computer && o.inputScript.empty())
        return Refuse("--humans with --headless --join needs --input FILE or --computer: nobody can press a key");
    return std::nullopt;
}

}  // namespace

// The order of the stages matters: the replay command decides where the flags begin, and the
// checks need every flag read. When a code comes back, `o` may be partly filled in and should not
// be used to start a run.
std::optional<int> ParseCommandLine(int argc, char** argv, LaunchOptions& o) {
    int first = 1;
    if (std::optional<int> rc = ReadReplayCommand(argc, argv, o, first)) return rc;
    if (std::optional<int> rc = ReadFlags(argc, argv, first, o)) return rc;
    if (std::optional<int> rc = CheckLocalFlags(o)) return rc;
    if (std::optional<int> rc = CheckOnlineFlags(o)) return rc;
    // Headless time advances by the same step each frame, so `--headless --frames 120` covers two
    // simulated seconds.
    if (o.app.headless) o.config.fixedFrameTime = 1.0f / 60.0f;
    if (!o.videoOut.empty()) {
        o.app.recordsVideo = true;
        // Headless, the frames are drawn off screen at the video's own size.
        if (o.app.headless) {
            // Done after all flags are read, so --size counts whether it stands before or after
            // --video-out. Without --size, the 1280x720 defaults apply.
            o.app.width = o.videoWidth;
            o.app.height = o.videoHeight;
        }
    }
    // A screenshot is of the last frame, so the run needs an end; an explicit --frames is kept.
    // This has to come after CheckLocalFlags, which reads a frame count of 0 or more as a --frames
    // the player gave and would otherwise blame that flag when --rounds and --screenshot clash.
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 120;
    return std::nullopt;
}

}  // namespace hh
