// Frame time of a two-player split-screen scene: 1000 moving sprites from one atlas over a
// background, 200 particles and 20 interface texts, at 1280x720 in a window.
// With --busy 1 the frame is a fight at its busiest: the whole match HUD for two players
// (top bar, scoreboard, progress bar, kill log, item rows, name tags, half labels and both
// damage overlays), gun tracers, an explosion's burst in each view and its smoke.
// Usage: render_bench [--frames N] [--warmup N] [--sprites N] [--particles N] [--texts N]
//                     [--busy 0|1] [--driver software|auto|opengl] [--shot FILE.png]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"

namespace {

using namespace hh;
using Clock = std::chrono::steady_clock;

// The window, both camera views and the background picture share this size. AddViews writes each
// half as the literals 640 and 720, so a new size must be changed there and in kViewW and kViewH
// too.
constexpr int kWidth = 1280, kHeight = 720;
// Side of an atlas cell in pixels. Eight cells a side make a 256x256 texture, and at 100 pixels
// per unit a sprite is 0.32 units wide.
constexpr int kCell = 32;
// World units across one camera's half of the screen, at 100 pixels per unit.
constexpr float kViewW = 6.4f, kViewH = 7.2f;
// Where the two players' cameras look: far apart, as in a race where they have split up.
constexpr float kCameraX[2] = {0.0f, 100.0f};

// Defaults for a run without arguments. An empty shot means no screenshot is requested.
struct Options {
    int frames = 600, warmup = 120, sprites = 1000, particles = 200, texts = 20;
    bool busy = false;
    std::string driver = "software", shot;
};

// Reads the arguments in name and value pairs, so a last option without a value is ignored:
// "--frames" alone gives argc 2, the loop never runs and 600 stays. Text that is not a number
// becomes 0 through atoi and is then clamped, so "--frames abc" measures one frame.
Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        int n = std::atoi(v.c_str());
        if (k == "--frames") o.frames = std::max(n, 1);
        else if (k == "--warmup") o.warmup = std::max(n, 0);
        else if (k == "--sprites") o.sprites = std::max(n, 0);
        else if (k == "--particles") o.particles = std::max(n, 0);
        else if (k == "--texts") o.texts = std::max(n, 0);
        else if (k == "--busy") o.busy = n != 0;
        else if (k == "--driver") o.driver = v;
        else if (k == "--shot") o.shot = v;
        else {
            // A mistyped option ends the run with code 2 before the window is opened, rather than
            // giving a figure for the wrong scene.
            std::fprintf(stderr, "unknown option %s\n", k.c_str());
            std::exit(2);
        }
    }
    return o;
}

// 8x8 cells of soft-edged squares and discs in varied colours, like a packed sprite sheet.
std::vector<std::uint8_t> MakeAtlas() {
    // Four bytes a pixel in the order red, green, blue, alpha; 256 x 256 x 4 is 262144 bytes.
    const int size = kCell * 8;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size * 4));
    for (int cy = 0; cy < 8; ++cy)
        for (int cx = 0; cx < 8; ++cx) {
            // Shapes alternate like a chessboard: cell (0,0) is a square, cell (1,0) a disc.
            const bool disc = ((cx + cy) & 1) != 0;
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x) {
                    // Offsets from the cell's middle in cell widths. The half pixel samples pixel
                    // centres, so they run evenly from -0.484 to 0.484.
                    float dx = (x + 0.5f) / kCell - 0.5f, dy = (y + 0.5f) / kCell - 0.5f;
                    // Straight-line distance gives a disc; the larger of the two axis distances
                    // gives a square. Both use the same edge test below.
                    float d = disc ? std::sqrt(dx * dx + dy * dy) : std::max(std::fabs(dx), std::fabs(dy));
                    // Alpha is 0 from a distance of 0.48 outwards and reaches 1 at 0.4175, because
                    // 0.0625 * 32 * 0.5 is 1. The soft edge is therefore two pixels wide, and a
                    // clear rim keeps neighbouring cells apart.
                    float a = std::clamp((0.48f - d) * kCell * 0.5f, 0.0f, 1.0f);
                    // Full brightness in the middle, falling to 0.6 at a distance of 0.5. In a
                    // cell's corners it drops to about 0.46 but stays positive.
                    float shade = 0.6f + 0.4f * (1.0f - 2.0f * d);
                    // The atlas is stored row by row across its whole width, so the cell's origin
                    // is added to the pixel's place within the cell before scaling by four bytes.
                    std::uint8_t* p = &px[static_cast<std::size_t>(((cy * kCell + y) * size + cx * kCell + x) * 4)];
                    p[0] = static_cast<std::uint8_t>((60 + 25 * cx) * shade);
                    p[1] = static_cast<std::uint8_t>((60 + 25 * cy) * shade);
                    p[2] = static_cast<std::uint8_t>((255 - 20 * (cx + cy)) * shade);
                    p[3] = static_cast<std::uint8_t>(a * 255);
                }
        }
    return px;
}

