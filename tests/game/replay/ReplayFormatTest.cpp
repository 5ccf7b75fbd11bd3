/*
 * Encodes sample matches, damages or alters the bytes, and checks what decoding makes of them. A
 * replay is a run of chunks, with a header and a summary first, then the inputs in blocks of 600
 * frames, then an end chunk. The tests hold the reader to three outcomes: a whole replay, a
 * playable one that is marked as cut short, or a refusal with a one-line reason. Since checksums
 * cover the bytes, a test that wants a later check to speak must seal the altered file again. The
 * last test holds the quick listing to the same verdicts as a full read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/replay/ReplayFormat.h"
#include "tests/game/replay/ReplaySamples.h"

namespace hh::test {
namespace {

namespace rf = replayformat;

struct PatternCase {
    const char* name;
    std::size_t players;
    std::uint32_t frames;
    // Called with a frame and a player, once to make the sample and again to check the result, so
    // it must give the same answer for the same arguments.
    InputPattern pattern;
};

// The frame counts sit around the chunk size of 600: exactly one chunk, one frame more, one frame
// short of two, and none at all. The patterns range from inputs that never change to ones that
// change every frame.
TEST(ReplayFormatTest, EveryInputPatternRoundTrips) {
    const std::vector<PatternCase> cases = {
        {"nobody touches anything", 2, 3000, [](std::uint32_t, std::size_t) { return ReplayInput{0}; }},
        {"held the whole match", 4, 1800, [](std::uint32_t, std::size_t p) { return ReplayInput(p + 1); }},
        {"changes every frame", 4, 1300, [](std::uint32_t f, std::size_t p) { return ReplayInput((f + p) & 7); }},
        {"every byte value", 1, 700, [](std::uint32_t f, std::size_t p) { return ReplayInput(f * 7 + p); }},
        {"like people", 4, 7200, HumanLike(1)},
        {"exactly one chunk", 2, 600, HumanLike(2)},
        {"one frame past a chunk", 2, 601, HumanLike(3)},
        {"one frame short of a chunk", 3, 1199, HumanLike(4)},
        {"no frames at all", 2, 0, HumanLike(5)},
        {"eight players", 8, 1234, HumanLike(6)},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplayData d = SampleReplay(c.frames, c.players, c.pattern);
        const std::string bytes = rf::Encode(d);
        const ReplayReadResult r = rf::Decode(bytes, SampleExpect());
        ASSERT_TRUE(r.Ok()) << r.error;
        EXPECT_FALSE(r.cutShort);
        EXPECT_TRUE(r.sameBuild);
        EXPECT_EQ(r.replay, d);
        // Comparing with the pattern itself also catches a sample that was built wrongly, which
        // comparing the two replays could not show. Each seventh frame is enough for that.
        for (std::uint32_t f = 0; f < c.frames; f += 7)
            for (std::size_t p = 0; p < c.players; ++p) ASSERT_EQ(r.replay.inputs.At(f, p), c.pattern(f, p)) << f;
        EXPECT_EQ(rf::Encode(r.replay), bytes) << "written again, a replay is the same file";
    }
}

TEST(ReplayFormatTest, ACutShortFileReadsUpToItsLastWholeChunk) {
    const ReplayData d = SampleReplay(3000, 4, HumanLike(7));
    const std::string bytes = rf::Encode(d);
    const std::vector<std::size_t> starts = ChunkStarts(bytes);
    // 3000 frames make 3000 / 600 = 5 GAME chunks. The list ends with the file's length, so
    // starts[i + 1] is also the end of chunk i.
    ASSERT_EQ(starts.size(), 2 + 5 + 1 + 1) << "HEAD, SUMM, five GAME chunks, END and the end";
    const std::size_t firstGame = starts[2];
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE("cut at byte " + std::to_string(length));
        const ReplayReadResult r = rf::Decode(std::string_view(bytes).substr(0, length), SampleExpect());
        // Before the first GAME chunk there is nothing to play, so the file is refused. An empty
        // file is not a replay at all; one with even a single byte of the signature counts as
        // damaged.
        if (length < firstGame) {
            ASSERT_FALSE(r.Ok());
            EXPECT_EQ(r.problem, length == 0 ? ReplayProblem::NotAReplay : ReplayProblem::Damaged);
            continue;
        }
        ASSERT_TRUE(r.Ok()) << r.error;
        ASSERT_TRUE(r.cutShort);
        // Entries 3 to 7 are the ends of the five GAME chunks, and the count of those at or before
        // the cut is the number of whole chunks. A cut exactly on an end counts that chunk. From
        // entry 7 on all 3000 frames are there, yet the file is still cut short because its end
        // chunk is not whole.
        const std::size_t wholeGames = static_cast<std::size_t>(
            std::upper_bound(starts.begin() + 3, starts.begin() + 8, length) - (starts.begin() + 3));
        const std::uint32_t frames = static_cast<std::uint32_t>(wholeGames * rf::kChunkFrames);
        ASSERT_EQ(r.replay.inputs.Frames(), frames);
        EXPECT_EQ(r.cutShortLine, "cut short at " + rf::FormatGameTime(frames));
        EXPECT_EQ(r.replay.summary.frames, frames) << "the summary tells what there is to play";
        for (std::uint32_t f = 0; f < frames; f += 13)
            for (std::size_t p = 0; p < 4; ++p) ASSERT_EQ(r.replay.inputs.At(f, p), d.inputs.At(f, p));
        // One hash is kept for every 60 frames. The shortened lists must be the leading part of
        // the originals, not merely have the right length.
        EXPECT_EQ(r.replay.hashes.size(), frames / 60);
        EXPECT_TRUE(std::equal(r.replay.hashes.begin(), r.replay.hashes.end(), d.hashes.begin()));
        EXPECT_TRUE(std::equal(r.replay.rounds.begin(), r.replay.rounds.end(), d.rounds.begin()));
        EXPECT_TRUE(std::equal(r.replay.resultLines.begin(), r.replay.resultLines.end(), d.resultLines.begin()));
    }
    // Entry 4 is the end of the second GAME chunk, so two are whole: 1200 frames at 60 a second
    // are 20 seconds.
    EXPECT_EQ(rf::Decode(bytes.substr(0, starts[4] + 5), SampleExpect()).cutShortLine, "cut short at 0:20");
}

TEST(ReplayFormatTest, AFlippedByteAnywhereIsRefusedAsDamaged) {
    const std::string bytes = rf::Encode(SampleReplay(1300, 2, HumanLike(8)));
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // No mask is zero, so the byte does change each time: by its lowest bit, its highest bit,
        // or several at once.
        for (unsigned mask : {0x01u, 0x80u, 0x5Au}) {
            std::string damaged = bytes;
            damaged[at] = static_cast<char>(damaged[at] ^ mask);
            const ReplayReadResult r = rf::Decode(damaged, SampleExpect(), "a.hhreplay");
            // This holds for the leading bytes too: a flipped signature byte is damage and not a
            // foreign file, and a flipped version byte is damage and not another version.
            ASSERT_EQ(r.problem, ReplayProblem::Damaged) << "byte " << at << " ^ " << mask << ": " << r.error;
            ASSERT_TRUE(r.error.starts_with("Replay a.hhreplay is damaged: ")) << r.error;
            ASSERT_EQ(r.error.find('\n'), std::string::npos);
        }
    }
}

// What the players did besides steering sits before the GAME chunk of its frames, so a file cut
// short keeps the events of the frames it keeps and no others.
TEST(ReplayFormatTest, MatchEventsGoWithTheFramesTheyHappenedIn) {
    using K = ReplayEventKind;
    ReplayData d = SampleReplay(2000, 2, HumanLike(11));
    // The frames sit at the edges on purpose: 599 is the last of the first chunk, 600 the first of
    // the second and 1999 the last of the match. Two events share frame 1500, so their order must
    // survive as well.
    d.events = {{0, K::Clock, 3},    {30, K::Ready, 0},   {95, K::Ready, 1}, {599, K::Clock, 1},
                {600, K::Clock, 3}, {1500, K::Clock, 0}, {1500, K::Clock, 2}, {1999, K::Clock, 3}};
    const std::string bytes = rf::Encode(d);
    const ReplayReadResult whole = rf::Decode(bytes, SampleExpect());
    ASSERT_TRUE(whole.Ok()) << whole.error;
    EXPECT_EQ(whole.replay.events, d.events);

    // Finds the third GAME tag and cuts 20 bytes after it, so that chunk is broken while the
    // events written ahead of it are still there. Two whole chunks give 1200 frames; the five
    // events up to frame 600 stay, and those at 1500 go with their frames.
    const std::size_t third = bytes.find("GAME", bytes.find("GAME", bytes.find("GAME") + 4) + 4);
    const ReplayReadResult cut = rf::Decode(std::string_view(bytes).substr(0, third + 20), SampleExpect());
    ASSERT_TRUE(cut.Ok()) << cut.error;
    EXPECT_EQ(cut.replay.inputs.Frames(), 1200u);
    EXPECT_EQ(cut.replay.events, std::vector<ReplayEvent>(d.events.begin(), d.events.begin() + 5));

    // An event of a kind this game does not know is damage, named as such.
    std::string forged = bytes;
    const std::size_t payload = forged.find("evnt") + rf::kChunkHeaderBytes;
    ASSERT_EQ(forged[payload + 3], static_cast<char>(K::Clock)) << "first, count, frame, then the kind";
    forged[payload + 3] = 7;
    // Without new checksums the file would be refused for those, before the unknown kind is looked
    // at.
    rf::SealChecksums(forged);
    const ReplayReadResult r = rf::Decode(forged, SampleExpect(), "e.hhreplay");
    EXPECT_EQ(r.problem, ReplayProblem::Damaged);
    EXPECT_NE(r.error.find("an event is of kind 7"), std::string::npos) << r.error;
}

TEST(ReplayFormatTest, AMatchThatNeverFinishedIsCutShortAtItsLastCheckpoint) {
    const ReplayReadResult r = rf::Decode(rf::Encode(SampleReplay(1000, 2, HumanLike(9), false)), SampleExpect());
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_TRUE(r.cutShort);
    // 1000 frames are 16.67 seconds, and the fraction is dropped. All 1000 are kept although the
    // last block holds only 400, so a shorter block counts as whole when it was written that way.
    EXPECT_EQ(r.cutShortLine, "cut short at 0:16");
    EXPECT_EQ(r.replay.inputs.Frames(), 1000u);
}

TEST(ReplayFormatTest, ForeignFilesAreRefusedWithOneLineNamingWhatWasFoundAndExpected) {
    const ReplayData d = SampleReplay(700, 2, HumanLike(10));
    // Changes the header before encoding, so the file is sound in itself and only the changed
    // field can be the reason for refusing it.
    auto with = [&](auto change) {
        ReplayData copy = d;
        change(copy.header);
        return rf::Encode(copy);
    };
    std::string version2 = rf::Encode(d);
    // The format version follows the eight letters of the signature. The case seals the file
    // again, since otherwise the changed byte would read as damage.
    version2[8] = 2;
    // Used whole and with its last 300 bytes missing. Both must name the game version, so that
    // check wins over the missing end.
    const std::string otherGame = with([](ReplayHeader& h) { h.gameVersion = "0.2.0"; });
    struct Case {
        const char* name;
        std::string bytes;
        ReplayProblem problem;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"another file format version", Sealed(version2), ReplayProblem::FormatVersion,
         "Replay r.hhreplay has file format version 2; this game reads version 1"},
        {"another game version", otherGame, ReplayProblem::GameVersion,
         "Replay r.hhreplay was recorded by game version 0.2.0; this is game version 0.1.0"},
        {"another game version, cut short", otherGame.substr(0, otherGame.size() - 300), ReplayProblem::GameVersion,
         "Replay r.hhreplay was recorded by game version 0.2.0; this is game version 0.1.0"},
        {"other content", with([](ReplayHeader& h) { h.contentHash = 0xfeed; }), ReplayProblem::Content,
         "Replay r.hhreplay was recorded with other content: content hash 000000000000feed, this game's is "
         "123456789abcdef0"},
        {"an empty file", "", ReplayProblem::NotAReplay, "r.hhreplay is not a replay: it is empty"},
        {"a picture", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", ReplayProblem::NotAReplay,
         "r.hhreplay is not a replay: it does not start with \"HHREPLAY\""},
        {"the start of a replay", "HHRE", ReplayProblem::Damaged,
         "Replay r.hhreplay is damaged: it ends inside its first 16 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplayReadResult r = rf::Decode(c.bytes, SampleExpect(), "r.hhreplay");
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(r.error, c.line);
        EXPECT_EQ(r.replay, ReplayData{}) << "nothing of a refused file is handed out";
    }
}

TEST(ReplayFormatTest, AnotherBuildIsReadAndSaysSo) {
    ReplayExpect expect = SampleExpect();
    expect.buildIdentity = "some other compiler";
    const ReplayReadResult r = rf::Decode(rf::Encode(SampleReplay(100, 2, HumanLike(11))), expect);
    ASSERT_TRUE(r.Ok()) << r.error;
    // A different build is only noted, unlike a different game version or content hash, which
    // refuses the file.
    EXPECT_FALSE(r.sameBuild);
}

// Sizes in a file whose checksums are right but whose numbers are not: each is refused naming
// the number (replay_alloc_tests checks that nothing is allocated for them).
TEST(ReplayFormatTest, ForgedCountsAreRefusedAsDamageNamingTheCount) {
    for (const ForgedFile& c : ForgedFiles()) {
        SCOPED_TRACE(c.name);
        const ReplayReadResult r = rf::Decode(c.file, SampleExpect());
        EXPECT_EQ(r.problem, ReplayProblem::Damaged);
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
}

TEST(ReplayFormatTest, OptionalChunksAreSkippedAndUnknownOnesAreDamage) {
    const ReplayData d = SampleReplay(700, 2, HumanLike(13));
    const std::string whole = rf::Encode(d);
    const std::size_t afterSummary = ChunkStarts(whole)[2];
    // Puts a chunk between the summary and the first GAME chunk and seals the result, so that only
    // the tag decides. The letter case of the tag makes the difference: "note" may be skipped,
    // "NOTE" must be known.
    auto insert = [&](std::string_view tag) {
        return Sealed(whole.substr(0, afterSummary) + Chunk(tag, "a later game's note") + whole.substr(afterSummary));
    };
    const ReplayReadResult optional = rf::Decode(insert("note"), SampleExpect());
    ASSERT_TRUE(optional.Ok()) << optional.error;
    EXPECT_EQ(optional.replay, d);
    const ReplayReadResult unknown = rf::Decode(insert("NOTE"), SampleExpect());
    EXPECT_EQ(unknown.problem, ReplayProblem::Damaged);
    EXPECT_NE(unknown.error.find("chunk NOTE this game does not know"), std::string::npos) << unknown.error;
}

// Whatever text the game hands over (a name with a line break, a line longer than a replay
// holds) is written so the file reads back, instead of making it unreadable.
TEST(ReplayFormatTest, TextTheReaderWouldRefuseIsWrittenSoItReadsBack) {
    ReplayData d = SampleReplay(200, 2, HumanLike(14));
    d.header.players[0].characterName = "Two\nlines\0and a NUL";
    // The single-byte "x" shifts the two-byte letters after it, so characters end only at odd
    // lengths. Cutting at the even limit would split one, which is why the text kept is one byte
    // shorter than the limit.
    std::string longLine = "x";
    while (longLine.size() < 5000) longLine += "é";
    d.resultLines.back().text = longLine;
    const ReplayReadResult r = rf::Decode(rf::Encode(d), SampleExpect());
    ASSERT_TRUE(r.Ok()) << r.error;
    // The line break in the name is written as a space.
    EXPECT_EQ(r.replay.header.players[0].characterName, "Two lines");
    const std::string& text = r.replay.resultLines.back().text;
    EXPECT_EQ(text.size(), rf::kMaxStringBytes - 1) << "no character is cut in two";
    EXPECT_TRUE(longLine.starts_with(text));
}

// Events the reader would refuse never make a file unreadable: they are left out from the
// first one out of order, and the summary counts what was written.
TEST(ReplayFormatTest, EventsOutOfOrderAreLeftOutAndTheFileStillReads) {
    ReplayData d = SampleReplay(3000, 2, HumanLike(17));
    ASSERT_EQ(d.rounds.size(), 2u);
    ReplayData broken = d;
    broken.hashes.push_back({5000, 1});                 // a frame never played
    broken.rounds.push_back({0, 2900, 3, "Bank Job"});  // a round index gone back
    // Placed at the front, this line is in range itself, but it makes each line after it go back
    // in time. The bad hash and the bad round stand at the end of their lists, so there only the
    // bad entry is lost.
    broken.resultLines.insert(broken.resultLines.begin(), {2999, "a line from the future"});
    const ReplayReadResult r = rf::Decode(rf::Encode(broken), SampleExpect());
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.replay.hashes, d.hashes);
    EXPECT_EQ(r.replay.rounds, d.rounds);
    EXPECT_EQ(r.replay.summary.rounds, 2u);
    ASSERT_EQ(r.replay.resultLines.size(), 1u) << "the lines before frame 2999 come after it and are left out";
    EXPECT_EQ(r.replay.resultLines[0].text, "a line from the future");
}

TEST(ReplayFormatTest, GameTimeReadsAsMinutesAndSeconds) {
    // At 60 frames a second, part seconds are dropped, so 59 frames still read 0:00 and 83 × 60 +
    // 59 read 1:23. The hour appears only when there is one: 3662 seconds are 1:01:02.
    const std::vector<std::pair<std::uint64_t, const char*>> cases = {
        {0, "0:00"}, {59, "0:00"}, {60, "0:01"}, {83 * 60 + 59, "1:23"}, {3599 * 60, "59:59"}, {3662 * 60, "1:01:02"}};
    for (const auto& [frames, text] : cases) EXPECT_EQ(rf::FormatGameTime(frames), text) << frames;
}

// The list reads a few hundred bytes of a long replay, and tells the same as opening it would.
TEST(ReplayFormatTest, TheListingReadsTheFirstChunksAndTheLastAndAgreesWithOpening) {
    const ReplayData d = SampleReplay(36000, 4, HumanLike(15));
    const std::string whole = rf::Encode(d);
    // Hands the file to the listing through a read callback and adds up the bytes given out, which
    // is how the test knows how little was read. A request reaching past the end gets nothing, not
    // a shorter piece.
    auto listing = [](std::string_view file, std::size_t& read) {
        read = 0;
        return rf::DecodeListing(
            [&](std::uint64_t offset, std::size_t length) -> std::optional<std::string> {
                if (offset + length > file.size()) return std::nullopt;
                read += length;
                return std::string(file.substr(offset, length));
            },
            file.size(), SampleExpect(), "l.hhreplay");
    };
    std::size_t read = 0;
    const ReplayListingInfo info = listing(whole, read);
    ASSERT_EQ(info.problem, ReplayProblem::None) << info.error;
    EXPECT_EQ(info.header, d.header);
    EXPECT_EQ(info.summary, d.summary);
    EXPECT_FALSE(info.cutShort);
    // The first kilobyte, then 12 bytes for each chunk header and the end chunk whole.
    EXPECT_LE(read, 1024u + 12 * (60 + 1) + rf::kEndChunkBytes);
    EXPECT_GT(whole.size(), 8 * read) << "a 10-minute match is worth the shortcut";

    // Cut anywhere, a byte flipped anywhere, a match that never finished. The list follows the
    // chunk headers, so it finds every cut and every broken header; damage inside the frames is
    // found when the replay is opened.
    const std::vector<std::size_t> starts = ChunkStarts(whole);
    struct Variant {
        std::string bytes;
        // Set for a flip between the first GAME chunk and the end chunk. The range takes in the
        // GAME headers too, so the flag means only that the listing may miss the damage, not that
        // it must.
        bool damageInFrames = false;
    };
    std::vector<Variant> variants;
    // Trying each byte of a file this long would take too many full reads, so cuts and flips are
    // taken at intervals.
    for (std::size_t cut = 0; cut < whole.size(); cut += 97) variants.push_back({whole.substr(0, cut)});
    for (std::size_t at = 0; at < whole.size(); at += 101) {
        variants.push_back({whole, at >= starts[2] && at < starts[starts.size() - 2]});
        variants.back().bytes[at] = static_cast<char>(variants.back().bytes[at] ^ 0x10);
    }
    variants.push_back({rf::Encode(SampleReplay(3000, 4, HumanLike(16), false))});
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.bytes.size());
        const ReplayListingInfo l = listing(v.bytes, read);
        const ReplayReadResult r = rf::Decode(v.bytes, SampleExpect(), "l.hhreplay");
        // Where the listing sees nothing wrong, opening the file must still refuse it. If the
        // listing does find the damage, it falls through and has to agree with the full read like
        // any other variant, down to the wording.
        if (v.damageInFrames && l.problem == ReplayProblem::None) {
            // Inside a chunk's payload: beyond what the list reads.
            ASSERT_EQ(r.problem, ReplayProblem::Damaged);
            continue;
        }
        ASSERT_EQ(l.problem, r.problem) << r.error;
        EXPECT_EQ(l.error, r.error);
        EXPECT_EQ(l.cutShort, r.cutShort);
        EXPECT_EQ(l.cutShortLine, r.cutShortLine);
        if (r.Ok()) {
            EXPECT_EQ(l.header, r.replay.header);
        }
    }
}

}  // namespace
}  // namespace hh::test
