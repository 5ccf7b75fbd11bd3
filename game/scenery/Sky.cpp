/*
 * Stocks a drifting background. Sky::Start adds up the category weights, creates a set of parallax
 * holders per viewer, scatters the opening objects across the width, then starts an endless
 * coroutine that adds one at an edge after each random wait. GenerateObj makes each object once
 * per viewer and finds the holder by child index, so it depends on the order CreateLayers made
 * them in. A SkyObject moves itself and goes once it is far from its camera.
 */
#include "game/scenery/Sky.h"

#include <cmath>

#include "game/core/Settings.h"
#include "game/scenery/Paralax.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace hh {

// ---- Sky ----

int Sky::UsableWeight(const Category& c) { return c.sprites.empty() || c.weight <= 0 ? 0 : c.weight; }

// An object at half the speed stays in view twice as long, so a sky that has run for a while holds
// categories in proportion to weight over speed. Weight 2 gives 4 at speed 0.5 and 1 at speed 2.
float Sky::VelocityWeight(const Category& c) {
    const int w = UsableWeight(c);
    const float speed = std::fabs(c.xSpeed);
    return w > 0 && speed > 1e-4f ? static_cast<float>(w) / speed : 0.0f;
}

int Sky::HolderCount() const { return GetTransform().ChildCount(); }

void Sky::Start() {
    layerID = SortingLayer::Background;
    windDirection = Random::Value() > 0.5f;
    totalWeights = 0;
    totalVelocityWeights = 0;
    for (const Category& c : skyCategories) {
        if (c.sprites.empty()) Log::Error("Sky '" + GetName() + "': category '" + c.catName + "' has no sprites; it is never drawn");
        else if (c.weight <= 0) Log::Error("Sky '" + GetName() + "': category '" + c.catName + "' has no weight; it is never drawn");
        else if (std::fabs(c.xSpeed) <= 1e-4f)
            Log::Error("Sky '" + GetName() + "': category '" + c.catName + "' does not move (xSpeed 0); it is left out of the pre-fill");
        totalWeights += UsableWeight(c);
        totalVelocityWeights += VelocityWeight(c);
    }
    if (paralaxLayers.empty()) Log::Error("Sky '" + GetName() + "' has no parallax layers; it stays empty");
    amountOfViewers = 1;
    if (Engine::Get().ActiveSceneIndex() == 1) amountOfViewers = std::max(1, Settings::realPlayers().value);
    CreateLayers();
    Prewarm();
    StartCoroutine(Generate());
}

// Viewers are the outer loop, so a holder's child index is layer + viewer * layer count: with 3
// layers, viewer 1's layer 2 is child 5. GenerateObj uses the same formula.
void Sky::CreateLayers() {
    for (int v = 0; v < amountOfViewers; ++v)
        for (float amount : paralaxLayers) CreateHolder(v, amount);
}

// The position is set before Initialize, which records it as the layer's start. Initialize is
// called here because Prewarm soon asks GetCam for this viewer's camera. CreateLayers already
// makes a holder per viewer, hence ignoreDuplicate.
void Sky::CreateHolder(int id, float amount) {
    GameObject* holder = GameObject::Create("Holder", &GetTransform());
    holder->SetActive(false);
    auto* p = holder->AddComponent<Paralax>();
    Camera* main = Camera::Main();
    const Vector3 c = main ? main->GetTransform().GetPosition() : Vector3{};
    holder->GetTransform().SetPosition({c.x, c.y, 0});
    p->amount = amount;
    p->repeatX = 0;
    p->playerID = id;
    p->ignoreDuplicate = true;
    holder->SetActive(true);
    p->Initialize();
}

void Sky::Prewarm() {
    // The upper bound is exclusive, so 4 and 8 give 4 to 7 objects. A maximum not above the
    // minimum gives exactly the minimum, or 0 if that is negative.
    const int n = preWarmMax > preWarmMin ? Random::Range(preWarmMin, preWarmMax) : std::max(preWarmMin, 0);
    for (int i = 0; i < n; ++i) {
        const Category* c = GetCategoryVelocityWeighted();
        if (!c) return;
        GenerateObj(*c, Random::Range(-startX, startX));
    }
}

Task Sky::Generate() {
    for (;;) {
        co_await WaitForSeconds(Random::Range(generateMin, generateMax));
        GenerateObj();
    }
}

// Subtracts weights until the draw falls below zero. With weights 2 and 1, draws 0 and 1 pick the
// first category and 2 the second. A usable weight of 0 leaves the draw unchanged, so that
// category is never picked.
const Sky::Category* Sky::GetCategory() {
    if (totalWeights > 0) {
        int a = Random::Range(0, totalWeights);
        for (const Category& c : skyCategories) {
            a -= UsableWeight(c);
            if (a < 0) return &c;
        }
    }
    Log::Error("Found no sky objects");
    return nullptr;
}