// An opaque vertical gradient with 64-pixel checks. 640 is ten checks, an even number, so the left
// and right halves come out identical and both views get the same picture.
std::vector<std::uint8_t> MakeBackground() {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kWidth * kHeight * 4));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &px[static_cast<std::size_t>((y * kWidth + x) * 4)];
            // Integer arithmetic that stays within a byte: the bottom row, y = 719, gives 40 + 119
            // = 159 here and 140 + 99 = 239 for blue.
            p[0] = static_cast<std::uint8_t>(40 + y * 120 / kHeight);
            p[1] = static_cast<std::uint8_t>(80 + (x / 64 + y / 64) % 2 * 20);
            p[2] = static_cast<std::uint8_t>(140 + y * 100 / kHeight);
            p[3] = 255;
        }
    return px;
}

// Bounces every sprite inside its camera's view, so the whole scene changes every frame.
class Mover : public Component {
public:
    // The transform is borrowed from the sprite's object, which must outlive the Mover. The bounds
    // lo and hi apply to the sprite's centre, and velocity is in units per frame, not per second.
    struct Item {
        Transform* transform;
        Vector2 position, velocity, lo, hi;
    };
    std::vector<Item> items;

    void Update() override {
        for (Item& i : items) {
            // No elapsed time enters the step, so a slow machine draws the same sequence of
            // positions as a fast one.
            i.position += i.velocity;
            // The position is not clamped: it passes the bound by less than one step and the next
            // frame takes it back. With hi.x at 3.04, a sprite at 3.03 moving 0.02 reaches 3.05,
            // turns, and returns to 3.03. This relies on sprites starting within their bounds.
            if (i.position.x < i.lo.x || i.position.x > i.hi.x) i.velocity.x = -i.velocity.x;
            if (i.position.y < i.lo.y || i.position.y > i.hi.y) i.velocity.y = -i.velocity.y;
            i.transform->SetLocalPosition({i.position.x, i.position.y, 0});
        }
    }
};

// Declared early because BuildScene calls it, while its definition needs the interface helpers and
// BusyDriver further down.
void BuildBusyExtras(Renderer& renderer, const std::vector<std::shared_ptr<Sprite>>& cells);

// The 64 cells of one atlas texture, as the game's sprites share theirs.
std::vector<std::shared_ptr<Sprite>> MakeCells(RenderDevice& device) {
    auto atlasPx = MakeAtlas();
    auto atlas = device.CreateTexture(kCell * 8, kCell * 8, atlasPx.data(), "BenchAtlas");
    std::vector<std::shared_ptr<Sprite>> cells;
    // Cells are numbered row by row: cell 20 is column 4 of row 2, so its rectangle starts at
    // pixel (128, 64). The busy HUD picks its icons by these numbers.
    for (int i = 0; i < 64; ++i)
        cells.push_back(Sprite::Create(atlas, {static_cast<float>(i % 8 * kCell), static_cast<float>(i / 8 * kCell),
                                               static_cast<float>(kCell), static_cast<float>(kCell)},
                                       {0.5f, 0.5f}, 100));
    return cells;
}

