#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/CharacterShots.h"
#include "app/CommandLine.h"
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
#include "game/session/MatchSession.h"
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
    const bool saved = hh::MatchSession::Get().EndRecording(o.runRounds && rc == 0);
    if (!o.recordTo.empty() && !saved) {
        std::fprintf(stderr, "the replay was not saved: %s\n", o.recordTo.c_str());
        return rc == 0 ? 1 : rc;
    }
    return rc;
}

int RunSupportCommand(int argc, char** argv) {
    std::string_view cmd = argv[1];
    if (cmd == "records") {
        std::string dir;
        for (int i = 2; i < argc; ++i) {
            std::string_view a = argv[i];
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
    const bool picture = argc == 5 && std::string_view(argv[3]) == "--png" && argv[4][0] != '\0';
    if (argc != 3 && !picture) {
        std::fprintf(stderr, "usage: hopheist ghost FILE [--png OUT.png]\n");
        return 2;
    }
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

int main(int argc, char** argv) {
    if (argc >= 2 && (std::string_view(argv[1]) == "records" || std::string_view(argv[1]) == "ghost" ||
                      std::string_view(argv[1]) == "character-shots"))
        return RunSupportCommand(argc, argv);
    hh::LaunchOptions o;
    if (std::optional<int> rc = hh::ParseCommandLine(argc, argv, o)) return *rc;
    if (o.touch) hh::Settings::mobileOverride = true;
    if (!o.dataDir.empty()) hh::Files::SetPersistentDataPath(o.dataDir);
    // A bad script stops the run before anything plays.
    hh::ScriptedInput script;
    if (!o.inputScript.empty()) {
        std::string error;
        if (!script.Load(o.inputScript, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    hh::Application::CatchStopSignals();
    // Nobody points into a headless run, unless its script does: then the interface is hit
    // tested as in a window, so a mouse or touch script plays the same both ways.
    const bool scriptPoints = std::any_of(script.Pending().begin(), script.Pending().end(), [](const hh::ScriptedInput::Event& e) {
        return e.kind == hh::ScriptedInput::Kind::Touch || e.kind == hh::ScriptedInput::Kind::MouseButton ||
               e.kind == hh::ScriptedInput::Kind::MouseMove;
    });
    // The window mode chosen in the settings, unless this run asked for fullscreen itself.
    if (!o.app.headless && !o.app.fullscreen && hh::Settings::fullscreen().value) o.app.fullscreen = true;
    if (!hh::Application::Start(o.app)) return 1;
    const std::string contentDir = hh::FindContentDirectory(argv[0], HH_CONTENT_DIR, HH_CONTENT_FROM_BIN);
    o.app.recordsMix = !o.audioOut.empty() || !o.videoOut.empty();
    hh::StartEngine(o.app, o.config, contentDir);
    if (scriptPoints) hh::EventSystem::SetPointerInput(true);
    // The recording starts before the first frame, so it holds the whole run.
    if (!o.audioOut.empty() && !hh::Audio::StartCapture(o.audioOut)) {
        std::fprintf(stderr, "cannot record the mix to %s\n", o.audioOut.c_str());
        hh::StopEngine();
        hh::Application::Stop();
        return 1;
    }
    hh::RegisterGameComponents();
    const hh::LocalText contentFault = hh::CheckGameContent(contentDir);
    if (!contentFault.Empty() && o.app.headless) {
        std::fprintf(stderr, "%s\n", contentFault.English().c_str());
        hh::StopEngine();
        hh::Application::Stop();
        return 1;
    }
    hh::StartLanguage(contentDir);
    if (!contentFault.Empty()) hh::RegisterContentFaultScene(contentFault);
    // The video starts before the first frame, as the recording of the mix does.
    if (!StartVideo(o)) {
        if (!o.audioOut.empty()) hh::Audio::StopCapture();
        hh::StopEngine();
        hh::Application::Stop();
        return 1;
    }
    SetUpReplays(o, contentDir);
    hh::Engine& engine = hh::Engine::Get();
    // Script frames count game frames from the run's first, whatever the engine ran before it.
    std::uint64_t scriptFrame = 0;
    engine.SetInputHook([&script, &scriptFrame] {
        hh::Input::BeginFrame();
        int w = 0, h = 0;
        hh::Application::WindowSize(w, h);
        // After what the window pumped in since the last game frame, so the two merge.
        script.Enqueue(scriptFrame++, {static_cast<float>(w), static_cast<float>(h)}, hh::Application::Events());
        hh::Application::DeliverEvents();
        hh::CheckScreenshotKey();
    });
    hh::Application::SetFocusListener(PauseOnFocusLoss);
    if (o.printScene)
        engine.AddSceneLoadedListener([](int index) {
            std::printf("scene %d\n", index);
            std::fflush(stdout);
        });
    hh::RegisterGameScenes();
    if (!o.replayFile.empty() && o.app.headless) {
        const int rc = hh::RunReplayHeadless(o.replayFile);
        hh::StopEngine();
        hh::Application::Stop();
        return rc;
    }
    if (o.runRounds) {
        o.rounds.seed = o.config.seed;
        int rc = hh::RunHeadlessRounds(o.rounds);
        rc = FinishVideo(o, EndReplays(o, rc));
        if (!o.audioOut.empty() && !hh::Audio::StopCapture() && rc == 0) rc = 1;
        hh::StopEngine();
        hh::Application::Stop();
        return AfterSavingPreferences(rc, true);
    }
    if (!o.timeTrialMap.empty() && o.app.headless) {
        hh::HeadlessTrialOptions trial;
        trial.seed = o.config.seed;
        trial.map = o.timeTrialMap;
        trial.viewGhost = o.viewGhost;
        trial.timeLimit = o.rounds.roundLimit;
        trial.frames = o.frames;
        int rc = hh::RunHeadlessTrial(trial);
        rc = FinishVideo(o, EndReplays(o, rc));
        hh::StopEngine();
        hh::Application::Stop();
        return AfterSavingPreferences(rc, true);
    }
    // With broken content the fault screen comes first; there is no map to race.
    if (!o.timeTrialMap.empty() && contentFault.Empty()) {
        hh::EnsurePersistentObjects();
        std::shared_ptr<hh::MapData> map = hh::FindTimeTrialMap(o.timeTrialMap);
        if (!map) {
            hh::VideoCapture::Abandon();
            hh::StopEngine();
            hh::Application::Stop();
            return 2;
        }
        hh::ChooseTimeTrial(map, o.viewGhost, o.computer);
        o.sceneIndex = 1;
    }
    engine.RegisterScene(hh::kShowcaseScene, "Showcase", [] { hh::BuildShowcaseScene(); });
    if (!o.replayFile.empty() && contentFault.Empty()) {
        // A replay from the command line quits when it has played out or is left.
        if (const int rc = hh::StartWindowedReplay(o.replayFile, [] { hh::Application::Quit(); }); rc != 0) {
            hh::StopEngine();
            hh::Application::Stop();
            return rc;
        }
    } else {
        engine.LoadSceneNow(contentFault.Empty() ? o.sceneIndex : hh::kContentFaultScene);
    }
    if (!o.screenshot.empty())
        if (hh::Renderer* r = hh::Renderer::Instance())
            r->RequestScreenshotAtFrame(o.screenshot, static_cast<std::uint64_t>(o.frames));
    hh::FrameLoop loop;
    loop.headless = o.app.headless;
    loop.frames = o.frames;
    loop.frameLimit = [] { return hh::Settings::frameLimit().value; };
    const long long played = loop.Run();
    if (!o.app.headless)
        hh::Log::Info(std::to_string(played) + " game frames, " + std::to_string(engine.DrawCount()) + " draws, " +
                      std::to_string(loop.Clock().Dropped()) + " game frames dropped after stalls");
    if (const std::string race = hh::RaceStateLine(); !race.empty()) hh::Log::Info(race);
    const int stopSignal = hh::Application::StopSignal();
    if (stopSignal)
        hh::Log::Info("Stopped by signal " + std::to_string(stopSignal) + " after " + std::to_string(played) + " frames");
    bool shotFailed = stopSignal == 0 && !o.screenshot.empty() &&
                      (!hh::Renderer::Instance() || !hh::Renderer::Instance()->LastScreenshotSaved());
    const bool videoFailed = FinishVideo(o, 0) != 0;
    const bool audioFailed = !o.audioOut.empty() && !hh::Audio::StopCapture();
    const bool replayFailed = EndReplays(o, 0) != 0;
    hh::MatchSession::Get().StopPlaying();
    hh::StopEngine();
    hh::Application::Stop();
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
    return !prefsSaved && o.app.headless ? 1 : 0;
}
