#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Task.h"

namespace hh {

class Camera;

// A developer tool on a staged scene: dresses one staged character as every character of the
// roster in turn, one per frame, and saves a screenshot of each. Nothing else refers to it.
class PlayerStage : public Component {
public:
    enum class Photo { RELEASE = 0, REVIEW = 1 };

    // Player IDs to photograph instead of the whole roster.
    std::vector<int> overidePlayers;
    // The background is a random blend of the two.
    std::array<Color, 2> skyColors{Color{0.55f, 0.8f, 0.97f, 1}, Color{0.98f, 0.78f, 0.55f, 1}};
    Handle<GameObject> player;
    Photo photoType = Photo::RELEASE;
    // Where the picture folders go; "" for the working directory.
    std::string outputDir;

    // The file a character's picture is saved to.
    std::string ShotPath(const std::string& characterName) const;

    void Start() override;

private:
    Task TakePhotos();
};

}  // namespace hh