// Split screen: two cameras side by side, each over its half of one background picture.
void AddViews(RenderDevice& device) {
    auto bgPx = MakeBackground();
    auto bg = device.CreateTexture(kWidth, kHeight, bgPx.data(), "BenchBackground");
    for (int v = 0; v < 2; ++v) {
        GameObject* go = GameObject::Create(v == 0 ? "Camera1" : "Camera2");
        go->GetTransform().SetPosition({kCameraX[v], 0, -10});
        auto* cam = go->AddComponent<Camera>();
        // Half the view's height, 3.6 units. With 720 pixels over 7.2 units, one texture pixel
        // covers one screen pixel.
        cam->orthographicSize = kViewH / 2;
        // In fractions of the window: view 0 takes x from 0 to 0.5, view 1 from 0.5 to 1.
        cam->rect = {v * 0.5f, 0, 0.5f, 1};
        cam->backgroundColor = Color::FromBytes(20, 20, 30);

        GameObject* back = GameObject::Create("Background");
        back->GetTransform().SetPosition({kCameraX[v], 0, 5});
        auto* r = back->AddComponent<SpriteRenderer>();
        // View v shows its own half of the texture. 640 by 720 pixels at 100 per unit is 6.4 by
        // 7.2 units, which fills the camera's view exactly.
        r->sprite = Sprite::Create(bg, {v * 640.0f, 0, 640, 720}, {0.5f, 0.5f}, 100);
        r->sortingLayerID = SortingLayer::Background;
    }
}

// Sprites spread over both views from a fixed seed, bouncing about.
void AddMovingSprites(const std::vector<std::shared_ptr<Sprite>>& cells, int count) {
    GameObject* moverObj = GameObject::Create("Mover");
    auto* mover = moverObj->AddComponent<Mover>();
    unsigned seed = 42;
    auto rnd = [&](float lo, float hi) {
        // Unsigned overflow wraps by definition, so the sequence is the same on every platform
        // with a 32-bit unsigned.
        seed = seed * 1103515245u + 12345u;
        // Uses bits 8 to 23 of the seed, since the lowest bits of such a generator repeat in short
        // cycles. Both lo and hi can be returned.
        return lo + (hi - lo) * static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
    };
    // Half a sprite's width in units, 0.16. Shrinking the bounds by it keeps the whole sprite in
    // view, not just its centre.
    const float half = kCell / 200.0f;
    for (int i = 0; i < count; ++i) {
        // The first half of the sprites goes to view 0 and the rest to view 1: of 1000, number 499
        // gives 998 / 1000 = 0 and number 500 gives 1.
        const int v = i * 2 / std::max(count, 1);
        const Vector2 lo{kCameraX[v] - kViewW / 2 + half, -kViewH / 2 + half};
        const Vector2 hi{kCameraX[v] + kViewW / 2 - half, kViewH / 2 - half};
        GameObject* go = GameObject::Create("Sprite");
        auto* r = go->AddComponent<SpriteRenderer>();
        // The upper limit stays below 64 so that truncation gives an index from 0 to 63; a limit
        // of 64 could run past the last cell.
        r->sprite = cells[static_cast<std::size_t>(rnd(0, 63.99f))];
        // Values in braces are evaluated from left to right, so x is drawn before y. Adding or
        // reordering rnd calls changes the scene that the fixed seed produces.
        Vector2 p{rnd(lo.x, hi.x), rnd(lo.y, hi.y)};
        go->GetTransform().SetPosition({p.x, p.y, 0});
        // The Mover keeps its own copy of the position and overwrites the transform from it, so
        // the two must start equal.
        mover->items.push_back({&go->GetTransform(), p, {rnd(-0.03f, 0.03f), rnd(-0.03f, 0.03f)}, lo, hi});
    }
}

// Two emitters, one in each view, fed to a steady particles/2 each.
void AddSparks(int particles) {
    // Integer halves: 201 particles give 100 to each view, and 1 gives 0, in which case no emitter
    // is made.
    const int perSystem = particles / 2;
    for (int v = 0; v < 2 && perSystem > 0; ++v) {
        GameObject* go = GameObject::Create("Sparks");
        // The object stays inactive until its system is fully set up, so that activation sees the
        // final settings rather than the defaults.
        go->SetActive(false);
        go->GetTransform().SetPosition({kCameraX[v], -1, 0});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->maxParticles = perSystem;
        // Slightly more than the cap can hold: for 200 particles, each system asks for 120 a
        // second with a life of one second, and maxParticles holds it at 100.
        ps->rateOverTime = static_cast<float>(perSystem) * 1.2f;
        ps->startLifetime = 1.0f;
        ps->startSpeed = {1, 3};
        ps->startSize = {0.08f, 0.2f};
        ps->spread = 360;
        ps->gravityModifier = 0.3f;
        ps->simulationSpace = ParticleSimulationSpace::World;
        ps->colorOverLifetime = ColorGradient(Color::White(), Color::FromBytes(255, 140, 30, 0));
        ps->sortingLayerID = SortingLayer::Foreground;
        go->SetActive(true);
    }
}

