#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Translation.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "game/player/Player.h"

namespace hh {

class Animator;
struct Sprite;
struct Template;

// A platform that shuttles between a lower and an upper stop, waiting at each; it brightens as
// it arrives and darkens before it leaves. Child 0 shows during the last unit of each ascent,
// child 1 during the last unit of each descent.
class Elevator : public Component {
public:
    // 0: lower stop, 1: upper stop.
    std::vector<Handle<GameObject>> positions;
    bool goingUp = false;
    float speed = 4;
    float waitAmount = 3;
    float startDarkness = 0.5f;
    float waitTime = 0;
    // The grey of the tint.
    float v = 0.5f;

    void Start() override;
    void Update() override;

private:
    void Tint();
    // dir 1 up, -1 down.
    void Move(float dir);
    void Stop();
};

// An editing aid for elevator shafts: spaces the children evenly from the first.
class constuctElev : public Component {
public:
    Vector2 offset{0, 1};
    Vector2 startPos{};

    void SetElevator();
};

// Gives way to the first thing that bumps into it: shows the open sprite and stops colliding.
class Door : public Component {
public:
    std::shared_ptr<Sprite> doorOpen;
    bool opened = false;

    void Open();

    void OnCollisionEnter2D(const Collision2D& collision) override;
};

// A one-shot effect: the first character to enter its trigger area, alive or not, sets off the
// particle template here. The area goes with the first living one (or with Hit).
class ParticleTrigger : public BodyTrigger {
public:
    std::shared_ptr<Template> particle;

    // Sets off the effect, unless a body already did, and removes the area.
    void Hit();
    void BodyEntered(bool alive) override;

private:
    void Burst();
    bool burst = false;
};

// RotateSteady: spins its object at rotateSpeed degrees a second.
class RotateSteady : public Component {
public:
    float rotateSpeed = 1;

    void Update() override;
    Component* CopyTo(GameObject& target) const override;
};

// Starts its animator's current animation at a random point (and speed), so copies of one
// decoration do not move in step.
class AnimationOffset : public Component {
public:
    Vector2 speedRange{0, 0};
    Handle<Animator> anim;

    void Start() override;
};

// A departure board that shows four invented flights, the same four for the whole run.
class FlightGenerator : public Component {
public:
    struct FlightData {
        std::uint8_t airlineCompany = 0;
        std::uint8_t airlineWord = 0;
        std::string flightNumber;
        std::uint8_t flightStatus = 0;

        // Draws a new flight.
        static FlightData Make();
        std::string GetAirlineName() const;
        const std::string& GetFlightNumber() const { return flightNumber; }
        std::string GetFlightStatus() const;
        // The same on the board, in the language in use (the company's name stays as it is).
        LocalText AirlineText() const;
        LocalText StatusText() const;
    };

    static constexpr float spacing = 37.5f;
    static constexpr int numFlights = 4;
    static const std::array<const char*, 10> airlineNames;
    static const std::array<const char*, 3> airlineWords;
    static const std::array<const char*, 5> flightStatuses;

    // One board row: children 0, 1, 2 show airline, number and status.
    std::shared_ptr<Template> flightObj;

    // Made once per match, when a board first needs them (they come from the shared generator,
    // so a match draws them itself, whatever ran before it in the process).
    static const std::vector<FlightData>& Flights();
    // A new match begins: the next board draws the flights anew.
    static void NewMatch();
    // One symbol of a flight number from a draw in [48, 84): digits, then the letters A to Z.
    static char FlightSymbol(int draw);

    void Start() override;
};

}  // namespace hh
