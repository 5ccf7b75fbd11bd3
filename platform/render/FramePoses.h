#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hh {

// The world as the display sees it between two game frames. Each game frame that is to be shown
// keeps the world pose of everything cameras draw (every object with a renderer, and the cameras
// themselves) as the frame is drawn; a draw then puts each one between its poses at the last two
// game frames, and puts it back afterwards. Only drawing ever sees those poses: the game reads
// its own, and steps exactly as it would without any of this.
class FramePoses {
public:
    // A move this long within one game frame is a jump (a respawn, a round's start view, a
    // teleport), drawn where it ends rather than swept across the screen.
    static constexpr float kJumpDistance = 2.5f;

    // At the end of game frame `frame`, with the frame's drawn poses in place. Objects kept by the
    // previous capture move from where it saw them, if that was the frame just before.
    void Capture(std::uint64_t frame);
    // Puts everything kept at alpha of the way from the last frame but one to the last (0..1).
    void Apply(float alpha);
    // The poses as they were before Apply, exactly.
    void Restore();
    void Clear();

    std::size_t Kept() const { return kept_.size(); }
    std::size_t Moved() const { return posed_.size(); }

private:
    struct Entry {
        Handle<GameObject> object;
        int depth = 0;
        Vector2 from, to;
        float fromAngle = 0, toAngle = 0;
        bool moving = false;
    };
    struct Posed {
        Handle<GameObject> object;
        Vector3 heldLocal;
        float heldAngle = 0;
    };
    void Keep(GameObject& object, const std::unordered_map<std::uint64_t, std::size_t>& before,
              const std::vector<Entry>& previous, bool consecutive);

    std::vector<Entry> kept_;
    std::unordered_map<std::uint64_t, std::size_t> index_;
    std::uint64_t frame_ = 0;
    std::vector<Posed> posed_;
};

}  // namespace hh
