#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/ScriptObj.h"
#include "game/match/HeadlessRunner.h"
#include "game/session/MatchSession.h"
#include "game/session/ReplayPlayback.h"
#include "tests/game/match/MatchFixture.h"

namespace hh::test {
namespace {

// Matches on the shipped maps, recorded and played again in this one process: whatever the
// matches before left behind (the generator, the clocks, the pool, the physics world, the match
// manager's statics) must not reach a replay.
class ReplaySessionTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        LoadShippedMaps();
        RegisterGameScene();
        MatchSession::Get();
    }

    std::string File(const std::string& name) const { return dir + "/" + name; }

    static Gamemanager* Gm() {
        GameObject* holder = ScriptObj::Instance.Get();
        return holder ? holder->GetComponent<Gamemanager>() : nullptr;
    }

    // A match of computer players as the game starts one, the generator and clocks wherever the
    // run before left them, played until its first round is over.
    static void PlayOneRound() {
        Settings::amountOfPlayers().value = 4;
        Settings::realPlayers().value = 0;
        Gamemanager::firstPlay = true;
        Engine& engine = Engine::Get();
        engine.LoadSceneNow(1);
        for (int f = 0; f < 60 * 200; ++f) {
            engine.Frame();
            if (Gamemanager* gm = Gm(); gm && gm->IsRoundOver()) break;
        }
        ASSERT_TRUE(Gm() && Gm()->IsRoundOver()) << "the round did not end in 200 s";
        engine.Step(3);
    }

    static int Headless(std::uint64_t seed, int rounds, std::vector<std::string>* lines = nullptr) {
        HeadlessOptions o;
        o.seed = seed;
        o.rounds = rounds;
        o.roundLimit = 200;
        o.print = [lines](const std::string& l) {
            if (lines) lines->push_back(l);
        };
        return RunHeadlessRounds(o);
    }

    OpenedReplay Open(const std::string& path) {
        std::string error;
        std::optional<OpenedReplay> r = OpenReplayFile(path, error);
        EXPECT_TRUE(r) << error;
        return r ? std::move(*r) : OpenedReplay{};
    }

    // Plays a replay to its end (or its first mismatch); the lines it printed.
    static std::vector<std::string> PlayOut(OpenedReplay replay, std::optional<MatchSession::Mismatch>& mismatch) {
        std::vector<std::string> lines;
        std::string error;
        auto playback = ReplayPlayback::Start(std::move(replay), error, [&](const std::string& l) { lines.push_back(l); });
        EXPECT_TRUE(playback) << error;
        if (!playback) return lines;
        while (!playback->Ended() && !playback->FirstMismatch()) playback->Step();
        mismatch = playback->FirstMismatch();
        return lines;
    }

    static std::vector<std::string> Texts(const ReplayData& r) {
        std::vector<std::string> out;
        for (const ReplayResultLine& l : r.resultLines) out.push_back(l.text);
        return out;
    }
};

TEST_F(ReplaySessionTest, AMatchAfterOthersPlaysAgainExactlyInTheSameProcess) {
    ASSERT_EQ(Headless(31, 1), 0);  // match A
    MatchSession::Get().RecordRunTo(File("b.hhreplay"), {});
    PlayOneRound();  // match B, straight after A
    ASSERT_TRUE(MatchSession::Get().EndRecording());
    ASSERT_EQ(Headless(32, 1), 0);  // and another one before B is played again

    OpenedReplay b = Open(File("b.hhreplay"));
    ASSERT_GT(b.data.hashes.size(), 30u);
    ASSERT_EQ(b.data.resultLines.size(), 1u);
    EXPECT_NE(b.data.header.settings.at("random-draws"), "0") << "B should start where A left the generator";
    const std::vector<std::string> recorded = Texts(b.data);
    std::optional<MatchSession::Mismatch> mismatch;
    const std::vector<std::string> lines = PlayOut(std::move(b), mismatch);
    EXPECT_FALSE(mismatch) << DescribeMismatch(*mismatch);
    EXPECT_EQ(lines, recorded);
}

