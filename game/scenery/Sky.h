#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Task.h"

namespace hh {

class Paralax;
struct Sprite;

// Fills a background sky with drifting decorations (clouds, birds, aircraft) drawn from
// weighted categories, on parallax holders of its own, one set per human player.
class Sky : public Component {
public:
    struct Category {
        std::string catName;
        int paralaxLayer = 0;
        int weight = 1;
        std::vector<std::shared_ptr<Sprite>> sprites;
        // Random r in [x, y]: height within the spawn range, and how far forward in its layer.
        Vector2 yPos{0, 3};
        bool faceVelocity = false;
        Vector2 ySpeed{0, 0};
        float xSpeed = 1;
        bool oneDirection = false;
        bool tint = true;
    };

    int preWarmMin = 4;
    int preWarmMax = 8;
    float generateMin = 10;
    float generateMax = 20;
    Vector2 ySpawnRange{0, 6};
    std::vector<float> paralaxLayers;
    std::vector<Category> skyCategories;
    Color tintColor = Color::White();
    int amountOfViewers = 1;
    float startX = 20;
    int totalWeights = 0;
    float totalVelocityWeights = 0;
    bool windDirection = false;
    int layerID = 0;

    // A category's share of edge draws, and of the pre-fill (weight over speed). Categories
    // that cannot make an object (no sprites, no weight) get none; one that does not move gets
    // none of the pre-fill, since it would never drift out of view.
    static int UsableWeight(const Category& c);
    static float VelocityWeight(const Category& c);

    // Null (with the error line) when no category can be drawn.
    const Category* GetCategory();
    const Category* GetCategoryVelocityWeighted();
    void GenerateObj();
    void GenerateObj(const Category& c, float x);
    int HolderCount() const;

    void Start() override;

private:
    void CreateLayers();
    void CreateHolder(int id, float paralax);
    void Prewarm();
    Task Generate();
};

// One drifting decoration: moves at its velocity and goes once it is far from its camera.
class SkyObject : public Component {
public:
    Vector2 velocity{};
    float destoryDistance = 40;
    Handle<Paralax> skyParalax;

    void SetBounds(float dist) { destoryDistance = dist; }
    void DestroySkyObj();

    void Start() override;
    void Update() override;
};

}  // namespace hh