// Rows of rich text on one canvas.
void AddTexts(int count) {
    GameObject* root = GameObject::Create("HUD");
    root->AddComponent<Canvas>();
    for (int i = 0; i < count; ++i) {
        GameObject* t = GameObject::Create("Label", &root->GetTransform());
        auto* rt = t->AddComponent<RectTransform>();
        // Two columns filled row by row: label 5 is in the right column, on row 2, at y = 300 - 60
        // = 240.
        rt->anchoredPosition = {(i % 2 ? 320.0f : -320.0f), 300.0f - 30.0f * static_cast<float>(i / 2)};
        rt->sizeDelta = {560, 28};
        auto* text = t->AddComponent<Text>();
        // The colour tag gives the label two colours within one string. These labels are not
        // rewritten during the run, unlike the kill log of the busy scene.
        text->text = "Player " + std::to_string(i % 4 + 1) + "   kills " + std::to_string(i * 3 % 17) +
                     "   <color=#ffcc00>+" + std::to_string(10 * i) + "</color>";
        text->fontSize = 20;
    }
}

// The cells come first because the moving sprites and the busy HUD both draw from them. Busy mode
// adds to the plain scene instead of replacing it, so --sprites, --particles and --texts still
// apply.
void BuildScene(Renderer& renderer, const Options& o) {
    RenderDevice& device = renderer.Device();
    const std::vector<std::shared_ptr<Sprite>> cells = MakeCells(device);
    AddViews(device);
    AddMovingSprites(cells, o.sprites);
    AddSparks(o.particles);
    if (o.busy) BuildBusyExtras(renderer, cells);
    if (o.texts > 0) AddTexts(o.texts);
}

// A dark ring fading to clear in the middle, like the game's damage overlay.
std::vector<std::uint8_t> MakeVignette(int size) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.5f) / size - 0.5f;
            // Doubled so that 1 is the middle of an edge; the corners reach about 1.41.
            float d = std::sqrt(dx * dx + dy * dy) * 2.0f;
            std::uint8_t* p = &px[static_cast<std::size_t>((y * size + x) * 4)];
            // The colour is the same in clear pixels too, so blending between neighbouring pixels
            // brings in no other tint at the ring's inner edge.
            p[0] = 200, p[1] = 20, p[2] = 20;
            // Clear up to a distance of 0.45 and at full strength, 230, from 1.075. The middle of
            // an edge gets 0.55 * 1.6 = 0.88 of that, about 202.
            p[3] = static_cast<std::uint8_t>(std::clamp((d - 0.45f) * 1.6f, 0.0f, 1.0f) * 230);
        }
    return px;
}

// Where the two anchors coincide, size is the element's size; where they are spread, it is added
// to the span between them. So anchors from 0 to 1 with a size of 0 fill the parent, and -340
// leaves it 340 narrower.
RectTransform* Ui(GameObject* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size,
                  Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create(name, parent ? &parent->GetTransform() : nullptr);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    rt->pivot = pivot;
    return rt;
}

// Panels and strips pass a null sprite and only a colour. The image goes on the object that rt
// belongs to, so call this once for each rectangle.
Image* UiImage(RectTransform* rt, std::shared_ptr<Sprite> sprite, Color c) {
    auto* img = rt->GetGameObject()->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = c;
    img->raycastTarget = false;
    return img;
}

// The game's texts carry a drop shadow (a second copy of every glyph); tags also an outline.
Text* UiText(RectTransform* rt, const std::string& s, int size, Color c, bool outline = false) {
    auto* t = rt->GetGameObject()->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = c;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    rt->GetGameObject()->AddComponent<Shadow>()->effectDistance = {2, -2};
    if (outline) rt->GetGameObject()->AddComponent<Outline>();
    return t;
}

// Everything of the busy frame that changes: heads sliding along the bar, tags following
// characters, log lines rewritten, tracers re-aimed, overlays following the damage.
class BusyDriver : public Component {
public:
    // These lists borrow components owned by their scene objects. AddTracers, AddBlasts and
    // AddBusyHud fill them before the first frame, and their order matters: Update uses the index
    // to choose the screen half and the phase.
    std::vector<RectTransform*> heads, tags;
    std::vector<Text*> logTexts;
    std::vector<Image*> overlays, itemFills;
    std::vector<LineRenderer*> tracers;
    std::vector<ParticleSystem*> blasts;
    // Separate from the generator in AddMovingSprites, so the busy extras leave the sprites' paths
    // unchanged.
    unsigned seed = 7;
    int frame = 0;