// One launch held a frame longer (one record rewritten): the state hash of that second is the
// first to differ, and none before it.
TEST_F(ReplaySessionTest, AChangedRecordIsCaughtByTheHashOfItsSecond) {
    MatchSession::Get().RecordRunTo(File("f.hhreplay"), {});
    PlayOneRound();
    ASSERT_TRUE(MatchSession::Get().EndRecording());
    OpenedReplay r = Open(File("f.hhreplay"));

    // Player 1's first launch (a lean let go) after 20 s.
    const std::size_t player = 0;
    std::vector<std::vector<ReplayInputs::Run>> runs;
    for (std::size_t p = 0; p < r.data.inputs.Players(); ++p) runs.push_back(r.data.inputs.Runs(p));
    auto& mine = runs[player];
    std::uint32_t flipped = 0;
    for (std::size_t k = 1; k < mine.size() && !flipped; ++k) {
        const bool leaned = (mine[k - 1].record & (PlayerInput::kLeanLeft | PlayerInput::kLeanRight)) != 0;
        const bool lets = (mine[k].record & (PlayerInput::kLeanLeft | PlayerInput::kLeanRight)) == 0;
        if (mine[k].start >= 1200 && leaned && lets) {
            flipped = mine[k].start;
            ++mine[k].start;  // the lean goes on for one more frame
        }
    }
    ASSERT_GT(flipped, 0u) << "no launch to delay";
    r.data.inputs = ReplayInputs(std::move(runs), r.data.inputs.Frames());

    std::optional<MatchSession::Mismatch> mismatch;
    PlayOut(std::move(r), mismatch);
    ASSERT_TRUE(mismatch);
    EXPECT_EQ(mismatch->frame, flipped / 60 * 60 + 59) << "the launch was at game frame " << flipped;
    EXPECT_EQ(mismatch->what, "state hash");
}

// A seek back restarts only the round it lands in, from what was kept when that round began,
// and plays on exactly as the recording did.
TEST_F(ReplaySessionTest, SeekingBackIntoALaterRoundReplaysItExactly) {
    MatchSetup extras;
    extras.driver = MatchDriver::HeadlessRounds;
    extras.rounds = 2;
    extras.roundLimit = 200;
    MatchSession::Get().RecordRunTo(File("two.hhreplay"), extras);
    std::vector<std::string> printed;
    ASSERT_EQ(Headless(33, 2, &printed), 0);
    ASSERT_TRUE(MatchSession::Get().EndRecording());
    OpenedReplay r = Open(File("two.hhreplay"));
    ASSERT_EQ(r.data.rounds.size(), 2u);
    EXPECT_EQ(Texts(r.data), printed);
    const std::uint32_t second = r.data.rounds[1].startFrame;
    const std::uint32_t length = r.data.inputs.Frames();

    std::string error;
    std::vector<std::string> lines;
    auto playback = ReplayPlayback::Start(std::move(r), error, [&](const std::string& l) { lines.push_back(l); });
    ASSERT_TRUE(playback) << error;
    playback->Seek(second + 1500);
    EXPECT_EQ(playback->CurrentFrame(), second + 1500);
    EXPECT_EQ(playback->RoundAt(playback->CurrentFrame()), 1u);
    // Back into the same round, then into the first, then on to the end.
    playback->Seek(second + 300);
    EXPECT_EQ(playback->CurrentFrame(), second + 300);
    EXPECT_FALSE(playback->FirstMismatch()) << DescribeMismatch(*playback->FirstMismatch());
    playback->Seek(600);
    EXPECT_EQ(playback->CurrentFrame(), 600u);
    while (!playback->Ended() && !playback->FirstMismatch()) playback->Step();
    EXPECT_EQ(playback->CurrentFrame(), length);
    EXPECT_FALSE(playback->FirstMismatch()) << DescribeMismatch(*playback->FirstMismatch());
    // Seeks print nothing; the lines came once, as the rounds were played out.
    EXPECT_EQ(lines, printed);
}

}  // namespace
}  // namespace hh::test
