/*
 * Checks that a match setup survives being written to a replay header and read back, and that a
 * damaged header is refused with a message naming the setting at fault. WriteSetup turns the setup
 * into the header's text settings; ReadSetup parses them and gives back either a whole setup or
 * nothing plus an error. The refusal tests start from a valid header and change one setting at a
 * time, so the error can only come from that change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/session/MatchSetup.h"

namespace hh::test {
namespace {

// A valid time trial whose values are hard to keep through text: a seed of 2^64 - 2, which neither
// a signed 64-bit number nor a double can hold, the largest 32-bit int as a kill count, and
// fractions that lose digits if printed too short.
MatchSetup Trial() {
    MatchSetup s;
    s.kind = ReplayKind::TimeTrial;
    s.driver = MatchDriver::HeadlessTrial;
    s.seed = 0xFFFF'FFFF'FFFF'FFFEull;
    s.randomDraws = 123456789;
    s.clock = {5000.0166666, 4999.98, 5012.5, 0.0133333};
    s.players = 1;
    s.humans = 1;
    s.playUpTo = 5;
    s.difficulty = 2;
    s.turnSensitivity = 0;
    s.humanCharacters = {17};
    s.weaponKills = {{"Pistol", 4}, {"RocketLauncher", 2147483647}};
    s.trialMap = "3";
    s.trialMapVersion = 2;
    s.viewGhost = true;
    s.ghostViewCharacter = 9;
    s.trialRecord = 95.10001f;
    s.ghostIdentity = 0xdeadbeef;
    s.trialTimeLimit = 300;
    s.trialFrames = 1500;
    return s;
}

// Everything a match starts from comes back exactly, floats and clocks to the last bit.
TEST(MatchSetupTest, TheHeaderGivesBackTheSetupExactly) {
    MatchSetup race;
    race.driver = MatchDriver::HeadlessRounds;
    race.players = 4;
    race.humans = 2;
    race.humanCharacters = {0, 33};
    race.rounds = 6;
    race.roundLimit = 200;
    race.assistAfter = 2.5f;
    // The default setup goes along with the two filled ones, so that empty lists and unset fields
    // must come back as well.
    for (const MatchSetup& s : {Trial(), race, MatchSetup{}}) {
        ReplayHeader h;
        WriteSetup(s, h);
        std::string error;
        const std::optional<MatchSetup> back = ReadSetup(h, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, s);
    }
}

TEST(MatchSetupTest, AHeaderNoMatchCanStartFromIsRefusedNamingTheSetting) {
    struct Case {
        const char* key;
        const char* value;  // nullptr: the setting is left out
        const char* says;
    };
    // The rows cover different ways to be wrong: an unknown word, a missing key, trailing
    // characters after a number, a value out of range, a negative count, a number that isn't
    // finite, and an empty text.
    const std::vector<Case> cases = {
        {"driver", "network", "\"driver\" is \"network\""},
        {"driver", nullptr, "no setting \"driver\""},
        {"players", "3x", "\"players\" is \"3x\""},
        {"players", "9", "\"players\" is \"9\", not 1 to 4"},
        {"humans", "-1", "\"humans\" is \"-1\""},
        {"random-draws", "-5", "\"random-draws\" is \"-5\""},
        {"clock-time", "inf", "\"clock-time\" is \"inf\""},
        {"trial-record", "", "\"trial-record\" is \"\""},
        {"kills-Pistol", "many", "\"kills-Pistol\" is \"many\""},
        {"trial-map", nullptr, "no setting \"trial-map\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ReplayHeader h;
        WriteSetup(Trial(), h);
        if (c.value) h.settings[c.key] = c.value;
        else h.settings.erase(c.key);
        std::string error;
        EXPECT_FALSE(ReadSetup(h, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // A time trial of four players cannot be.
    ReplayHeader h;
    WriteSetup(Trial(), h);
    // Four is a valid player count by itself; it is refused only together with the time trial, so
    // the settings must also be checked against each other.
    h.settings["players"] = "4";
    std::string error;
    EXPECT_FALSE(ReadSetup(h, &error));
    EXPECT_NE(error.find("time trial of 4 players"), std::string::npos) << error;
}

// An online match's header: four humans, the slots a computer steers and the slots this
// machine's cameras followed come back; another match's header names none of them, so the
// replays recorded before read as they always did.
TEST(MatchSetupTest, AnOnlineMatchKeepsItsHumansSteeredSlotsAndViews) {
    MatchSetup online;
    online.driver = MatchDriver::HeadlessRounds;
    online.players = 4;
    online.humans = 4;
    online.humanCharacters = {3, 1, 4, 1};
    online.online = true;
    // Bit n stands for slot n, so 0b1010 marks slots 1 and 3. The views below are out of order on
    // purpose of the check: 2 before 0 must come back that way.
    online.steered = 0b1010;
    online.views = {2, 0};
    ReplayHeader h;
    WriteSetup(online, h);
    std::string error;
    const std::optional<MatchSetup> back = ReadSetup(h, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, online);

    ReplayHeader local;
    WriteSetup(MatchSetup{}, local);
    // Each count is 0 or 1, so a sum of 0 means that none of the three keys was written.
    EXPECT_EQ(local.settings.count("online") + local.settings.count("steered") + local.settings.count("views"), 0u);

    struct Case {
        const char* key;
        const char* value;
        const char* says;
    };
    // With four slots the highest valid mask is 15, so 16 names a fifth slot, and a view of 4 is
    // one past the last slot, 3. Three views are refused where two are accepted, and only a comma
    // separates them.
    const std::vector<Case> cases = {
        {"online", "2", "\"online\" is \"2\""},
        {"steered", "16", "\"steered\" is \"16\""},
        {"views", "4", "\"views\" is \"4\""},
        {"views", "0,1,2", "\"views\" is \"0,1,2\""},
        {"views", "1;2", "\"views\" is \"1;2\""},
        {"humans", "5", "\"humans\" is \"5\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        ReplayHeader bad = h;
        bad.settings[c.key] = c.value;
        EXPECT_FALSE(ReadSetup(bad, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // Without "online", four humans are more than one machine seats.
    ReplayHeader four = h;
    // The same header was accepted above, so the refusal comes from the missing key alone.
    four.settings.erase("online");
    EXPECT_FALSE(ReadSetup(four, &error));
}

}  // namespace
}  // namespace hh::test