    float Rnd(float lo, float hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (hi - lo) * static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
    }

    // Driven by the frame count alone, so a run repeats exactly. Tracers and blasts draw from the
    // same seed in turn, so changing the number of tracers also moves the blasts.
    void Update() override {
        ++frame;
        const float t = static_cast<float>(frame) / 60.0f;
        // Slides between 20 and 780 units from the track's left end. Only x is written, which
        // leaves the heads on the track's line.
        for (std::size_t i = 0; i < heads.size(); ++i)
            heads[i]->anchoredPosition.x = 400.0f + 380.0f * std::sin(t * 0.3f + static_cast<float>(i));
        // Odd tags belong to the right half and even ones to the left. A swing of 120 around 320
        // or 960 keeps them within their half. The coordinates count from the canvas's bottom
        // left, where the tags are anchored.
        for (std::size_t i = 0; i < tags.size(); ++i)
            tags[i]->anchoredPosition = {(i % 2 ? 960.0f : 320.0f) + 120.0f * std::sin(t + static_cast<float>(i)),
                                         360.0f + 40.0f * std::cos(t * 1.3f + static_cast<float>(i))};
        // Three times a second. The number moves on by one each time, so the string really
        // changes: entry 3 reads "Player 1" at frame 20 and "Player 2" at frame 40.
        if (frame % 20 == 0)
            for (std::size_t i = 0; i < logTexts.size(); ++i)
                logTexts[i]->text = "Player " + std::to_string((frame / 20 + static_cast<int>(i)) % 4 + 1);
        // The damage overlays as the game eases them: each human takes a hit every 3 s (the two
        // out of step), and the overlay eases toward the damage taken, then holds.
        for (std::size_t i = 0; i < overlays.size(); ++i) {
            // The second overlay runs 90 frames ahead: at frame 90 it counts (90 + 90) / 180 = 1
            // hit while the first still has 0.
            const int hits = (frame + static_cast<int>(i) * 90) / 180;
            // Steps through 0.35, 0.45, 0.55 and 0.65, then starts over on the fourth hit.
            const float target = 0.35f + 0.1f * static_cast<float>(hits % 4);
            float& a = overlays[i]->color.a;
            // Closes a twelfth of the remaining gap per frame through the reference into the
            // image's colour. After 60 frames about half a percent of the gap is left, well before
            // the next hit.
            a += (target - a) * (5.0f / 60.0f);
        }
        for (std::size_t i = 0; i < itemFills.size(); ++i) itemFills[i]->fillAmount = 0.5f + 0.5f * std::sin(t + static_cast<float>(i));
        for (std::size_t i = 0; i < tracers.size(); ++i) {
            // Even tracers go to the left view, odd ones to the right. An end lies at most 7 units
            // from its camera, far less than the 100 between the cameras, so no shot shows up in
            // the other view.
            const float cx = kCameraX[i % 2];
            Vector3 a{cx + Rnd(-3, 3), Rnd(-3, 3), 0};
            Vector3 b{a.x + Rnd(-4, 4), a.y + Rnd(-1.5f, 1.5f), 0};
            tracers[i]->SetPositions({a, b});
        }
        // A new blast in each view every 0.75 s, while the last one's sparks and smoke still fly.
        if (frame % 45 == 0)
            for (ParticleSystem* ps : blasts) {
                // Only the height changes; keeping x leaves the emitter in its own view.
                ps->GetTransform().SetPosition({ps->GetTransform().GetPosition().x, Rnd(-2, 1), 0});
                // Half the capacity is one blast, because AddBlasts sets maxParticles to twice the
                // part's count: Sparks has 32 and emits 16. Change the two together.
                ps->Emit(ps->maxParticles / 2);
            }
    }
};

// Tracers: a dozen shots in the air in each view.
void AddTracers(BusyDriver& d) {
    // Update splits these by odd and even index, so the total must stay even for equal views. The
    // ends are left unset here and are written by Update.
    for (int i = 0; i < 24; ++i) {
        GameObject* go = GameObject::Create("Tracer");
        auto* lr = go->AddComponent<LineRenderer>();
        lr->SetWidth(0.06f, 0.02f);
        lr->SetColors(Color::FromBytes(255, 240, 160), Color::FromBytes(255, 180, 60, 40));
        lr->sortingLayerID = SortingLayer::Foreground;
        d.tracers.push_back(lr);
    }
}

