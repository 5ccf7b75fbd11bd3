#include "game/match/InstantReplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "game/core/MatchEvents.h"
#include "game/core/MatchSeats.h"
#include "game/core/ScriptObj.h"
#include "game/core/Settings.h"
#include "game/match/Gamemanager.h"
#include "game/player/CameraMovement.h"
#include "game/player/Player.h"
#include "game/presentation/UiBuild.h"
#include "game/scenery/Paralax.h"
#include "platform/app/Application.h"
#include "platform/app/FrameLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Translation.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hh {
namespace instant_replay {

namespace {

// Four seconds of game frames are kept, and played at half speed: eight seconds at most, short
// enough that nobody reaches for the skip every round.
constexpr int kKeptFrames = 4 * 60;
constexpr double kSpeed = 0.5;
// The canvas of its caption; everything the game draws below it waits meanwhile (the round's
// result comes after the replay, not under it).
constexpr int kCanvasOrder = 95;
// Half the view's height while it follows the winner: closer than the match's camera.
constexpr float kViewSize = 4.8f;
// A move longer than this between two kept frames is a jump (a respawn), never swept across.
constexpr float kJump = 2.5f;

struct Pose {
    Handle<GameObject> object;
    std::uint64_t id = 0;
    Vector2 position;
    float angle = 0;
};

// One game frame as drawn: every drawn object, parents before children, and where each player
// stood.
struct Frame {
    std::vector<Pose> poses;
    std::vector<Vector2> players;
    std::vector<bool> playerKnown;
};

bool ForcedHeadless() {
    const char* v = std::getenv("HH_INSTANT_REPLAY");
    return v && std::string(v) == "1";
}

Gamemanager* CurrentGm() {
    GameObject* holder = ScriptObj::Instance.Get();
    return holder ? holder->GetComponent<Gamemanager>() : nullptr;
}

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.GetParent(); p; p = p->GetParent()) ++d;
    return d;
}

// Whether this match shows its won rounds again. Not a replay being watched or a trial; not an
// online match either: the machine showing it would run no game frames meanwhile and hold every
// other machine's match up for as long.
bool Wanted() {
    if (Application::IsHeadless() ? !ForcedHeadless() : !Settings::instantReplay().value) return false;
    return !MatchEvents::Supplied() && !Settings::IsTimeTrial() && !MatchSeats::Online();
}

class Recorder;
Recorder* gRecorder = nullptr;

// Keeps the poses (an engine system: it sees each game frame's drawn poses as the renderer does)
// and plays them back.
class Recorder final : public EngineSystem {
public:
    Recorder() : ring_(kKeptFrames) {}
    ~Recorder() override {
        if (gRecorder == this) gRecorder = nullptr;
    }
    const char* Name() const override { return "InstantReplay"; }

    // A window keeps the poses it draws with; a headless run, which draws nothing between frames,
    // keeps the frame's own.
    void CaptureFramePoses() override { Capture(); }
    void AfterLateUpdate() override {
        if (!Engine::Get().DrawInterpolation()) Capture();
    }
    void BeforeSceneUnload() override {
        Stop();
        count_ = 0;
    }

    bool Start(int winner) {
        if (playing_ || count_ < 2 || FrameLoop::HasTickRunner()) return false;
        winner_ = winner;
        first_ = count_ >= kKeptFrames ? next_ : 0;
        frames_ = std::min(count_, kKeptFrames);
        tick_ = 0;
        haveView_ = false;
        playing_ = true;
        BuildCaption();
        Canvas::SetDrawFloor(kCanvasOrder);
        if (Renderer* r = Renderer::Instance()) r->SetViewHook([this] { BeginView(); }, [this] { EndView(); });
        FrameLoop::SetTickRunner([] {
            if (gRecorder) gRecorder->Tick();
        });
        Log::Info("Instant replay: Player " + std::to_string(winner + 1) + ", the last " +
                  std::to_string(frames_ * 10 / 60 / 10.0).substr(0, 3) + " s");
        return true;
    }

    bool Playing() const { return playing_; }

private:
    bool Keeping() const {
        if (playing_) return false;
        if (!Wanted()) return false;
        Gamemanager* gm = CurrentGm();
        return gm && !gm->IsRoundOver();
    }

