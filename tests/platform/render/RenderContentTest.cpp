/*
 * Builds render components from JSON templates and checks that their fields carry what the text
 * says, or a logged default where a value is bad. The template tests go through one helper that
 * loads the text, instantiates the template and keeps the log lines, so a test can check the
 * object and the messages from the same run. The last test takes another way in: it writes and
 * reads a sprite renderer's fields through animation bindings found by name.
 */
#include "platform/anim/AnimationBindings.h"
#include "platform/content/ContentLoader.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "tests/platform/render/RenderFixture.h"

namespace hh::test {
namespace {

class RenderContent : public RenderTest {
protected:
    // The base comes first because SolidSprite makes its texture through the renderer installed
    // there. Crate has to be registered before a template that names it is instantiated.
    void SetUp() override {
        RenderTest::SetUp();
        RegisterRenderComponents();
        Resources::Register<Sprite>("Sprites/Crate", SolidSprite("Crate"));
    }
    // Loaded content goes first, while the engine and resources that the base takes down are still
    // up.
    void TearDown() override {
        ContentLoader::Clear();
        RenderTest::TearDown();
    }
    // The text must define the path Test/Thing; otherwise the result is null, which the tests
    // assert against. One capture spans both loading and instantiating, so a message from either
    // step ends up in lines, replacing those of an earlier call.
    GameObject* Build(const char* text) {
        Log::BeginCapture();
        ContentLoader::LoadText(text, "test.json");
        auto t = Resources::Load<Template>("Test/Thing");
        GameObject* go = t ? Instantiate(*t) : nullptr;
        lines = Log::EndCapture();
        return go;
    }
    bool Logged(const char* fragment) const {
        for (const auto& l : lines)
            if (l.text.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::vector<Log::Line> lines;
};

TEST_F(RenderContent, FieldsAreReadFromTemplates) {
    GameObject* go = Build(R"({"templates": [{"path": "Test/Thing",
      "components": [{"type": "SpriteRenderer", "sprite": "Crate", "color": "#ff000080", "flipX": true,
                      "sortingLayer": "Player", "sortingOrder": 2}],
      "children": [
        {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 6.5, "rect": [0.5, 0, 0.5, 1],
                                         "cullingMask": [0, 10], "depth": 1, "backgroundColor": "#102030"}]},
        {"name": "Fx", "components": [{"type": "ParticleSystem", "startSpeed": [4, 2], "startLifetime": 0.5,
            "bursts": [{"time": 0, "min": 2, "max": 5}], "simulationSpace": "World", "playOnAwake": false,
            "colorOverLifetime": [[1, "#ff000000"], [0, "#ffffffff"]], "sizeOverLifetime": [[0, 1], [1, 0]],
            "randomSeed": 5, "blend": "Additive"}]},
        {"name": "Rope", "components": [{"type": "LineRenderer", "positions": [[0, 0], [1, 2, 3]], "startWidth": 0.2}]}
      ]}]})");
    ASSERT_NE(go, nullptr);
    // The message is streamed only when the check fails, and then there is a front line to read.
    EXPECT_TRUE(lines.empty()) << lines.front().text;
    auto* sr = go->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(sr && sr->sprite);
    EXPECT_EQ(sr->sprite->name, "Crate");
    // The last two hex digits of #ff000080 are the alpha: 0x80 is 128, so about 0.502.
    EXPECT_NEAR(sr->color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_TRUE(sr->flipX);
    EXPECT_EQ(sr->GetSortingLayerName(), "Player");
    EXPECT_EQ(sr->sortingOrder, 2);

    auto* cam = go->GetTransform().Find("Cam")->GetGameObject()->GetComponent<Camera>();
    EXPECT_EQ(cam->orthographicSize, 6.5f);
    EXPECT_EQ(cam->rect, (Rect{0.5f, 0, 0.5f, 1}));
    // The JSON lists layer numbers, not a ready mask: 0 and 10 become bits 0 and 10, which is
    // 1025.
    EXPECT_EQ(cam->cullingMask, (1u << 0) | (1u << 10));
    EXPECT_EQ(cam->depth, 1.0f);

    auto* ps = go->GetTransform().Find("Fx")->GetGameObject()->GetComponent<ParticleSystem>();
    // The range is written as [4, 2] and must come back ordered.
    EXPECT_EQ(ps->startSpeed.min, 2.0f);
    EXPECT_EQ(ps->startSpeed.max, 4.0f);
    ASSERT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->bursts[0].minCount, 2);
    EXPECT_EQ(ps->bursts[0].maxCount, 5);
    EXPECT_EQ(ps->simulationSpace, ParticleSimulationSpace::World);
    // Giving a randomSeed is enough to switch the automatic seed off.
    EXPECT_FALSE(ps->useAutoRandomSeed);
    EXPECT_EQ(ps->blendMode, BlendMode::Additive);
    // The JSON gives the key at time 1 before the one at 0. Halfway between opaque white and
    // transparent red, green, blue and alpha are each 0.5 while red stays 1.
    EXPECT_EQ(ps->colorOverLifetime.Evaluate(0.5f), (Color{1, 0.5f, 0.5f, 0.5f})) << "keys sorted by time";
    // Falling from 1 to 0 over the lifetime, the size is 1 - 0.25 at a quarter.
    EXPECT_EQ(ps->sizeOverLifetime.Evaluate(0.25f), 0.75f);
    EXPECT_FALSE(ps->IsPlaying());

    auto* line = go->GetTransform().Find("Rope")->GetGameObject()->GetComponent<LineRenderer>();
    // The first point has two numbers and the second three; both forms are accepted.
    ASSERT_EQ(line->GetPositionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), (Vector3{1, 2, 3}));
    EXPECT_EQ(line->startWidth, 0.2f);
}