// Explosions as the game's pooled effect makes them: a few big fireballs, smoke puffs and
// fast sparks, in each view.
void AddBlasts(BusyDriver& d) {
    // Speeds and sizes are in the game's units and are scaled down below.
    struct Part {
        const char* name;
        int count;
        FloatRange lifetime, speed, size;
        float drag, gravity;
        BlendMode blend;
        Color from, to;
    };
    // One blast is 4 + 9 + 16 = 29 particles in each view. Smoke lives at most 1.3 s and blasts
    // come 0.75 s apart, so no more than two overlap.
    const Part parts[] = {
        {"Fireball", 4, {0.3f, 0.45f}, {0, 1.2f}, {2.2f, 3.2f}, 0, 0, BlendMode::Additive, Color::FromBytes(255, 220, 120),
         Color::FromBytes(255, 80, 20, 0)},
        {"Smoke", 9, {0.7f, 1.3f}, {0.6f, 2.4f}, {0.7f, 1.4f}, 0.8f, -0.05f, BlendMode::Alpha, Color::FromBytes(90, 90, 90, 200),
         Color::FromBytes(60, 60, 60, 0)},
        {"Sparks", 16, {0.25f, 0.55f}, {5, 11}, {0.15f, 0.3f}, 1.5f, 0.4f, BlendMode::Additive, Color::FromBytes(255, 240, 160),
         Color::FromBytes(255, 120, 0, 0)},
    };
    // The game's cameras show 14 world units top to bottom, this scene 7.2: effects are sized
    // to cover the screen as they do in the game.
    const float unit = kViewH / 14.0f;
    for (int v = 0; v < 2; ++v)
        for (const Part& part : parts) {
            GameObject* go = GameObject::Create(part.name);
            go->SetActive(false);
            go->GetTransform().SetPosition({kCameraX[v] + 1.0f, 0, 0});
            auto* ps = go->AddComponent<ParticleSystem>();
            // Room for two blasts at once: the last one's smoke is still up when the next goes off.
            ps->maxParticles = part.count * 2;
            // Nothing flows by itself; particles come only from the Emit call in BusyDriver.
            ps->rateOverTime = 0;
            ps->startLifetime = part.lifetime;
            ps->startSpeed = FloatRange(part.speed.min * unit, part.speed.max * unit);
            ps->startSize = FloatRange(part.size.min * unit, part.size.max * unit);
            ps->startRotation = FloatRange(0, 360);
            ps->spread = 360;
            ps->drag = part.drag;
            ps->gravityModifier = part.gravity;
            // Particles stay where they were released. In local space, the smoke still in the air
            // would jump when Update moves the emitter for the next blast.
            ps->simulationSpace = ParticleSimulationSpace::World;
            ps->blendMode = part.blend;
            ps->colorOverLifetime = ColorGradient(part.from, part.to);
            ps->sortingLayerID = SortingLayer::Foreground;
            go->SetActive(true);
            d.blasts.push_back(ps);
        }
}

