/*
 * Checks the JSON side of animation: clips and controllers built from text, their error reports,
 * folder loading into Resources, and the Animator's operations looked up by name. The tests parse
 * literals or small files, inspect the resulting objects, and in places read the log between
 * BeginCapture and EndCapture or run frames and compare an object's x position with the curve.
 * Broken pieces are expected to be logged and dropped one at a time while the rest of the asset
 * survives.
 */
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/anim/Animator.h"
#include "platform/core/Resources.h"
#include "tests/platform/anim/TestContentContext.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

// Length of one frame, used to turn a count passed to Frames into seconds of clip time.
constexpr float kFrame = 1.0f / 60.0f;

// Covers two ways for a state to get its clip: Idle names an entry of "clips", while Fire holds a
// nameless clip inline, which then takes the state's name. "default" picks the second state, so a
// loader that simply took the first would be caught.
const char* kGun = R"({
  "name": "Gun",
  "clips": [
    {"name": "GunIdle", "loop": true, "length": 1,
     "tracks": [{"path": "", "property": "position.x", "curve": [[0, 0], [1, 0]]}]}
  ],
  "default": "Idle",
  "states": [
    {"name": "Fire", "clip": {"length": 0.25, "tracks": [
        {"path": "", "property": "position.x", "curve": [[0, 0], [0.25, 1]]},
        {"path": "", "property": "active", "curve": [[0, 1], [0.2, 0]]}]}},
    {"name": "Idle", "clip": "GunIdle"}
  ],
  "transitions": [
    {"from": "Idle", "to": "Fire", "trigger": "Shoot"},
    {"from": "Fire", "to": "Idle", "exitTime": 1}
  ]
})";

class AnimationData : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterAnimationComponents();
    }
    void TearDown() override {
        // Resources is shared by all tests in the process, so what one test loaded could otherwise
        // be found by the next.
        Resources::Clear();
        EngineTest::TearDown();
    }
};

TEST_F(AnimationData, ControllerFromJsonPlaysLikeOneBuiltInCode) {
    Log::BeginCapture();
    auto ctl = AnimatorController::FromJson(nlohmann::json::parse(kGun), "gun.controller.json");
    EXPECT_TRUE(Log::EndCapture().empty());
    ASSERT_EQ(ctl->layers.size(), 1u);
    EXPECT_EQ(ctl->layers[0].defaultState, 1);
    // The JSON has no list of triggers; it is gathered from the transitions.
    EXPECT_EQ(ctl->triggers, (std::vector<std::string>{"Shoot"}));
    EXPECT_EQ(ctl->layers[0].states[0].clip->name, "Fire");

    GameObject* o = GameObject::Create("gun");
    auto* a = o->AddComponent<Animator>();
    a->SetController(ctl);
    Frames(2);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Idle"));
    a->SetTrigger("Shoot");
    Frames(7);  // the trigger frame, then 6 more
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Fire"));
    // The frame that takes the trigger leaves Fire at 0, so six frames count: 0.1 s / 0.25 s =
    // 0.4. The active curve drops only at 0.2 s, so the object is still on.
    EXPECT_NEAR(o->GetTransform().GetLocalPosition().x, 6 * kFrame / 0.25f, 1e-4f);
    EXPECT_TRUE(o->ActiveSelf());
}

TEST_F(AnimationData, ActiveTracksAreSteps) {
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(R"({"tracks": [
        {"path": "Spark", "property": "active", "curve": [[0, 0], [1, 1]]}]})"), "t");
    ASSERT_EQ(clip->tracks.size(), 1u);
    // An interpolated curve would give 0.99 here; "active" keeps the left key until the next key's
    // time.
    EXPECT_EQ(clip->tracks[0].EvaluateFloat(0.99f), 0);
    EXPECT_EQ(clip->tracks[0].EvaluateFloat(1.0f), 1);
    // With no "length" in the data, the clip ends at its last key.
    EXPECT_FLOAT_EQ(clip->length, 1);
}

