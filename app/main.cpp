#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/CharacterShots.h"
#include "app/CommandLine.h"
#include "app/OnlineRun.h"
#include "game/session/OnlineWait.h"
#include "app/Showcase.h"
#include "game/GameMain.h"
#include "game/match/GameScene.h"
#include "game/match/Gamemanager.h"
#include "game/match/HeadlessRunner.h"
#include "game/match/RaceState.h"
#include "game/match/TimeTrialRun.h"
#include "game/core/Languages.h"
#include "game/core/MatchEvents.h"
#include "game/core/ScriptObj.h"
#include "game/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/audio/Audio.h"
#include "platform/app/Application.h"
#include "platform/app/EngineSetup.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/Screenshots.h"
#include "platform/render/Renderer.h"
#include "platform/video/VideoCapture.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/ui/EventSystem.h"
#include "game/timetrial/Inspector.h"
#include "game/replay/ReplayStore.h"
#include "game/net/OnlinePlay.h"
#include "game/session/MatchSession.h"
#include "game/session/OnlineMatch.h"
#include "game/session/MatchSetup.h"
#include "game/session/ReplayPlayback.h"

// --video-out: the file is started before the first frame, so it holds the whole run.
bool StartVideo(const hh::LaunchOptions& o) {
    if (o.videoOut.empty()) return true;
    hh::VideoCapture::Options video;
    video.path = o.videoOut;
    video.width = o.videoWidth;
    video.height = o.videoHeight;
    // Headless frames are 1/60 s each, so a run of N frames is known to last N/60 s.
    if (o.app.headless && o.frames > 0) video.expectedSeconds = static_cast<double>(o.frames) / 60.0;
    return hh::VideoCapture::Start(video);
}

// The run's exit code once the video is complete: a video that could not be saved fails a run
// that would otherwise have succeeded. A run refused for its options (exit 2) played nothing
// worth a file.
int FinishVideo(const hh::LaunchOptions& o, int rc) {
    if (o.videoOut.empty()) return rc;
    if (rc == 2) {
        hh::VideoCapture::Abandon();
        return rc;
    }
    if (!hh::VideoCapture::Stop() && rc == 0) return 1;
    return rc;
}

// A race in progress pauses, with its pause panel up, when the window loses focus.
void PauseOnFocusLoss(bool focused) {
    if (focused || hh::Time::TimeScale() == 0 || hh::MatchEvents::Supplied()) return;
    hh::GameObject* holder = hh::ScriptObj::Instance.Get();
    hh::Gamemanager* gm = holder ? holder->GetComponent<hh::Gamemanager>() : nullptr;
    // The end-of-match panel stays as it is: a pause panel over it would hide its buttons.
    if (!gm || gm->IsMatchOver()) return;
    if (hh::GameObject* canvas = gm->gameCanvas.Get())
        if (hh::Transform* menu = canvas->GetTransform().Find("PauseMenu")) menu->GetGameObject()->SetActive(true);
    gm->Pause(0);
}

// After the engine has stopped: preferences that still cannot be written are lost, and a run
// that nobody watches must not pass that off as success.
int AfterSavingPreferences(int rc, bool headless) {
    if (hh::Prefs::FlushAtExit() || !headless) return rc;
    return rc == 0 ? 1 : rc;
}

// ---- replays ----

// The content every replay is checked against, the store's clean-up after a kill, and the
// recorder: a window records every match into Replays/; --record FILE records this run's match
// (a headless runner's whole run) into FILE instead. Headless runs record nothing otherwise, so
// tests and soak runs do not fill the data directory.
void SetUpReplays(const hh::LaunchOptions& o, const std::string& contentDir) {
    hh::SetContentHash(hh::ComputeContentHash(
        {hh::Files::Join(contentDir, "data"), hh::Files::Join(contentDir, "roster")}));
    hh::ReplayStore store(hh::ReplayStore::DefaultDirectory(), hh::replayformat::ThisBuild(hh::ContentHash()));
    store.StartUp();
    hh::MatchSession& session = hh::MatchSession::Get();
    if (!o.replayFile.empty()) return;
    if (!o.recordTo.empty()) {
        hh::MatchSetup extras;
        if (o.runRounds) {
            extras.driver = hh::MatchDriver::HeadlessRounds;
            extras.rounds = o.rounds.rounds;
            extras.roundLimit = o.rounds.roundLimit;
            extras.assistAfter = o.rounds.assistAfter;
        } else if (!o.timeTrialMap.empty() && o.app.headless) {
            extras.driver = hh::MatchDriver::HeadlessTrial;
            extras.trialTimeLimit = o.rounds.roundLimit;
            extras.trialFrames = o.frames;
        }
        session.RecordRunTo(o.recordTo, extras);
    } else if (!o.app.headless) {
        session.RecordMatchesTo(store);
    }
}