TEST_F(RenderContent, BadValuesAreReportedAndDefaulted) {
    GameObject* go = Build(R"({"templates": [{"path": "Test/Thing", "components": [
        {"type": "SpriteRenderer", "sortingLayer": "Nope", "sprite": "NotThere"},
        {"type": "ParticleSystem", "startSpeed": "fast", "simulationSpace": "Sideways", "maxParticles": -4},
        {"type": "Camera", "orthographicSize": 0, "rect": [0, 0, 1]}]}]})");
    // Bad fields must not cost the whole object: it is still built with its components.
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(Logged("Nope"));
    EXPECT_TRUE(Logged("Sprite not found: NotThere"));
    EXPECT_TRUE(Logged("startSpeed"));
    EXPECT_TRUE(Logged("Sideways"));
    EXPECT_TRUE(Logged("maxParticles"));
    EXPECT_TRUE(Logged("orthographicSize"));
    EXPECT_TRUE(Logged("rect"));
    auto* sr = go->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sr->sortingLayerID, SortingLayer::Default);
    // An unknown sprite name yields a placeholder, not null, so the renderer still has something
    // to draw.
    EXPECT_TRUE(sr->sprite->placeholder);
    auto* ps = go->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->startSpeed.min, 5.0f);
    // A negative count is raised to 0, whereas the text given for startSpeed falls back to 5.
    EXPECT_EQ(ps->maxParticles, 0);
    EXPECT_EQ(go->GetComponent<Camera>()->orthographicSize, 5.0f);
    // Three numbers do not make a rect, so the camera keeps the full view.
    EXPECT_EQ(go->GetComponent<Camera>()->rect, (Rect{0, 0, 1, 1}));
}

TEST_F(RenderContent, AnimationDrivesSpriteColourAndFrame) {
    Resources::Register<Sprite>("Sprites/Flash1", SolidSprite("Flash1"));
    auto* r = MakeSprite("Muzzle", Sprite::Find("Crate"), {0, 0, 0});
    const auto* color = AnimationBindings::Find("SpriteRenderer.color");
    const auto* frame = AnimationBindings::Find("SpriteRenderer.sprite");
    ASSERT_TRUE(color && frame);
    color->setColor(*r->GetGameObject(), Color::Red());
    EXPECT_EQ(r->color, Color::Red());
    EXPECT_EQ(color->getColor(*r->GetGameObject()), Color::Red());
    // The binding takes the short name and finds the sprite registered as Sprites/Flash1.
    frame->setString(*r->GetGameObject(), "Flash1");
    EXPECT_EQ(r->sprite->name, "Flash1");
    // An object without the component must be tolerated: setting does nothing harmful, and getting
    // returns an empty optional instead of a made-up colour.
    GameObject* plain = GameObject::Create("NoRenderer");
    color->setColor(*plain, Color::Red());
    EXPECT_FALSE(color->getColor(*plain).has_value());
}

}  // namespace
}  // namespace hh::test