TEST_F(AnimationData, ColourAndFrameTrackForms) {
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(R"({"name": "Blink", "tracks": [
        {"path": "A", "property": "SpriteRenderer.color", "color": [[0, "#ff000080"], [2, 0, 0, 1, 1]]},
        {"path": "A", "property": "SpriteRenderer.color", "a": [[0, 1], [1, 0]]},
        {"path": "B", "property": "SpriteRenderer.sprite", "frames": ["a", "b", "c"], "fps": 10},
        {"path": "B", "property": "SpriteRenderer.sprite", "values": [[0.5, "late"], [0, "early"]]}]})"), "t");
    ASSERT_EQ(clip->tracks.size(), 4u);
    // Halfway between red and blue. The hex alpha 80 is 128 / 255, about 0.502, which averages
    // with 1 to about 0.751.
    Color mid = clip->tracks[0].EvaluateColor(1, Color::Black());
    EXPECT_NEAR(mid.r, 0.5f, 1e-4f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-4f);
    EXPECT_NEAR(mid.a, (128.0f / 255.0f + 1) / 2, 1e-4f);
    // This track has only alpha keys, so the other channels come from the colour passed in.
    Color alphaOnly = clip->tracks[1].EvaluateColor(0.5f, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(alphaOnly.r, 0.1f);
    EXPECT_NEAR(alphaOnly.a, 0.5f, 1e-5f);
    // 0.15 s at 10 fps is 1.5, so frame 1 shows; past the end the last frame is held.
    EXPECT_EQ(*clip->tracks[2].EvaluateString(0.15f), "b");
    EXPECT_EQ(*clip->tracks[2].EvaluateString(5), "c");
    // The keys were given latest first, so loading has to put them in time order.
    EXPECT_EQ(*clip->tracks[3].EvaluateString(0.2f), "early");
    EXPECT_EQ(*clip->tracks[3].EvaluateString(0.7f), "late");
    EXPECT_FLOAT_EQ(clip->length, 2);  // the colour keys end last; frames end at 3/10
}

TEST_F(AnimationData, BrokenPartsAreLoggedAndTheRestLoads) {
    Log::BeginCapture();
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(R"({"name": "Half", "length": -1, "tracks": [
        {"path": "", "property": "position.x", "curve": [[0, 0], [1, 1]]},
        {"path": "", "curve": [[0, 0]]},
        {"path": "", "property": "position.y", "curve": [[0, "up"]]},
        {"path": "", "property": "SpriteRenderer.color", "color": [[0, "#12"]]},
        {"path": "", "property": "SpriteRenderer.sprite", "frames": ["a"], "fps": 0},
        {"path": "", "property": "scale.x"}],
      "events": [{"time": 0.5}, {"time": 0.2, "function": "Ok"}]})"), "half.clip.json");
    auto lines = Log::EndCapture();
    // One line each for the negative length, the track without a property, the "up" value, the
    // short hex colour, the zero fps, the track without any keys, and the event without a
    // function.
    EXPECT_EQ(lines.size(), 7u);
    for (auto& l : lines) EXPECT_NE(l.text.find("half.clip.json"), std::string::npos) << l.text;
    ASSERT_EQ(clip->tracks.size(), 1u);
    EXPECT_EQ(clip->events.size(), 1u);
    // The refused -1 gives way to the time of the last key that loaded.
    EXPECT_FLOAT_EQ(clip->length, 1);

    Log::BeginCapture();
    auto ctl = AnimatorController::FromJson(nlohmann::json::parse(R"({"name": "Bad", "default": "Nope",
      "states": [{"name": "A"}, {"name": "A"}, {"clip": "x"}, {"name": "B", "clip": "NoSuchClip"}],
      "transitions": [{"from": "A", "to": "Z", "trigger": "T"}, {"from": "A", "to": "B", "exitTime": "soon"},
                      {"from": "A", "to": "B", "trigger": "Go"}]})"), "bad.controller.json");
    lines = Log::EndCapture();
    // One line each for the unknown default, the second A, the nameless state, the unknown clip,
    // the transition to Z and the exit time that is not a number.
    EXPECT_EQ(lines.size(), 6u);
    ASSERT_EQ(ctl->layers.size(), 1u);
    EXPECT_EQ(ctl->layers[0].states.size(), 2u);
    EXPECT_EQ(ctl->layers[0].defaultState, 0);
    EXPECT_EQ(ctl->layers[0].transitions.size(), 1u);
    // A state whose clip is not found is kept without one, so transitions to it still resolve.
    EXPECT_EQ(ctl->layers[0].states[1].clip, nullptr);
}