// The run is over: what was recorded goes to disk. A --record file that could not be written
// fails the run.
int EndReplays(const hh::LaunchOptions& o, int rc) {
    // Every round a rounds run set out to play was played: that is its whole match.
    const bool online = o.host || !o.joinAddress.empty();
    const bool saved = hh::MatchSession::Get().EndRecording((o.runRounds || (online && o.app.headless)) && rc == 0);
    if (!o.recordTo.empty() && !saved) {
        std::fprintf(stderr, "the replay was not saved: %s\n", o.recordTo.c_str());
        return rc == 0 ? 1 : rc;
    }
    return rc;
}

// Expects argv[1] to be one of the three commands main tests for. Whatever is neither "records"
// nor "character-shots" is handled as "ghost".
int RunSupportCommand(int argc, char** argv) {
    std::string_view cmd = argv[1];
    if (cmd == "records") {
        std::string dir;
        for (int i = 2; i < argc; ++i) {
            std::string_view a = argv[i];
            // A --data-dir with nothing after it fails this test and ends in the usage message.
            if (a == "--data-dir" && i + 1 < argc) {
                dir = argv[++i];
            } else {
                std::fprintf(stderr, "usage: hopheist records [--data-dir DIR]\n");
                return 2;
            }
        }
        return hh::RunRecordsCommand(dir);
    }
    if (cmd == "character-shots") {
        if (argc != 3) {
            std::fprintf(stderr, "usage: hopheist character-shots DIR\n");
            return 2;
        }
        return hh::RunCharacterShotsCommand(argv[0], argv[2]);
    }
    // The count is tested first, so argv[3] and argv[4] are read only when they exist. Three
    // arguments print the run, five with --png draw it, and anything else gets the usage text.
    const bool picture = argc == 5 && std::string_view(argv[3]) == "--png" && argv[4][0] != '\0';
    if (argc != 3 && !picture) {
        std::fprintf(stderr, "usage: hopheist ghost FILE [--png OUT.png]\n");
        return 2;
    }
    // Printing a run returns here, before any engine is started.
    if (!picture) return hh::RunGhostCommand(argv[2]);
    // The course comes from the game's content, so the engine runs, without a window.
    hh::AppOptions app;
    app.headless = true;
    if (!hh::Application::Start(app)) return 1;
    const std::string contentDir = hh::FindContentDirectory(argv[0], HH_CONTENT_DIR);
    hh::EngineConfig config;
    config.fixedFrameTime = 1.0f / 60.0f;
    hh::StartEngine(app, config, contentDir);
    hh::RegisterGameComponents();
    hh::LoadGameContent(contentDir);
    const int rc = hh::RunGhostPictureCommand(argv[2], argv[4]);
    hh::StopEngine();
    hh::Application::Stop();
    return rc;
}