    void Capture() {
        if (!Keeping()) return;
        const std::uint64_t frame = Time::FrameCount();
        if (frame == lastFrame_) return;
        lastFrame_ = frame;
        Frame& f = ring_[static_cast<std::size_t>(next_)];
        f.poses.clear();
        seen_.clear();
        auto keep = [&](GameObject& o) {
            const std::uint64_t id = o.Id().Pack();
            if (!seen_.insert(id).second) return;
            const Transform& t = o.GetTransform();
            const Vector3 p = t.GetPosition();
            depth_.push_back(Depth(t));
            f.poses.push_back({Handle<GameObject>(&o), id, {p.x, p.y}, t.GetAngle()});
        };
        depth_.clear();
        for (RenderComponent* r : RenderComponent::Active()) keep(*r->GetGameObject());
        // Parents first: each child is then placed over its parent's kept pose.
        order_.resize(f.poses.size());
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
        std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) { return depth_[a] < depth_[b]; });
        sorted_.clear();
        for (std::size_t i : order_) sorted_.push_back(f.poses[i]);
        f.poses.swap(sorted_);
        f.players.assign(4, {});
        f.playerKnown.assign(4, false);
        if (Gamemanager* gm = CurrentGm())
            for (int i = 0; i < 4; ++i)
                if (hh::Player* p = gm->GetPlayer(i)) {
                    const Vector3 at = p->GetTransform().GetPosition();
                    f.players[static_cast<std::size_t>(i)] = {at.x, at.y};
                    f.playerKnown[static_cast<std::size_t>(i)] = true;
                }
        next_ = (next_ + 1) % kKeptFrames;
        count_ = std::min(count_ + 1, kKeptFrames + 1);
    }

    const Frame& At(int k) const { return ring_[static_cast<std::size_t>((first_ + k) % kKeptFrames)]; }

    void Tick() {
        Engine::Get().RunInputHook();
        const bool skipped = tick_ > 0 && (Input::AnyKeyDown() || Input::GetMouseButtonDown(0) || AnyTouchBegan());
        ++tick_;
        if (skipped) Log::Info("Instant replay: skipped");
        else if (Position() >= frames_ - 1) Log::Info("Instant replay: played");
        else return;
        Stop();
    }

    static bool AnyTouchBegan() {
        for (int i = 0; i < Input::TouchCount(); ++i)
            if (Input::GetTouch(i).phase == TouchPhase::Began) return true;
        return false;
    }

    double Position() const { return static_cast<double>(tick_) * kSpeed; }

    void Stop() {
        if (!playing_) return;
        playing_ = false;
        Canvas::SetDrawFloor(std::numeric_limits<int>::min());
        if (Renderer* r = Renderer::Instance()) r->SetViewHook({}, {});
        FrameLoop::SetTickRunner({});
        if (Engine::IsRunning())
            if (GameObject* c = canvas_.Get()) Engine::Get().DestroyImmediate(c);
        canvas_ = nullptr;
    }

    void BuildCaption() {
        if (Application::IsHeadless()) return;
        GameObject* canvas = MakeCanvas("InstantReplay", kCanvasOrder);
        Transform& c = canvas->GetTransform();
        // Bars above and below, as a broadcast's replay has them.
        AddImage(Element("Top", &c, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 64}}), nullptr, Color(0, 0, 0, 0.85f));
        AddImage(Element("Bottom", &c, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 64}}), nullptr, Color(0, 0, 0, 0.85f));
        // TRANSLATORS: the caption while a won round's last seconds play again in slow motion.
        Text* title = ShadowedText(Element("Title", &c, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -8}, {700, 48}}),
                                   Tr("Instant replay"), 34, TextAnchor::MiddleCenter, UiStyle::kGold);
        ShrinkToFit(title, 34);
        Text* skip = ShadowedText(Element("Skip", &c, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 14}, {900, 36}}),
                                  Tr("Press any button to skip"), 22, TextAnchor::MiddleCenter,
                                  Color(0.85f, 0.88f, 0.95f, 1));
        ShrinkToFit(skip, 22);
        canvas->SetActive(true);
        canvas_ = canvas;
    }

    // ---- drawing the kept frames ----

    // Moves `o` for this draw alone, keeping its own pose to put back.
    void PoseFor(GameObject& o, Vector2 p, float angle) {
        Transform& t = o.GetTransform();
        held_.push_back({Handle<GameObject>(&o), t.GetLocalPosition(), t.RawLocalAngle()});
        t.SetDrawPose(p, angle);
    }

    void BeginView() {
        held_.clear();
        const double pos = std::min(Position(), static_cast<double>(frames_ - 1));
        const int k = static_cast<int>(pos);
        const float alpha = static_cast<float>(pos - k);
        const Frame& a = At(k);
        const Frame& b = At(std::min(k + 1, frames_ - 1));
        next_index_.clear();
        for (std::size_t i = 0; i < b.poses.size(); ++i) next_index_.emplace(b.poses[i].id, i);
        for (const Pose& p : a.poses) {
            GameObject* o = p.object.Get();
            if (!o) continue;
            Vector2 at = p.position;
            float angle = p.angle;
            if (auto it = next_index_.find(p.id); it != next_index_.end()) {
                const Pose& q = b.poses[it->second];
                if ((q.position - p.position).SqrMagnitude() <= kJump * kJump) {
                    at = p.position + (q.position - p.position) * alpha;
                    angle = Mathf::NormalizeAngle(Mathf::LerpAngle(p.angle, q.angle, alpha));
                }
            }
            PoseFor(*o, at, angle);
        }
        FollowWinner(a, b, alpha);
    }

    // The first game camera on the winner, full screen; the second steps aside.
    void FollowWinner(const Frame& a, const Frame& b, float alpha) {
        Gamemanager* gm = CurrentGm();
        Camera* cam = gm ? gm->cameras[0].Get() : nullptr;
        const std::size_t w = static_cast<std::size_t>(winner_);
        if (!cam || w >= a.players.size() || !a.playerKnown[w]) return;
        Vector2 goal = a.players[w];
        if (b.playerKnown[w] && (b.players[w] - goal).SqrMagnitude() <= kJump * kJump)
            goal = goal + (b.players[w] - goal) * alpha;
        goal.y += 1.0f;
        // Eased on the tick's clock, from the winner's first kept place on.
        if (!haveView_ || lastViewTick_ != tick_) {
            viewPos_ = haveView_ ? viewPos_ + (goal - viewPos_) * 0.12f : goal;
            haveView_ = true;
            lastViewTick_ = tick_;
        }
        auto* mover = cam->GetComponent<CameraMovement>();
        Vector2 view = viewPos_;
        if (mover) view.y = std::max(view.y, mover->lowestViewY + kViewSize);
        heldSize_ = cam->orthographicSize;
        heldRect_ = cam->rect;
        heldCamera_ = cam;
        PoseFor(*cam->GetGameObject(), view, 0);
        cam->orthographicSize = kViewSize;
        cam->rect = {0, 0, 1, 1};
        if (Camera* other = gm->cameras[1].Get(); other && other != cam) {
            heldOther_ = other;
            heldOtherRect_ = other->rect;
            other->rect = {0, 0, 0, 0};
        }
        // The backdrops follow the drawn camera as they follow the game's.
        if (mover)
            Paralax::ForEachFollower([&](Paralax& layer) {
                if (layer.cam.Get() != mover) return;
                const Vector2 at = Paralax::LayerPosition(layer.startPos, layer.targetCamPos, layer.amount, layer.repeatX,
                                                          view, mover->mapMoveDist);
                PoseFor(*layer.GetGameObject(), at, layer.GetTransform().GetAngle());
            });
    }

    void EndView() {
        if (Camera* cam = heldCamera_.Get()) {
            cam->orthographicSize = heldSize_;
            cam->rect = heldRect_;
        }
        heldCamera_ = nullptr;
        if (Camera* other = heldOther_.Get()) other->rect = heldOtherRect_;
        heldOther_ = nullptr;
        // Children first, and a pose held twice goes back to the first one kept.
        for (auto it = held_.rbegin(); it != held_.rend(); ++it)
            if (GameObject* o = it->object.Get()) o->GetTransform().RestoreLocalPose(it->local, it->angle);
        held_.clear();
    }

    struct Held {
        Handle<GameObject> object;
        Vector3 local;
        float angle = 0;
    };

    std::vector<Frame> ring_;
    int next_ = 0, count_ = 0;
    std::uint64_t lastFrame_ = ~std::uint64_t{0};
    std::unordered_set<std::uint64_t> seen_;
    std::vector<int> depth_;
    std::vector<std::size_t> order_;
    std::vector<Pose> sorted_;

    bool playing_ = false;
    int winner_ = 0, first_ = 0, frames_ = 0;
    long long tick_ = 0;
    std::unordered_map<std::uint64_t, std::size_t> next_index_;
    std::vector<Held> held_;
    Handle<GameObject> canvas_;
    Handle<Camera> heldCamera_, heldOther_;
    float heldSize_ = 5;
    Rect heldRect_{0, 0, 1, 1}, heldOtherRect_{0, 0, 1, 1};
    bool haveView_ = false;
    long long lastViewTick_ = -1;
    Vector2 viewPos_;
};

}  // namespace

void Install() {
    if (gRecorder) return;
    auto r = std::make_unique<Recorder>();
    gRecorder = r.get();
    Engine::Get().AddSystem(std::move(r));
}

bool Play(int winner) {
    if (!gRecorder || winner < 0) return false;
    if (!Wanted()) return false;
    return gRecorder->Start(winner);
}

bool Playing() { return gRecorder && gRecorder->Playing(); }

}  // namespace instant_replay
}  // namespace hh