const Sky::Category* Sky::GetCategoryVelocityWeighted() {
    if (totalVelocityWeights <= 0) {
        Log::Error("Found no sky objects");
        return nullptr;
    }
    float v = Random::Range(0.0f, 1.0f);
    const Category* last = nullptr;
    for (const Category& c : skyCategories) {
        const float w = VelocityWeight(c);
        if (w <= 0) continue;
        last = &c;
        v -= w / totalVelocityWeights;
        if (v < 0) return &c;
    }
    // Rounding can leave v at 0 or just above after the last share; the last category with a share
    // is then used instead of null.
    return last;
}

void Sky::GenerateObj() {
    const Category* c = GetCategory();
    if (!c) return;
    float x;
    if (c->oneDirection) x = windDirection ? -startX : startX;
    else x = Random::Value() > 0.5f ? startX : -startX;
    GenerateObj(*c, x);
}

void Sky::GenerateObj(const Category& c, float x) {
    const int layers = static_cast<int>(paralaxLayers.size());
    if (layers == 0 || c.sprites.empty()) return;
    int layer = c.paralaxLayer;
    if (layer < 0 || layer >= layers) {
        Log::Error("Sky '" + GetName() + "': category '" + c.catName + "' names parallax layer " + std::to_string(layer) +
                   " of " + std::to_string(layers) + "; it uses layer 0");
        layer = 0;
    }
    // Drawn before the viewer loop, like the sprite and vy, so viewers share one look. r is
    // clamped for height but not for depth: with ySpawnRange 0 to 6, r 0.5 gives y 3, while r 1.5
    // stops at 6 yet still lowers z by 1.5.
    const float r = Random::Range(c.yPos.x, c.yPos.y);
    const auto& sprite = c.sprites[static_cast<std::size_t>(Random::Range(0, static_cast<int>(c.sprites.size())))];
    const float vy = c.ySpeed.SqrMagnitude() < 1e-10f ? 0.0f : Random::Range(c.ySpeed.x, c.ySpeed.y);
    const float y = ySpawnRange.x + (ySpawnRange.y - ySpawnRange.x) * Mathf::Clamp01(r);
    for (int i = 0; i < amountOfViewers; ++i) {
        const int index = layer + i * layers;
        if (index >= GetTransform().ChildCount()) break;
        Transform* holder = GetTransform().GetChild(index);
        auto* par = holder->GetGameObject()->GetComponent<Paralax>();
        GameObject* camObj = par ? par->GetCam() : nullptr;
        const Vector3 cam = camObj ? camObj->GetTransform().GetPosition() : Vector3{};

        GameObject* o = GameObject::Create(c.catName, holder);
        o->SetActive(false);
        o->GetTransform().SetPosition({cam.x + x, cam.y + y, 2.0f * layer - r + 10 + cam.z});
        o->SetLayer(Paralax::startLayerIndex + i);
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->sprite = sprite;
        sr->sortingLayerID = layerID;
        sr->sortingOrder = -6;
        if (c.tint) sr->color = tintColor;
        auto* so = o->AddComponent<SkyObject>();
        // Objects enter startX away from the camera; the 2 extra units keep them from being over
        // the limit as they appear.
        so->SetBounds(startX + 2);
        bool right;
        if (c.oneDirection) right = windDirection;
        else right = o->GetTransform().GetLocalPosition().x < 0;
        if (right) {
            so->velocity = {c.xSpeed, vy};
        } else {
            so->velocity = {-c.xSpeed, vy};
            if (c.faceVelocity) sr->flipX = true;
        }
        o->SetActive(true);
    }
}

// ---- SkyObject ----

void SkyObject::Start() { skyParalax = GetComponentInParent<Paralax>(); }

void SkyObject::DestroySkyObj() { Destroy(GetGameObject()); }

// Only horizontal distance counts. With no Paralax above it or no camera, the object keeps moving
// and is not removed.
void SkyObject::Update() {
    Transform& t = GetTransform();
    Paralax* par = skyParalax.Get();
    if (GameObject* cam = par ? par->GetCam() : nullptr) {
        if (std::fabs(t.GetPosition().x - cam->GetTransform().GetPosition().x) > destoryDistance) DestroySkyObj();
    }
    const float dt = Time::DeltaTime();
    t.Translate({velocity.x * dt, velocity.y * dt, 0});
}

}  // namespace hh