namespace {

// The run's engine and everything it started, shut down in the reverse order.
void StopAll() {
    hh::StopEngine();
    hh::Application::Stop();
}

// Reads --input before anything starts: a bad script stops the run. Nothing, or the exit code.
std::optional<int> LoadScript(const hh::LaunchOptions& o, hh::ScriptedInput& script) {
    if (o.inputScript.empty()) return std::nullopt;
    std::string error;
    if (script.Load(o.inputScript, error)) return std::nullopt;
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
}

// Nobody points into a headless run, unless its script does: then the interface is hit tested
// as in a window, so a mouse or touch script plays the same both ways.
bool ScriptPoints(hh::ScriptedInput& script) {
    return std::any_of(script.Pending().begin(), script.Pending().end(), [](const hh::ScriptedInput::Event& e) {
        return e.kind == hh::ScriptedInput::Kind::Touch || e.kind == hh::ScriptedInput::Kind::MouseButton ||
               e.kind == hh::ScriptedInput::Kind::MouseMove;
    });
}

// The window (or none), the engine, the recording of the mix, the game's content and language,
// the video and the replays. Nothing when all is up, or the exit code (everything stopped).
std::optional<int> StartUp(hh::LaunchOptions& o, const char* argv0, bool scriptPoints, hh::LocalText& contentFault) {
    // The window mode chosen in the settings, unless this run asked for fullscreen itself.
    if (!o.app.headless && !o.app.fullscreen && hh::Settings::fullscreen().value) o.app.fullscreen = true;
    if (!hh::Application::Start(o.app)) return 1;
    const std::string contentDir = hh::FindContentDirectory(argv0, HH_CONTENT_DIR, HH_CONTENT_FROM_BIN);
    o.app.recordsMix = !o.audioOut.empty() || !o.videoOut.empty();
    hh::StartEngine(o.app, o.config, contentDir);
    if (scriptPoints) hh::EventSystem::SetPointerInput(true);
    // The recording starts before the first frame, so it holds the whole run.
    if (!o.audioOut.empty() && !hh::Audio::StartCapture(o.audioOut)) {
        std::fprintf(stderr, "cannot record the mix to %s\n", o.audioOut.c_str());
        StopAll();
        return 1;
    }
    hh::RegisterGameComponents();
    contentFault = hh::CheckGameContent(contentDir);
    if (!contentFault.Empty() && o.app.headless) {
        std::fprintf(stderr, "%s\n", contentFault.English().c_str());
        StopAll();
        return 1;
    }
    hh::StartLanguage(contentDir);
    if (!contentFault.Empty()) hh::RegisterContentFaultScene(contentFault);
    // The video starts before the first frame, as the recording of the mix does.
    if (!StartVideo(o)) {
        if (!o.audioOut.empty()) hh::Audio::StopCapture();
        StopAll();
        return 1;
    }
    SetUpReplays(o, contentDir);
    // After the content hash is known: a hello states it.
    hh::OnlineMatch::Install(o.app.headless);
    return std::nullopt;
}

// Every game frame begins with its input: the window's events and the script's, merged.
void InstallInputHook(hh::ScriptedInput& script, std::uint64_t& scriptFrame) {
    hh::Engine::Get().SetInputHook([&script, &scriptFrame] {
        hh::Input::BeginFrame();
        int w = 0, h = 0;
        hh::Application::WindowSize(w, h);
        // After what the window pumped in since the last game frame, so the two merge.
        script.Enqueue(scriptFrame++, {static_cast<float>(w), static_cast<float>(h)}, hh::Application::Events());
        hh::Application::DeliverEvents();
        hh::CheckScreenshotKey();
    });
}

// The headless runs that are not a plain run of frames: a replay checked, rounds, a trial, an
// online match. Nothing for a run of the frame loop, or the exit code (everything stopped).
std::optional<int> RunHeadlessModes(hh::LaunchOptions& o) {
    if (!o.app.headless) return std::nullopt;
    if (!o.replayFile.empty()) {
        const int rc = hh::RunReplayHeadless(o.replayFile);
        StopAll();
        return rc;
    }
    if (o.host || !o.joinAddress.empty()) {
        int rc = hh::RunOnlineHeadless(o);
        rc = FinishVideo(o, EndReplays(o, rc));
        if (!o.audioOut.empty() && !hh::Audio::StopCapture() && rc == 0) rc = 1;
        hh::OnlinePlay::Clear();
        StopAll();
        return AfterSavingPreferences(rc, true);
    }
    if (o.runRounds) {
        o.rounds.seed = o.config.seed;
        int rc = hh::RunHeadlessRounds(o.rounds);
        rc = FinishVideo(o, EndReplays(o, rc));
        if (!o.audioOut.empty() && !hh::Audio::StopCapture() && rc == 0) rc = 1;
        StopAll();
        return AfterSavingPreferences(rc, true);
    }
    if (!o.timeTrialMap.empty()) {
        hh::HeadlessTrialOptions trial;
        trial.seed = o.config.seed;
        trial.map = o.timeTrialMap;
        trial.viewGhost = o.viewGhost;
        trial.timeLimit = o.rounds.roundLimit;
        trial.frames = o.frames;
        int rc = hh::RunHeadlessTrial(trial);
        rc = FinishVideo(o, EndReplays(o, rc));
        StopAll();
        return AfterSavingPreferences(rc, true);
    }
    return std::nullopt;
}

// The first scene of a run of the frame loop: the fault screen, a trial, a replay, an online
// game's wait, or the scene --scene names. Nothing when it is loaded, or the exit code.
std::optional<int> LoadFirstScene(hh::LaunchOptions& o, const hh::LocalText& contentFault) {
    hh::Engine& engine = hh::Engine::Get();
    // With broken content the fault screen comes first; there is no map to race.
    if (!o.timeTrialMap.empty() && contentFault.Empty()) {
        hh::EnsurePersistentObjects();
        std::shared_ptr<hh::MapData> map = hh::FindTimeTrialMap(o.timeTrialMap);
        if (!map) {
            hh::VideoCapture::Abandon();
            StopAll();
            return 2;
        }
        hh::ChooseTimeTrial(map, o.viewGhost, o.computer);
        o.sceneIndex = 1;
    }
    engine.RegisterScene(hh::kShowcaseScene, "Showcase", [] { hh::BuildShowcaseScene(); });
    if (!o.replayFile.empty() && contentFault.Empty()) {
        // A replay from the command line quits when it has played out or is left.
        if (const int rc = hh::StartWindowedReplay(o.replayFile, [] { hh::Application::Quit(); }); rc != 0) {
            StopAll();
            return rc;
        }
        return std::nullopt;
    }
    if ((o.host || !o.joinAddress.empty()) && contentFault.Empty()) {
        if (std::optional<int> rc = hh::StartOnlineWindowed(o)) {
            StopAll();
            return rc;
        }
        engine.RegisterScene(hh::kOnlineWaitScene, "OnlineWait", [] { hh::BuildOnlineWaitScene(); });
        engine.LoadSceneNow(hh::kOnlineWaitScene);
        return std::nullopt;
    }
    engine.LoadSceneNow(contentFault.Empty() ? o.sceneIndex : hh::kContentFaultScene);
    return std::nullopt;
}

// The frame loop until the run is done; returns the game frames played.
long long RunFrames(const hh::LaunchOptions& o) {
    if (!o.screenshot.empty())
        if (hh::Renderer* r = hh::Renderer::Instance())
            r->RequestScreenshotAtFrame(o.screenshot, static_cast<std::uint64_t>(o.frames));
    hh::FrameLoop loop;
    loop.headless = o.app.headless;
    loop.frames = o.frames;
    loop.frameLimit = [] { return hh::Settings::frameLimit().value; };
    const long long played = loop.Run();
    if (!o.app.headless)
        hh::Log::Info(std::to_string(played) + " game frames, " + std::to_string(hh::Engine::Get().DrawCount()) +
                      " draws, " + std::to_string(loop.Clock().Dropped()) + " game frames dropped after stalls");
    if (const std::string race = hh::RaceStateLine(); !race.empty()) hh::Log::Info(race);
    return played;
}

// After the frame loop: what the run wrote is finished, and the exit code says whether all of it
// was saved.
int FinishRun(const hh::LaunchOptions& o, long long played) {
    const int stopSignal = hh::Application::StopSignal();
    if (stopSignal)
        hh::Log::Info("Stopped by signal " + std::to_string(stopSignal) + " after " + std::to_string(played) + " frames");
    bool shotFailed = stopSignal == 0 && !o.screenshot.empty() &&
                      (!hh::Renderer::Instance() || !hh::Renderer::Instance()->LastScreenshotSaved());
    const bool videoFailed = FinishVideo(o, 0) != 0;
    const bool audioFailed = !o.audioOut.empty() && !hh::Audio::StopCapture();
    const bool replayFailed = EndReplays(o, 0) != 0;
    const int online = hh::OnlineWindowedExit(0);
    hh::MatchSession::Get().StopPlaying();
    StopAll();
    const bool prefsSaved = hh::Prefs::FlushAtExit();
    if (stopSignal) return 128 + stopSignal;
    if (shotFailed) {
        std::fprintf(stderr, "screenshot was not saved: %s\n", o.screenshot.c_str());
        return 1;
    }
    // The video's failure was said when it happened.
    if (videoFailed) return 1;
    if (audioFailed) {
        std::fprintf(stderr, "the recording of the mix was not saved: %s\n", o.audioOut.c_str());
        return 1;
    }
    if (replayFailed) return 1;
    if (online != 0) return online;
    return !prefsSaved && o.app.headless ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::string_view(argv[1]) == "records" || std::string_view(argv[1]) == "ghost" ||
                      std::string_view(argv[1]) == "character-shots"))
        return RunSupportCommand(argc, argv);
    hh::LaunchOptions o;
    if (std::optional<int> rc = hh::ParseCommandLine(argc, argv, o)) return *rc;
    if (o.touch) hh::Settings::mobileOverride = true;
    if (!o.dataDir.empty()) hh::Files::SetPersistentDataPath(o.dataDir);
    hh::ScriptedInput script;
    if (std::optional<int> rc = LoadScript(o, script)) return *rc;
    hh::Application::CatchStopSignals();
    hh::LocalText contentFault;
    if (std::optional<int> rc = StartUp(o, argv[0], ScriptPoints(script), contentFault)) return *rc;
    // Script frames count game frames from the run's first, whatever the engine ran before it.
    std::uint64_t scriptFrame = 0;
    InstallInputHook(script, scriptFrame);
    hh::Application::SetFocusListener(PauseOnFocusLoss);
    if (o.printScene)
        hh::Engine::Get().AddSceneLoadedListener([](int index) {
            std::printf("scene %d\n", index);
            std::fflush(stdout);
        });
    hh::RegisterGameScenes();
    if (std::optional<int> rc = RunHeadlessModes(o)) return *rc;
    if (std::optional<int> rc = LoadFirstScene(o, contentFault)) return *rc;
    return FinishRun(o, RunFrames(o));
}