// The match HUD as busy as it gets: damage overlays, scores, progress heads, a full kill log,
// item icons filling up, the halves' names and the players' tags.
void AddBusyHud(BusyDriver& d, const std::shared_ptr<Sprite>& vignette, const std::vector<std::shared_ptr<Sprite>>& cells) {
    GameObject* root = GameObject::Create("GameCanvas");
    root->AddComponent<Canvas>()->sortingOrder = 1;
    const Color panel{0.10f, 0.12f, 0.18f, 0.85f};
    const Color strip{0.05f, 0.06f, 0.10f, 0.55f};
    const Color colours[4] = {{1.0f, 0.5f, 0.5f, 1}, {0.7f, 1.0f, 0.5f, 1}, {0.5f, 0.67f, 1.0f, 1}, {0.97f, 0.77f, 0.43f, 1}};
    // Damage overlays, one per half, under everything else.
    for (int h = 0; h < 2; ++h)
        d.overlays.push_back(UiImage(Ui(root, "Overlay", {h * 0.5f, 0}, {h * 0.5f + 0.5f, 1}, {0, 0}, {0, 0}), vignette,
                                      Color(1, 1, 1, 0.5f)));
    RectTransform* bar = Ui(root, "TopBar", {0, 1}, {1, 1}, {0, 0}, {0, 74}, {0.5f, 1});
    UiImage(bar, nullptr, panel);
    for (int i = 0; i < 4; ++i) {
        // Two by two: row 3 lands at x = 130, y = -52 from the bar's top left corner.
        RectTransform* row = Ui(bar->GetGameObject(), "ScoreRow", {0, 1}, {0, 1}, {30.0f + 100.0f * (i % 2), -20.0f - 32.0f * (i / 2)}, {90, 32});
        UiImage(Ui(row->GetGameObject(), "Head", {0, 0.5f}, {0, 0.5f}, {15, 0}, {30, 30}), cells[static_cast<std::size_t>(i)], Color::White());
        UiText(Ui(row->GetGameObject(), "Wins", {0, 0.5f}, {0, 0.5f}, {60, 0}, {50, 30}), std::to_string(i), 26, colours[i]);
    }
    // On a canvas 1280 wide, the track is 940 wide, which leaves room for the heads' travel up to
    // 780.
    RectTransform* track = Ui(bar->GetGameObject(), "Track", {0, 0.5f}, {1, 0.5f}, {100, -2}, {-340, 18});
    UiImage(track, nullptr, Color(0.3f, 0.3f, 0.4f, 0.9f));
    for (int i = 0; i < 4; ++i) {
        RectTransform* head = Ui(track->GetGameObject(), "ProgressHead", {0, 0.5f}, {0, 0.5f}, {0, 0}, {38, 38});
        UiImage(head, cells[9], colours[i]);
        // A child of the marker, so moving the marker in BusyDriver carries the face along.
        UiImage(Ui(head->GetGameObject(), "Head", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {30, 30}), cells[static_cast<std::size_t>(i)], Color::White());
        d.heads.push_back(head);
    }
    for (int i = 0; i < 5; ++i) {
        RectTransform* line = Ui(root, "LogLine", {1, 1}, {1, 1}, {-166, -100.0f - 32.0f * i}, {300, 30});
        UiImage(line, nullptr, strip);
        // Who and Whom are added alternately, so the two names of a line have neighbouring indices
        // and never show the same player.
        d.logTexts.push_back(UiText(Ui(line->GetGameObject(), "Who", {0, 0.5f}, {0, 0.5f}, {70, 0}, {124, 28}), "Player 1", 21, colours[i % 4]));
        UiImage(Ui(line->GetGameObject(), "Icon", {0, 0.5f}, {0, 0.5f}, {150, 0}, {30, 26}), cells[20 + i], Color::White());
        d.logTexts.push_back(UiText(Ui(line->GetGameObject(), "Whom", {0, 0.5f}, {0, 0.5f}, {232, 0}, {124, 28}), "Player 2", 21, colours[(i + 1) % 4]));
    }
    for (int h = 0; h < 2; ++h) {
        for (int i = 0; i < 3; ++i) {
            // Counted inwards from the outer corners: 60, 130 and 200 from the left edge for the
            // first player, the same distances from the right edge for the second.
            RectTransform* icon = Ui(root, "ItemIcon", {h * 1.0f, 0}, {h * 1.0f, 0}, {(h ? -1.0f : 1.0f) * (60.0f + 70.0f * i), 60}, {60, 60});
            UiImage(icon, cells[30 + i], Color(0.3f, 0.3f, 0.3f, 0.8f));
            // The bright copy lies exactly over the dark icon, so the part not yet filled shows
            // the dark one.
            Image* fill = UiImage(Ui(icon->GetGameObject(), "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0}), cells[30 + i], Color::White());
            // fillAmount, which BusyDriver animates, only has an effect on a filled image.
            fill->type = ImageType::Filled;
            d.itemFills.push_back(fill);
        }
        UiText(Ui(root, "HalfLabel", {h * 0.5f + 0.25f, 0}, {h * 0.5f + 0.25f, 0}, {0, 34}, {300, 40}),
               "Player " + std::to_string(h + 1), 26, colours[h]);
    }
    for (int i = 0; i < 4; ++i) {
        // Anchored at the canvas's bottom left to match the positions Update writes, with the
        // pivot at the tag's foot.
        RectTransform* tag = Ui(root, "Tag", {0, 0}, {0, 0}, {0, 0}, {60, 60}, {0.5f, 0});
        UiText(Ui(tag->GetGameObject(), "Label", {0, 1}, {1, 1}, {0, -17}, {0, 34}), i % 2 ? "P2" : "P1", 28, colours[i % 2], true);
        UiImage(Ui(tag->GetGameObject(), "Arrow", {0.5f, 0}, {0.5f, 0}, {0, 14}, {24, 20}), cells[40], colours[i % 2]);
        d.tags.push_back(tag);
    }
}

void BuildBusyExtras(Renderer& renderer, const std::vector<std::shared_ptr<Sprite>>& cells) {
    RenderDevice& device = renderer.Device();
    auto vignettePx = MakeVignette(256);
    auto vignette = Sprite::Create(device.CreateTexture(256, 256, vignettePx.data(), "BenchVignette"), {0, 0, 256, 256},
                                   {0.5f, 0.5f}, 100);
    GameObject* driverObj = GameObject::Create("BusyDriver");
    // The driver comes first because the three calls below register their parts in its lists.
    auto* d = driverObj->AddComponent<BusyDriver>();
    AddTracers(*d);
    AddBlasts(*d);
    AddBusyHud(*d, vignette, cells);
}

// Sorts its own copy, so the caller's order is kept. For an even count it takes the upper of the
// middle two, index 300 of 600. No samples give 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Nearest rank, with p from 0 to 1: for 600 samples, 0.95 * 599 + 0.5 = 569.55 picks index 569. A
// p of 1 picks the last, which is how the maximum is printed.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    Log::SetQuiet(std::getenv("BENCH_VERBOSE") == nullptr);
    AppOptions app;
    app.width = kWidth;
    app.height = kHeight;
    app.title = "render bench";
    if (!Application::Start(app)) return 1;
    EngineConfig config;
    config.fixedFrameTime = 1.0f / 60.0f;  // the same simulated motion every run
    config.seed = 1;
    config.seeded = true;
    Engine::Init(config);
    Engine& engine = Engine::Get();
    // The loop below pumps no events itself, so QuitRequested depends on this hook.
    engine.SetInputHook([] {
        Input::BeginFrame();
        Application::PumpEvents();
        Application::DeliverEvents();
    });

    auto device = SdlRenderDevice::CreateForWindow(Application::Window(), {o.driver, false});
    if (!device) return 1;
    const std::string driver = device->DriverName();
    // Ownership moves to the renderer on the next line. This pointer is kept for the draw counters
    // and must not be used after the engine is shut down.
    SdlRenderDevice* sdl = device.get();
    Renderer* renderer = Renderer::Install(std::move(device));
    BuildScene(*renderer, o);

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(o.frames));
    const int total = o.warmup + o.frames;
    for (int f = 0; f < total; ++f) {
        // The capture is requested for the last measured frame, so any cost it has there can raise
        // the maximum but hardly the median. Closing the window early means no picture.
        if (f == total - 1 && !o.shot.empty()) renderer->RequestScreenshot(o.shot);
        const auto t0 = Clock::now();
        engine.Frame();
        const auto t1 = Clock::now();
        // Warm-up frames run in full but are not recorded.
        if (f >= o.warmup) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        // Checked after the sample is stored, so closing the window still prints figures for the
        // frames so far, or zeros if it happens during warm-up.
        if (Application::QuitRequested()) break;
    }
    // Counts for the last frame only, not averages. They are printed before the shutdown below.
    const Renderer::FrameStats& st = renderer->LastFrame();
    const char* fb = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    const char* batch = SDL_GetHint(SDL_HINT_RENDER_BATCHING);
    std::printf("renderer %s | video %s | framebuffer-accel hint %s | batching hint %s\n", driver.c_str(),
                SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?", fb ? fb : "(unset)",
                batch ? batch : "(unset)");
    std::printf("cameras %d | renderers drawn %d culled %d | device draw calls %d triangles %d | ui batches %d\n",
                st.cameras, st.drawn, st.culled, sdl->drawCalls, sdl->triangles, LastUiDrawStats().batches);
    std::printf("frame ms median %.3f p5 %.3f p95 %.3f max %.3f\n", Median(ms), Percentile(ms, 0.05),
                Percentile(ms, 0.95), Percentile(ms, 1.0));
    // The label differs by scene, so plain and busy results are not mistaken for each other.
    std::printf("%s: %.3f\n", o.busy ? "render-busy-frame-ms" : "render-frame-ms", Median(ms));
    // The window goes last, after the engine and the interface's device resources that were built
    // on it.
    Engine::Shutdown();
    ReleaseUiDeviceResources();
    Application::Stop();
    return 0;
}
