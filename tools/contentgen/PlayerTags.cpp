// The tag beside a computer player's name in the match interface. It is drawn white on ink, so
// the game tints it with the player's own colour and the ink stays dark on any of them.
#include "tools/contentgen/Generators.h"

namespace hh::gen {
namespace {

const Color White = Hex("#ffffff");
const Color Ink = Hex("#2a1f33");

// A little chip, the computer's face: a square body with three pins a side and two lit eyes.
Shape Chip(V2 c, float half) {
    Shape body = RoundRect(c, half, half, half * 0.28f);
    Shape pins;
    for (int i = -1; i <= 1; ++i) {
        const float along = i * half * 0.55f;
        for (float side : {-1.f, 1.f}) {
            pins = Union(pins, RoundRect(c + V2{side * half * 1.22f, along}, half * 0.24f, half * 0.12f, half * 0.06f));
            pins = Union(pins, RoundRect(c + V2{along, side * half * 1.22f}, half * 0.12f, half * 0.24f, half * 0.06f));
        }
    }
    return Union(body, pins);
}

// The "CPU" tag: a pill with the chip and the letters, 112 by 44 so it sits on a line of text.
// Without the letters, the game writes them itself in the language in use.
Canvas CpuTag(bool letters) {
    Canvas k(112, 44);
    const V2 c{56, 22};
    k.Fill(RoundRect(c + V2{0, -2}, 52, 18, 18), Hex("#00000038"), 2);
    k.Fill(RoundRect(c, 53, 20, 20), Ink);
    k.Fill(RoundRect(c, 49, 16, 16), White);
    const V2 chip{25, 22};
    k.Fill(Chip(chip, 8.5f), Ink);
    for (float x : {-3.6f, 3.6f}) k.Fill(Circle(chip + V2{x, 1.5f}, 2.1f), White);
    k.Fill(RoundRect(chip + V2{0, -3.6f}, 4, 1.1f, 1), White);
    if (letters) k.Fill(Text("CPU", {45, 11}, 22, 5.2f, 0.78f), Ink);
    return k;
}

}  // namespace

void DrawPlayerTags(Atlas& a) {
    a.Add("tag_cpu", CpuTag(true));
    a.Add("tag_cpu_blank", CpuTag(false));
}

}  // namespace hh::gen
