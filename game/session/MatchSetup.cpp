/*
 * Carries a match's starting state between the running game and a replay's header.
 * CaptureMatchSetup takes it from the settings, seats, random generator and clock, WriteSetup
 * turns it into text settings, and ReadSetup parses and range-checks them again. To start such a
 * match, SetupPlayable compares the setup with the maps and characters at hand, ApplyMatchSetup
 * puts it into the game's global settings, and BeginMatchScene sets the random generator and clock
 * and renews the physics world as the scene is built. MatchSettingsKeeper puts the player's
 * settings back afterwards. The content hash at the end fingerprints folders of game files.
 */
#include "game/session/MatchSetup.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <variant>

#include "game/core/GamePoolManager.h"
#include "game/core/MapData.h"
#include "game/core/MatchSeats.h"
#include "game/core/PlayerStats.h"
#include "game/core/RoundTally.h"
#include "game/core/Settings.h"
#include "game/core/StaticObj.h"
#include "game/maps/MapManager.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/match/GameScene.h"
#include "game/scenery/MapProps.h"
#include "game/match/Gamemanager.h"
#include "game/timetrial/TimeTrialManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics2D.h"

namespace hh {

namespace {

// Zero until SetContentHash is called; ComputeContentHash returns its result without storing it
// here.
std::uint64_t contentHash = 0;

// WeaponStats' keys of the kills with each weapon.
const std::string kWeaponKillsPrefix = "Wea_";

// Lowercase digits with no "0x" and no leading zeros: 255 gives "ff". ReadSetup has to read such a
// value with base 16.
std::string Hex(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(v));
    return buf;
}

// Floats as C's hexadecimal form: exact, and still readable ("0x1.4p+7").
std::string Exact(double v) {
    // The longest finite double takes 24 characters ("-0x1.fffffffffffffp+1023"), so 48 leaves
    // room. strtod reads this form back to the same bits: "0x1.4p+7" is 1.25 * 128 = 160.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

// These words are the file format: ReadSetup compares against the same three, so a new driver
// needs a case here and a branch there.
const char* DriverName(MatchDriver d) {
    switch (d) {
        case MatchDriver::HeadlessRounds: return "rounds";
        case MatchDriver::HeadlessTrial: return "trial";
        default: return "play";
    }
}

// Reads the settings of a header one by one, keeping the first complaint.
class SettingsReader {
public:
    explicit SettingsReader(const ReplayHeader& h) : header(h) {}
    // Empty while all is well. Reading goes on after a complaint, so this must be checked before
    // the values read are used.
    std::string error;

    // The pointer leads into the header's own map and is good only as long as that entry stays.
    // Null means the key is absent, which differs from an empty value.
    const std::string* Find(const std::string& key) {
        auto it = header.settings.find(key);
        return it == header.settings.end() ? nullptr : &it->second;
    }
    // Both bounds are inclusive. A missing or refused value leaves `out` as it was.
    void Int(const std::string& key, int& out, int lo, int hi, bool required = true) {
        const std::string* v = Find(key);
        if (!v) return Missing(key, required);
        char* end = nullptr;
        // strtoll sets errno when a number overflows but never clears it, so an older error would
        // otherwise be taken for this one's.
        errno = 0;
        const long long n = std::strtoll(v->c_str(), &end, 10);
        // The empty string needs its own test: strtoll stops at its end at once and returns 0,
        // which would pass as a number. The test of `*end` refuses trailing text such as "12x".
        if (v->empty() || *end != '\0' || errno != 0 || n < lo || n > hi)
            return Bad(key, *v, std::to_string(lo) + " to " + std::to_string(hi));
        out = static_cast<int>(n);
    }
    void Long(const std::string& key, long long& out, bool required = true) {
        const std::string* v = Find(key);
        if (!v) return Missing(key, required);
        char* end = nullptr;
        errno = 0;
        const long long n = std::strtoll(v->c_str(), &end, 10);
        if (v->empty() || *end != '\0' || errno != 0) return Bad(key, *v, "a whole number");
        out = n;
    }
    void Unsigned(const std::string& key, std::uint64_t& out, int base, bool required = true) {
        const std::string* v = Find(key);
        if (!v) return Missing(key, required);
        char* end = nullptr;
        errno = 0;
        const unsigned long long n = std::strtoull(v->c_str(), &end, base);
        // strtoull accepts a minus sign and wraps the value, so "-1" would come out as
        // 18446744073709551615 without the test of the first character.
        if (v->empty() || (*v)[0] == '-' || *end != '\0' || errno != 0) return Bad(key, *v, "an unsigned number");
        out = n;
    }
    void Float(const std::string& key, float& out, bool required = true) {
        // Starts from the current value, so when Double finds nothing usable the caller's float
        // comes back unchanged.
        double d = out;
        Double(key, d, required);
        out = static_cast<float>(d);
    }
    void Double(const std::string& key, double& out, bool required = true) {
        const std::string* v = Find(key);
        if (!v) return Missing(key, required);
        char* end = nullptr;
        const double f = std::strtod(v->c_str(), &end);
        // No errno here: a number too large for a double comes back as infinity, which isfinite
        // refuses along with a written "inf" or "nan".
        if (v->empty() || *end != '\0' || !std::isfinite(f)) return Bad(key, *v, "a number");
        out = f;
    }

private:
    void Missing(const std::string& key, bool required) {
        if (required && error.empty()) error = "it has no setting \"" + key + "\"";
    }
    void Bad(const std::string& key, const std::string& value, const std::string& want) {
        if (error.empty()) error = "its setting \"" + key + "\" is \"" + value + "\", not " + want;
    }
    // A reference, not a copy: the header has to outlive the reader.
    const ReplayHeader& header;
};

}  // namespace

// Reads the live game and changes nothing in it. The runners' rounds and limits, the trial's
// record and the ghost's identity are not read here and keep MatchSetup's defaults.
MatchSetup CaptureMatchSetup(MatchDriver driver) {
    MatchSetup s;
    s.driver = driver;
    s.kind = Settings::IsTimeTrial() ? ReplayKind::TimeTrial : ReplayKind::Race;
    s.seed = Random::Seed();
    // The seed alone gives the generator's start; with the number of draws BeginMatchScene can put
    // it at the same point in its sequence.
    s.randomDraws = Random::Draws();
    if (Engine::IsRunning()) s.clock = Engine::Get().GetClockState();
    s.players = Settings::amountOfPlayers().value;
    s.humans = Settings::realPlayers().value;
    s.playUpTo = Settings::playUpTo().value;
    s.difficulty = Settings::difficulty().value;
    s.turnSensitivity = Settings::turnSensitivity().value;
    s.online = MatchSeats::Online();
    if (s.online) {
        // `steered` has one bit per slot: slots 0 and 2 handed over give 1 + 4 = 5. Only the
        // humans' slots are looked at.
        for (int i = 0; i < std::clamp(s.humans, 0, MatchSeats::kSlots); ++i) {
            s.humanCharacters.push_back(MatchSeats::HumanCharacter(i));
            if (MatchSeats::HandedOver(i)) s.steered |= 1 << i;
        }
        for (int v = 0; v < MatchSeats::Views(); ++v) s.views.push_back(MatchSeats::ViewedSlot(v));
    } else {
        // A local match has just two character settings, so a larger count must not index past
        // them.
        for (int i = 0; i < std::clamp(s.humans, 0, 2); ++i)
            s.humanCharacters.push_back(Settings::playerCharacters()[static_cast<std::size_t>(i)].value);
    }
    // The 4 in substr is the length of "Wea_" and has to change with it. Counts of zero are left
    // out, which loses nothing: ApplyMatchSetup deletes the old keys before it sets the recorded
    // ones.
    for (const auto& [key, value] : Prefs::CopyValues())
        if (key.rfind(kWeaponKillsPrefix, 0) == 0)
            if (const int* n = std::get_if<int>(&value); n && *n > 0) s.weaponKills[key.substr(4)] = *n;
    if (s.kind == ReplayKind::TimeTrial && Settings::timeTrialMap) {
        s.trialMap = Settings::timeTrialMap->GetMapID();
        s.trialMapVersion = Settings::timeTrialMap->mapVersion;
        s.viewGhost = Settings::viewGhost;
        s.ghostViewCharacter = Settings::ghostViewCharacter;
    }
    return s;
}

// Each key has its counterpart in ReadSetup, and most are required there, so a key renamed or
// dropped on one side makes headers unreadable. Kind and seed go into the header's own fields, not
// among the settings.
void WriteSetup(const MatchSetup& s, ReplayHeader& h) {
    h.kind = s.kind;
    h.seed = s.seed;
    auto& m = h.settings;
    m["driver"] = DriverName(s.driver);
    m["random-draws"] = std::to_string(s.randomDraws);
    m["clock-time"] = Exact(s.clock.time);
    m["clock-fixedTime"] = Exact(s.clock.fixedTime);
    m["clock-unscaledTime"] = Exact(s.clock.unscaledTime);
    m["clock-accumulator"] = Exact(s.clock.accumulator);
    m["players"] = std::to_string(s.players);
    m["humans"] = std::to_string(s.humans);
    m["playUpTo"] = std::to_string(s.playUpTo);
    m["difficulty"] = std::to_string(s.difficulty);
    m["turnSensitivity"] = std::to_string(s.turnSensitivity);
    // Keys count from 1: slot 0 is written as "character-1".
    for (std::size_t i = 0; i < s.humanCharacters.size(); ++i)
        m["character-" + std::to_string(i + 1)] = std::to_string(s.humanCharacters[i]);
    for (const auto& [weapon, kills] : s.weaponKills) m["kills-" + weapon] = std::to_string(kills);
    // Only online matches name these, so every other header reads as it always did.
    if (s.online) {
        m["online"] = "1";
        m["steered"] = std::to_string(s.steered);
        // Slots 0 and 2 become "0,2". With no views the key is left out, since ReadSetup refuses
        // an empty value.
        std::string views;
        for (int v : s.views) views += (views.empty() ? "" : ",") + std::to_string(v);
        if (!s.views.empty()) m["views"] = views;
    }
    if (s.kind == ReplayKind::TimeTrial) {
        m["trial-map"] = s.trialMap;
        m["trial-mapVersion"] = std::to_string(s.trialMapVersion);
        m["viewGhost"] = s.viewGhost ? "1" : "0";
        m["ghostCharacter"] = std::to_string(s.ghostViewCharacter);
        m["trial-record"] = Exact(s.trialRecord);
        m["trial-ghost"] = Hex(s.ghostIdentity);
    }
    if (s.driver == MatchDriver::HeadlessRounds) {
        m["rounds"] = std::to_string(s.rounds);
        m["roundLimit"] = Exact(s.roundLimit);
        m["assistAfter"] = Exact(s.assistAfter);
    }
    if (s.driver == MatchDriver::HeadlessTrial) {
        m["trialTimeLimit"] = Exact(s.trialTimeLimit);
        m["trialFrames"] = std::to_string(s.trialFrames);
    }
}

// Reads everything before judging, and on any complaint returns nothing, so a half-read setup
// never reaches the caller. The order counts: `online` sets the limit for `humans`, which with
// `players` decides how many characters are expected.
std::optional<MatchSetup> ReadSetup(const ReplayHeader& h, std::string* error) {
    MatchSetup s;
    s.kind = h.kind;
    s.seed = h.seed;
    SettingsReader r(h);
    const std::string* driver = r.Find("driver");
    if (!driver) r.error = "it has no setting \"driver\"";
    else if (*driver == "rounds") s.driver = MatchDriver::HeadlessRounds;
    else if (*driver == "trial") s.driver = MatchDriver::HeadlessTrial;
    else if (*driver == "play") s.driver = MatchDriver::Play;
    else r.error = "its setting \"driver\" is \"" + *driver + "\", not play, rounds or trial";
    r.Unsigned("random-draws", s.randomDraws, 10);
    r.Double("clock-time", s.clock.time);
    r.Double("clock-fixedTime", s.clock.fixedTime);
    r.Double("clock-unscaledTime", s.clock.unscaledTime);
    r.Double("clock-accumulator", s.clock.accumulator);
    r.Int("players", s.players, 1, 4);
    // The key's presence marks an online match. Its only accepted value is 1, and "steered" is
    // then required too, with no bit beyond the last slot.
    if (r.Find("online")) {
        int on = 0;
        r.Int("online", on, 1, 1);
        s.online = on == 1;
        r.Int("steered", s.steered, 0, (1 << MatchSeats::kSlots) - 1);
        if (const std::string* views = r.Find("views")) {
            // One or two slot numbers, comma separated.
            const std::string& v = *views;
            // Judged by shape: "2" is one view and "1,3" two, while "4", "1," and "0,1,2" are
            // refused. v[2] is read only when `two` has established a length of 3.
            const bool one = v.size() == 1, two = v.size() == 3 && v[1] == ',';
            if ((one || two) && v[0] >= '0' && v[0] <= '3' && (one || (v[2] >= '0' && v[2] <= '3'))) {
                s.views.push_back(v[0] - '0');
                if (two) s.views.push_back(v[2] - '0');
            } else if (r.error.empty()) {
                // Written directly and not through Bad, so it has to keep an earlier complaint
                // itself.
                r.error = "its setting \"views\" is \"" + v + "\", not one or two slots";
            }
        }
    }
    r.Int("humans", s.humans, 0, s.online ? MatchSeats::kSlots : 2);
    r.Int("playUpTo", s.playUpTo, 1, 99);
    r.Int("difficulty", s.difficulty, 0, 2);
    r.Int("turnSensitivity", s.turnSensitivity, Settings::minTurnSensitivity, Settings::maxTurnSensitivity);
    // Only humans who have a place among the players need a character: 2 humans in a match of 1
    // player read "character-1" alone. The upper bound is just a rough limit; SetupPlayable
    // compares with the real roster.
    for (int i = 0; i < std::min(s.humans, s.players); ++i) {
        int c = 0;
        r.Int("character-" + std::to_string(i + 1), c, 0, 100000);
        s.humanCharacters.push_back(c);
    }
    // The weapons aren't known beforehand, so the keys are searched by prefix. "kills-" is 6
    // characters long, and a key with nothing after it is passed over.
    for (const auto& [key, value] : h.settings)
        if (key.rfind("kills-", 0) == 0 && key.size() > 6) {
            int kills = 0;
            r.Int(key, kills, 0, std::numeric_limits<int>::max());
            s.weaponKills[key.substr(6)] = kills;
        }
    if (s.kind == ReplayKind::TimeTrial) {
        if (const std::string* map = r.Find("trial-map")) s.trialMap = *map;
        else if (r.error.empty()) r.error = "it has no setting \"trial-map\"";
        r.Int("trial-mapVersion", s.trialMapVersion, -1000000, 1000000);
        int view = 0;
        r.Int("viewGhost", view, 0, 1);
        s.viewGhost = view == 1;
        // -1 is allowed because it is the value ApplyMatchSetup and MatchSettingsKeeper reset this
        // setting to.
        r.Int("ghostCharacter", s.ghostViewCharacter, -1, 100000);
        r.Float("trial-record", s.trialRecord);
        std::uint64_t ghost = 0;
        r.Unsigned("trial-ghost", ghost, 16);
        s.ghostIdentity = static_cast<std::uint32_t>(ghost);
    }
    if (s.driver == MatchDriver::HeadlessRounds) {
        r.Int("rounds", s.rounds, 1, 1000000);
        r.Float("roundLimit", s.roundLimit);
        r.Float("assistAfter", s.assistAfter);
    }
    if (s.driver == MatchDriver::HeadlessTrial) {
        r.Float("trialTimeLimit", s.trialTimeLimit);
        r.Long("trialFrames", s.trialFrames);
    }
    // A time trial has exactly one player and a race more than one, so a race of 1 and a trial of
    // 2 are both refused.
    if (r.error.empty() && (s.kind == ReplayKind::TimeTrial) != (s.players == 1))
        r.error = "it is a " + std::string(s.kind == ReplayKind::TimeTrial ? "time trial" : "race") + " of " +
                  std::to_string(s.players) + " players";
    if (!r.error.empty()) {
        if (error) *error = r.error;
        return std::nullopt;
    }
    return s;
}

// Asks whether this game has what the setup needs, and applies none of it. `error` may be null
// when the caller wants only the answer.
bool SetupPlayable(const MatchSetup& s, std::string* error) {
    auto refuse = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    EnsurePersistentObjects();
    if (s.kind == ReplayKind::TimeTrial) {
        // The loop runs to its end, so of two maps with the same ID the last counts.
        // ApplyMatchSetup searches the same way and so picks the map checked here.
        std::shared_ptr<MapData> map;
        if (MapManager* registry = MapManager::Instance.Get())
            for (const auto& m : registry->maps)
                if (m && m->GetMapID() == s.trialMap) map = m;
        if (!map) return refuse("its time trial is on map " + s.trialMap + ", which this game does not have");
        // Any difference refuses, whether this game's map is newer or older.
        if (map->mapVersion != s.trialMapVersion)
            return refuse("its time trial is on version " + std::to_string(s.trialMapVersion) + " of \"" +
                          map->mapName + "\"; this game has version " + std::to_string(map->mapVersion));
    }
    const PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get();
    // Without a roster the count is 0, so any human's character is refused, while a match without
    // humans still passes.
    const int characters = roster ? static_cast<int>(roster->characters.size()) : 0;
    for (std::size_t i = 0; i < s.humanCharacters.size(); ++i)
        if (s.humanCharacters[i] >= characters)
            return refuse("player " + std::to_string(i + 1) + " plays character " +
                          std::to_string(s.humanCharacters[i]) + ", and this game has " + std::to_string(characters));
    return true;
}

// Leaves the random generator and the clock alone; BeginMatchScene sets those when the scene is
// built.
void ApplyMatchSetup(const MatchSetup& s) {
    // Set on the values, never stored: a replay leaves the player's own choices alone.
    Settings::amountOfPlayers().value = s.players;
    Settings::realPlayers().value = s.humans;
    Settings::playUpTo().value = s.playUpTo;
    Settings::difficulty().value = s.difficulty;
    Settings::turnSensitivity().value = s.turnSensitivity;
    // Only the two local settings are filled here. An online match hands its whole list to
    // MatchSeats below.
    for (std::size_t i = 0; i < s.humanCharacters.size() && i < 2; ++i)
        Settings::playerCharacters()[i].value = s.humanCharacters[i];
    // Done for every setup, with the online seats laid on top afterwards, so a local match doesn't
    // take over the seats of an online one before it.
    MatchSeats::SeatLocally();
    if (s.online) {
        MatchSeats::SetOnline(true);
        MatchSeats::SetHumanCharacters(s.humanCharacters);
        for (int slot = 0; slot < MatchSeats::kSlots; ++slot)
            if (s.steered & (1 << slot)) MatchSeats::HandOver(slot);
        if (!s.views.empty()) MatchSeats::SetViews(s.views);
    }
    // Cleared first and set again only for a time trial, so a race doesn't inherit the last
    // trial's map, ghost or record.
    Settings::timeTrialMap = nullptr;
    Settings::viewGhost = false;
    Settings::ghostViewCharacter = -1;
    TimeTrialManager::replayed.reset();
    // The kill counts as the match found them (in a replay's scratch preferences, which go back
    // when it ends).
    for (const auto& [key, value] : Prefs::CopyValues())
        if (key.rfind(kWeaponKillsPrefix, 0) == 0) Prefs::DeleteKey(key);
    for (const auto& [weapon, kills] : s.weaponKills) Prefs::SetInt(kWeaponKillsPrefix + weapon, kills);
    if (s.kind == ReplayKind::TimeTrial) {
        EnsurePersistentObjects();
        if (MapManager* registry = MapManager::Instance.Get())
            for (const auto& m : registry->maps)
                if (m && m->GetMapID() == s.trialMap) Settings::timeTrialMap = m;
        Settings::viewGhost = s.viewGhost;
        Settings::ghostViewCharacter = s.ghostViewCharacter;
        TimeTrialManager::replayed = TimeTrialManager::Replayed{s.trialRecord, s.ghostIdentity};
    }
    // A new match, whatever ran before: the match manager's state, the kills and deaths of
    // the coin screen, the pooled effects (at once, so the physics world is empty for the
    // match's build) and the gravity maps scale.
    Gamemanager::firstPlay = true;
    // These are statics and outlive the scene, so the last match's wins and finishing order would
    // otherwise count in this one.
    Gamemanager::playerRoundWins.clear();
    Gamemanager::totalPlayerRoundWins.clear();
    Gamemanager::playerFinshOrder.clear();
    Gamemanager::characters.clear();
    Gamemanager::curMap = nullptr;
    PlayerStats::Reset();
    RoundTally::Reset();
    if (GameObject* pool = GamePoolManager::poolHolder.Get()) Engine::Get().DestroyImmediate(pool);
    GamePoolManager::DestroyPools();
    Physics2D::SetGravity(StaticObj::created ? StaticObj::defaultGravity : Physics2D::DefaultGravity());
}

// `setup` is null for a match that isn't started from a recorded state: the generator and clock
// then run on as they are, but the pools, boards and physics world are still renewed.
void BeginMatchScene(const MatchSetup* setup) {
    // A match starts without pooled effects: one the last match left (a run that ended there)
    // goes now, before the world is made fresh.
    if (GameObject* pool = GamePoolManager::poolHolder.Get()) {
        Engine::Get().DestroyImmediate(pool);
        GamePoolManager::DestroyPools();
    }
    // The departure boards draw their flights once a match.
    FlightGenerator::NewMatch();
    if (setup) {
        // Set after the clean-up above, so nothing drawn there can shift the generator from its
        // recorded position.
        Random::InitState(setup->seed, setup->randomDraws);
        Engine::Get().SetClockState(setup->clock);
    }
    // A world that could not be emptied doesn't stop the match; it is only logged.
    if (!Physics2D::ResetWorld())
        Log::Info("A match starts with bodies left in the physics world; its replay may play differently");
}

MatchSettingsKeeper::MatchSettingsKeeper() {
    // The capture holds as many characters as there are humans, so both character settings are
    // kept separately below and come back even if there was one human or none.
    saved = CaptureMatchSetup(MatchDriver::Play);
    character1 = Settings::playerCharacters()[0].value;
    character2 = Settings::playerCharacters()[1].value;
    mobile = Settings::mobileOverride;
}

// Puts back the settings' values, but clears the time trial's choices instead of restoring them
// and ends with local seats. The random generator, the clock and the kill counts are not touched.
MatchSettingsKeeper::~MatchSettingsKeeper() {
    Settings::amountOfPlayers().value = saved.players;
    Settings::realPlayers().value = saved.humans;
    Settings::playUpTo().value = saved.playUpTo;
    Settings::difficulty().value = saved.difficulty;
    Settings::turnSensitivity().value = saved.turnSensitivity;
    Settings::playerCharacters()[0].value = character1;
    Settings::playerCharacters()[1].value = character2;
    Settings::timeTrialMap = nullptr;
    Settings::viewGhost = false;
    Settings::ghostViewCharacter = -1;
    Settings::mobileOverride = mobile;
    TimeTrialManager::replayed.reset();
    MatchSeats::SeatLocally();
    Gamemanager::firstPlay = true;
}

void SetContentHash(std::uint64_t hash) { contentHash = hash; }
std::uint64_t ContentHash() { return contentHash; }

// A 64-bit FNV-1a hash over each file's path and contents. The folders' own names don't count, but
// their order does. A folder that can't be opened adds nothing.
std::uint64_t ComputeContentHash(const std::vector<std::string>& folders) {
    namespace fs = std::filesystem;
    std::uint64_t h = 0xcbf29ce484222325ULL;
    auto mix = [&h](std::string_view bytes) {
        // Unsigned matters: where char is signed, a byte of 0x80 or more would be sign-extended
        // and flip the hash's upper bits too, giving another result for the same files.
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 0x100000001b3ULL;
        }
    };
    for (const std::string& folder : folders) {
        std::vector<std::string> files;
        std::error_code ec;
        // The error_code overloads report failure through `ec` instead of throwing, and an error
        // ends the walk of this folder with the files found so far.
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), folder, ec).generic_string());
        // Directories are listed in no fixed order, so without sorting the same files could hash
        // differently. generic_string writes "/" on every platform for the same reason.
        std::sort(files.begin(), files.end());
        for (const std::string& f : files) {
            mix(f);
            // The zero byte separates name from contents: "a" with "bc" and "ab" with "c" would
            // otherwise mix the same bytes. The length is given because a plain "\0" would make an
            // empty view.
            mix(std::string_view("\0", 1));
            // A file that gives no bytes back still counts by its name.
            if (auto bytes = Files::ReadAll(Files::Join(folder, f), 64u << 20)) mix(*bytes);
            mix(std::string_view("\0", 1));
        }
    }
    return h;
}

std::string GameVersion() { return HH_VERSION; }

}  // namespace hh