TEST_F(AnimationData, FolderLoadsClipsBeforeControllersThatNameThem) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("hh_anim_" + std::to_string(::getpid()));
    fs::create_directories(dir / "guns");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // LoadFolder reads it.
    std::ofstream(dir / "guns" / "Recoil.clip.json")
        << R"({"length": 0.5, "tracks": [{"path": "", "property": "position.x", "curve": [[0, 0], [0.5, -1]]}]})";
    std::ofstream(dir / "Pistol.controller.json")
        << R"({"states": [{"name": "Idle"}, {"name": "Kick", "clip": "Recoil"}],
              "transitions": [{"from": "Idle", "to": "Kick", "trigger": "Shoot"}]})";
    std::ofstream(dir / "Broken.clip.json") << "{ not json";
    Log::BeginCapture();
    // Counts the assets that loaded, Recoil and Pistol; the broken file adds a log line instead.
    EXPECT_EQ(Animation::LoadFolder(dir.string()), 2);
    auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("Broken.clip.json"), std::string::npos);
    // The resource path uses the file's name alone: the guns subfolder is not part of it.
    auto clip = Resources::Load<AnimationClip>("Animations/Recoil");
    ASSERT_TRUE(clip);
    EXPECT_EQ(Resources::Load<AnimationClip>("Recoil"), clip);
    auto ctl = Resources::Load<AnimatorController>("Animators/Pistol");
    ASSERT_TRUE(ctl);
    EXPECT_EQ(ctl->name, "Pistol");
    // The state shares the very clip held by Resources, which works only if the clip was loaded
    // before the controller.
    EXPECT_EQ(ctl->layers[0].states[1].clip, clip);

    // The component's data reader names the controller.
    TestContentContext ctx;
    GameObject* o = GameObject::Create("pistol");
    auto* a = static_cast<Animator*>(ctx.Configure(*o, "Animator", nlohmann::json::parse(
        R"({"controller": "Pistol", "speed": 2, "updateMode": "UnscaledTime"})")));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(ctx.errors.empty());
    EXPECT_EQ(a->GetController(), ctl);
    EXPECT_EQ(a->speed, 2);
    EXPECT_EQ(a->updateMode, AnimatorUpdateMode::UnscaledTime);
    a->SetTrigger("Shoot");
    Frames(16);
    // Fifteen frames after the trigger frame, at speed 2, make 30 / 60 = 0.5 s, the clip's end, so
    // x is -1.
    EXPECT_NEAR(o->GetTransform().GetLocalPosition().x, -30 * kFrame / 0.5f, 1e-3f);

    ctx.Configure(*GameObject::Create("other"), "Animator",
                  nlohmann::json::parse(R"({"controller": "Rifle", "updateMode": "Sometimes"})"));
    // One error for the unknown controller and one for the unknown update mode.
    EXPECT_EQ(ctx.errors.size(), 2u);
    fs::remove_all(dir);
}

TEST_F(AnimationData, EventListsReachTheAnimatorsOperations) {
    auto ctl = AnimatorController::FromJson(nlohmann::json::parse(kGun), "gun");
    GameObject* o = GameObject::Create("gun");
    auto* a = o->AddComponent<Animator>();
    a->SetController(ctl);
    const ComponentMethod* setTrigger = ComponentRegistry::FindMethod("Animator", "SetTrigger");
    const ComponentMethod* play = ComponentRegistry::FindMethod("Animator", "Play");
    // Both pointers are dereferenced below, so a missing operation has to stop the test here.
    ASSERT_TRUE(setTrigger && play);
    (*setTrigger)(*a, "Shoot");
    EXPECT_TRUE(a->IsTriggerSet("Shoot"));
    (*play)(*a, "Fire");
    // No frame has run since the call: Play switches the state at once.
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Fire"));
}

}  // namespace
}  // namespace hh::test
