/*
 * Opens replay files and plays them back by running the game itself on the recorded inputs.
 * OpenReplayFile checks and decodes a file, Start hands its data to the one MatchSession and loads
 * the game scene, and from then on the current frame, the end and a mismatch are read from that
 * session, not kept here. Stepping and seeking run engine game frames; going back restarts a round
 * and simulates forward again. The headless command follows the same path in a loop and turns the
 * outcome into an exit code.
 */
#include "game/session/ReplayPlayback.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/app/Application.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/video/VideoCapture.h"

namespace hh {

namespace rf = replayformat;

std::optional<OpenedReplay> OpenReplayFile(const std::string& path, std::string& error) {
    const std::string name = std::filesystem::path(path).filename().string();
    struct stat st{};
    // Type and size are checked before anything is read, so a folder, a pipe or a huge file is
    // refused up front.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "Replay " + name + " cannot be read: " + (errno ? std::strerror(errno) : "not a file");
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(st.st_size) > rf::kMaxFileBytes) {
        error = "Replay " + name + " is damaged: it is " + std::to_string(st.st_size) +
                " bytes long, more than any replay (" + std::to_string(rf::kMaxFileBytes) + ")";
        return std::nullopt;
    }
    // The limit is passed again because the file can grow between the check and the read.
    std::optional<std::string> bytes = Files::ReadAll(path, rf::kMaxFileBytes);
    if (!bytes) {
        error = "Replay " + name + " cannot be read: " + std::strerror(errno);
        return std::nullopt;
    }
    ReplayReadResult r = rf::Decode(*bytes, rf::ThisBuild(ContentHash()), name);
    if (!r.Ok()) {
        error = r.error;
        return std::nullopt;
    }
    OpenedReplay out;
    out.data = std::move(r.replay);
    out.cutShort = r.cutShort;
    out.cutShortLine = r.cutShortLine;
    out.sameBuild = r.sameBuild;
    return out;
}

// ---- the playback ----

std::unique_ptr<ReplayPlayback> ReplayPlayback::Start(OpenedReplay replay, std::string& error,
                                                      std::function<void(const std::string&)> print) {
    std::unique_ptr<ReplayPlayback> p(new ReplayPlayback());
    // Stored first, so the data Play is given lives as long as the playback. If Play refuses, p is
    // destroyed on return and its destructor tells a running session to stop.
    p->opened = std::move(replay);
    std::string why;
    if (!MatchSession::Get().Play(p->opened.data, std::move(print), &why)) {
        error = "This replay cannot be played: " + why;
        return nullptr;
    }
    Engine::Get().LoadSceneNow(1);
    return p;
}

ReplayPlayback::~ReplayPlayback() {
    if (Engine::IsRunning()) MatchSession::Get().StopPlaying();
}

std::uint32_t ReplayPlayback::CurrentFrame() const { return MatchSession::Get().Frame(); }
std::uint32_t ReplayPlayback::Length() const { return opened.data.inputs.Frames(); }

std::vector<std::uint32_t> ReplayPlayback::RoundStarts() const {
    std::vector<std::uint32_t> out;
    for (const ReplayRoundMarker& m : opened.data.rounds) out.push_back(m.startFrame);
    return out;
}

// Finds the last round that starts at or before the frame, relying on the starts being in rising
// order. With starts at 0, 900 and 2000, frame 1500 gives 1; a frame before the first start, or a
// replay without rounds, gives 0.
std::size_t ReplayPlayback::RoundAt(std::uint32_t frame) const {
    std::size_t k = 0;
    for (std::size_t i = 0; i < opened.data.rounds.size(); ++i)
        if (opened.data.rounds[i].startFrame <= frame) k = i;
    return k;
}

bool ReplayPlayback::Ended() const { return MatchSession::Get().PlayedOut(); }

void ReplayPlayback::Step() {
    if (!Ended()) Engine::Get().GameFrame();
}

// Going from frame 2500 to 2100 with a round start at 2000 restarts that round and runs 100
// frames. Going forward runs each frame in between, since a state is only reached by simulating up
// to it.
void ReplayPlayback::Seek(std::uint32_t frame) {
    MatchSession& s = MatchSession::Get();
    frame = std::min(frame, Length());
    const std::size_t round = RoundAt(frame);
    // Back, or into an earlier round: from that round's start; otherwise on from here.
    if (frame < s.Frame() || (RoundAt(s.Frame()) > round)) s.RestartRound(round);
    const float volume = AudioListener::GetVolume();
    AudioListener::SetVolume(0);
    s.SetQuiet(true);
    Engine& engine = Engine::Get();
    while (s.Playing() && s.Frame() < frame) engine.GameFrame();
    s.SetQuiet(false);
    AudioListener::SetVolume(volume);
    owed = 0;
}

void ReplayPlayback::SetSpeed(double factor) {
    if (factor > 0) speed = factor;
}

// Whole frames are handed out and the fraction is carried over. At quarter speed and 60 frames a
// second, calls of 1/60 s each add 0.25, so one call in four returns 1.
int ReplayPlayback::FramesDue(double seconds) {
    owed += std::max(0.0, seconds) * speed * rf::kFramesPerSecond;
    const int due = static_cast<int>(owed);
    owed -= due;
    return due;
}

std::optional<MatchSession::Mismatch> ReplayPlayback::FirstMismatch() const {
    return MatchSession::Get().FirstMismatch();
}

// ---- the commands ----

int RunReplayHeadless(const std::string& path, std::function<void(const std::string&)> print) {
    if (!print)
        print = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
    std::string error;
    std::optional<OpenedReplay> opened = OpenReplayFile(path, error);
    if (!opened) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (!opened->sameBuild)
        Log::Info("This replay was recorded by another build (" + opened->data.header.buildIdentity +
                  "); its state hashes tell whether it plays the same");
    // Copied out now, because opened is moved from on the way into Start.
    const bool cutShort = opened->cutShort;
    const std::string cutLine = opened->cutShortLine;
    std::unique_ptr<ReplayPlayback> playback = ReplayPlayback::Start(std::move(*opened), error, print);
    if (!playback) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    Engine& engine = Engine::Get();
    MatchSession& s = MatchSession::Get();
    // A video's progress line shows the replay's length.
    if (VideoCapture::IsRecording()) VideoCapture::SetExpectedSeconds(static_cast<double>(s.Length()) / rf::kFramesPerSecond);
    while (!s.PlayedOut() && !s.FirstMismatch()) {
        if (const int sig = Application::StopSignal()) {
            Log::Info("Stopped by signal " + std::to_string(sig) + " at game frame " + std::to_string(s.Frame()));
            return 128 + sig;
        }
        engine.Frame();
    }
    // Asked again after the loop: the last frame can both end the replay and differ, and the
    // difference must win.
    const std::optional<MatchSession::Mismatch> m = s.FirstMismatch();
    if (m) {
        print(DescribeMismatch(*m));
        return 1;
    }
    Log::Info("The replay played the same: " + std::to_string(s.HashesChecked()) + " state hashes over " +
              rf::FormatGameTime(s.Length()));
    if (cutShort) print("replay " + cutLine);
    return 0;
}

}  // namespace hh
