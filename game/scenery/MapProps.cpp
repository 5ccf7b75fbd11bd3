/*
 * Runs the moving and reacting scenery of the maps: platforms, doors, one-shot effects, spinning
 * and animated decorations, and a departure board. Elevator is a small state machine stepped once
 * per frame, where waitTime above zero means standing and goingUp picks the stop to head for. Door
 * and ParticleTrigger act once and remember it in a flag. The flight boards share one list for the
 * whole match: the first to start fills it from the random generator, later ones read it, and
 * NewMatch empties it.
 */
#include "game/scenery/MapProps.h"

#include <iterator>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"

namespace hh {

// ---- Elevator ----

void Elevator::Start() {
    v = startDarkness;
    // Update indexes both stops without checking the size, so an elevator lacking one is switched
    // off here.
    if (positions.size() < 2 || !positions[0] || !positions[1]) {
        Log::Error("Elevator '" + GetName() + "' needs a lower and an upper stop; it stays where it is");
        SetEnabled(false);
        return;
    }
    Tint();
}

void Elevator::Tint() {
    SpriteRenderer* sr = GetComponent<SpriteRenderer>();
    if (!sr) sr = GetGameObject()->GetComponentInChildren<SpriteRenderer>();
    if (sr) sr->color = Color{v, v, v, 1};
}

void Elevator::Move(float dir) {
    const Vector2 up = GetTransform().Up();
    // With a kinematic body the physics step moves it, so riders are carried instead of being
    // pushed out of a platform that jumps into them.
    auto* body = GetComponent<Rigidbody2D>();
    if (body && body->IsKinematic()) {
        body->SetVelocity(up * (speed * dir));
        return;
    }
    const float dy = speed * Time::DeltaTime() * dir;
    GetTransform().Translate({up.x * dy, up.y * dy, 0});
}

void Elevator::Stop() {
    // The velocity set by Move would carry the body on through the wait; the Translate path needs
    // no stopping.
    if (auto* body = GetComponent<Rigidbody2D>(); body && body->IsKinematic()) body->SetVelocity({0, 0});
}

void Elevator::Update() {
    const float dt = Time::DeltaTime();
    if (waitTime > 0) {
        waitTime -= dt;
        const float e = waitAmount - waitTime;
        // startDarkness is both the base grey and the length of each fade in seconds. At 0.5 with
        // a wait of 3, v climbs from 0.5 to 0.75 in the first half second, holds, and falls back
        // to 0.5 in the last.
        if (e < startDarkness) v = startDarkness + 0.5f * e;
        // This assignment wins when the wait is too short for both fades. The clamp makes the
        // final frame, where waitTime may fall below zero, end on startDarkness.
        if (waitTime < startDarkness) v = startDarkness + 0.5f * std::max(waitTime, 0.0f);
        Tint();
        return;
    }
    GameObject* lower = positions[0].Get();
    GameObject* upper = positions[1].Get();
    if (!lower || !upper) return;
    const float y = GetTransform().GetPosition().y;
    Transform& t = GetTransform();
    auto marker = [&](int i) -> GameObject* { return t.ChildCount() > i ? t.GetChild(i)->GetGameObject() : nullptr; };
    // By default goingUp is false and there is no wait, so a platform placed at its lower stop
    // turns round on its first update and waits there before it ascends.
    if (goingUp) {
        const float top = upper->GetTransform().GetPosition().y;
        // Arrival is judged by height alone and the position is not snapped, so the platform may
        // come to rest slightly past the stop.
        if (y < top) {
            Move(1);
            if (top - y <= 1)
                if (GameObject* m = marker(0); m && !m->ActiveSelf()) m->SetActive(true);
        } else {
            Stop();
            goingUp = false;
            waitTime = waitAmount;
            if (GameObject* m = marker(0)) m->SetActive(false);
        }
    } else {
        const float bottom = lower->GetTransform().GetPosition().y;
        if (y > bottom) {
            Move(-1);
            if (y - bottom <= 1)
                if (GameObject* m = marker(1); m && !m->ActiveSelf()) m->SetActive(true);
        } else {
            Stop();
            goingUp = true;
            waitTime = waitAmount;
            if (GameObject* m = marker(1)) m->SetActive(false);
        }
    }
}

// ---- constuctElev ----

void constuctElev::SetElevator() {
    Transform& t = GetTransform();
    if (t.ChildCount() == 0) return;
    const Vector3 first = t.GetChild(0)->GetLocalPosition();
    startPos = {first.x, first.y};
    // Child 0 gets its own x and y back, so repeated calls give the same layout; z becomes 0 for
    // all. With the first at (2, 3) and an offset of (0, 1), child 2 goes to (2, 5).
    for (int i = 0; i < t.ChildCount(); ++i) {
        const Vector2 p = startPos + offset * static_cast<float>(i);
        t.GetChild(i)->SetLocalPosition({p.x, p.y, 0});
    }
}

// ---- Door ----

void Door::OnCollisionEnter2D(const Collision2D&) { Open(); }

void Door::Open() {
    if (opened) return;
    if (doorOpen)
        if (auto* sr = GetComponent<SpriteRenderer>()) sr->sprite = doorOpen;
    // Switches off the colliders on this object itself; the search does not go down to its
    // children.
    for (Collider2D* c : GetGameObject()->GetComponents<Collider2D>()) c->SetEnabled(false);
    opened = true;
}

// ---- ParticleTrigger ----

void ParticleTrigger::Hit() {
    if (GetGameObject()->IsDestroying()) return;
    // Burst reads this object's transform, so it comes before the removal; the effect is created
    // without a parent and so does not go with the area.
    Burst();
    Destroy(GetGameObject());
}

void ParticleTrigger::BodyEntered(bool alive) {
    if (alive) {
        Hit();
        return;
    }
    // The burst is scenery; the area is part of the physics world, where removing a fixture
    // earlier than before reorders later contacts and changes how a race plays out. So a limp
    // body only sets off the effect, and the area stays until a living character passes, as it
    // always has.
    if (!GetGameObject()->IsDestroying()) Burst();
}

void ParticleTrigger::Burst() {
    if (burst) return;
    burst = true;
    if (particle && *particle) {
        const Transform& t = GetTransform();
        Instantiate(*particle, t.GetPosition(), t.GetAngle());
    }
}

// ---- RotateSteady ----

void RotateSteady::Update() { GetTransform().Rotate(rotateSpeed * Time::DeltaTime()); }

Component* RotateSteady::CopyTo(GameObject& target) const { return target.AddComponent<RotateSteady>(*this); }

// ---- AnimationOffset ----

void AnimationOffset::Start() {
    if (!anim) anim = GetComponent<Animator>();
    Animator* a = anim.Get();
    if (!a) return;
    const auto clips = a->GetCurrentClips(0);
    if (!clips.empty() && clips[0]) {
        // The start lies between 0 and the number of clips playing on layer 0, so with one clip
        // between 0 and 1.
        const float at = Random::Range(0.0f, static_cast<float>(clips.size()));
        a->Play(a->GetCurrentStateInfo(0).name, 0, at);
    }
    if (speedRange.SqrMagnitude() > 0) a->speed = Random::Range(speedRange.x, speedRange.y);
}

// ---- FlightGenerator ----

const std::array<const char*, 10> FlightGenerator::airlineNames = {
    "BERTIE", "MAGPIE", "DUTCH", "ROSIE", "TANK", "PEPPER", "ZIGGY", "MARLOWE", "OTTO", "SKIPPER"};
// Keep the order of kAirlineWordKeys, because airlineWord indexes both; %N marks where the company
// goes.
const std::array<const char*, 3> FlightGenerator::airlineWords = {"AIR %N", "%N AIRWAYS", "%N AIRLINES"};
// Keep the order of kStatusKeys, because flightStatus indexes both.
const std::array<const char*, 5> FlightGenerator::flightStatuses = {
    "<color=green>ON TIME</color>", "BOARDING", "<color=red>DELAYED</color>", "<color=red>CLOSED</color>",
    "<color=purple>RUN!!</color>"};

namespace {
// TRANSLATORS: the departure board's lines, in capitals like the board's art; {0} is an
// invented company's name ("MAGPIE").
constexpr const char* kAirlineWordKeys[] = {TrNoopC("departure board", "AIR {0}"), TrNoopC("departure board", "{0} AIRWAYS"),
                                            TrNoopC("departure board", "{0} AIRLINES")};
// TRANSLATORS: a flight's state on the departure board; keep the colour markup.
constexpr const char* kStatusKeys[] = {
    TrNoopC("departure board", "<color=green>ON TIME</color>"), TrNoopC("departure board", "BOARDING"),
    TrNoopC("departure board", "<color=red>DELAYED</color>"), TrNoopC("departure board", "<color=red>CLOSED</color>"),
    TrNoopC("departure board", "<color=purple>RUN!!</color>")};
}  // namespace

LocalText FlightGenerator::FlightData::AirlineText() const {
    // The remainder keeps each index in range even if a field was set by something other than
    // Make.
    return TrC("departure board", kAirlineWordKeys[airlineWord % std::size(kAirlineWordKeys)],
               airlineNames[airlineCompany % airlineNames.size()]);
}

LocalText FlightGenerator::FlightData::StatusText() const {
    return TrC("departure board", kStatusKeys[flightStatus % std::size(kStatusKeys)]);
}

// A draw of 57 stays '9', 58 becomes 65, which is 'A', and 83 becomes 90, which is 'Z': 36 symbols
// in all.
char FlightGenerator::FlightSymbol(int draw) {
    // 48..57 are the digits; from 58 on, skip the seven signs between '9' and 'A'.
    return static_cast<char>(draw >= 58 ? draw + 7 : draw);
}

// Takes six draws in a fixed order: company, wording, three symbols, status. Another order gives
// other flights from the same random sequence, and another number of draws also shifts what later
// users of the generator get.
FlightGenerator::FlightData FlightGenerator::FlightData::Make() {
    FlightData d;
    d.airlineCompany = static_cast<std::uint8_t>(Random::Range(0, static_cast<int>(airlineNames.size())));
    d.airlineWord = static_cast<std::uint8_t>(Random::Range(0, static_cast<int>(airlineWords.size())));
    for (int i = 0; i < 3; ++i) d.flightNumber += FlightSymbol(Random::Range(48, 84));
    d.flightStatus = static_cast<std::uint8_t>(Random::Range(0, static_cast<int>(flightStatuses.size())));
    return d;
}

std::string FlightGenerator::FlightData::GetAirlineName() const {
    std::string pattern = airlineWords[airlineWord % airlineWords.size()];
    const std::size_t at = pattern.find("%N");
    if (at != std::string::npos) pattern.replace(at, 2, airlineNames[airlineCompany % airlineNames.size()]);
    return pattern;
}

std::string FlightGenerator::FlightData::GetFlightStatus() const {
    return flightStatuses[flightStatus % flightStatuses.size()];
}

namespace {
// Empty means not drawn yet for this match; the list outlives the boards, so one built later shows
// the same flights.
std::vector<FlightGenerator::FlightData> flightsOfMatch;
}  // namespace

const std::vector<FlightGenerator::FlightData>& FlightGenerator::Flights() {
    if (flightsOfMatch.empty())
        for (int i = 0; i < numFlights; ++i) flightsOfMatch.push_back(FlightData::Make());
    return flightsOfMatch;
}

void FlightGenerator::NewMatch() { flightsOfMatch.clear(); }

void FlightGenerator::Start() {
    // Fetched before the template check, so the random draws are made even if this board stays
    // blank.
    const auto& flights = Flights();
    if (!flightObj || !*flightObj) {
        Log::Error("FlightGenerator '" + GetName() + "' has no row template; the board stays blank");
        return;
    }
    for (int r = 0; r < numFlights; ++r) {
        GameObject* row = Instantiate(*flightObj, &GetTransform());
        if (!row) continue;
        row->name = "Flight" + std::to_string(r);
        // Rows hang 37.5 apart: 0, -37.5, -75 and -112.5. The place follows from r, so a row that
        // could not be made leaves a gap.
        const Vector2 at{0, -spacing * static_cast<float>(r)};
        if (auto* rt = row->GetComponent<RectTransform>()) rt->anchoredPosition = at;
        else row->GetTransform().SetLocalPosition({at.x, at.y, 0});
        const FlightData& f = flights[static_cast<std::size_t>(r)];
        const LocalText texts[3] = {f.AirlineText(), f.GetFlightNumber(), f.StatusText()};
        Transform& rowT = row->GetTransform();
        // A board in the interface has Text rows, one on the map WorldText rows.
        for (int i = 0; i < 3 && i < rowT.ChildCount(); ++i) {
            GameObject* cell = rowT.GetChild(i)->GetGameObject();
            if (auto* text = cell->GetComponent<Text>()) text->SetText(texts[i]);
            if (auto* text = cell->GetComponent<WorldText>()) text->SetText(texts[i]);
        }
    }
}

}  // namespace hh
