/*
 * Builds components from JSON-like field data through a ContentFake and checks what they read,
 * what they refuse and how the refusals are worded. A test adds its components, calls Resolve so
 * that entries naming other objects are looked up, then inspects the fields and the errors
 * gathered in the fake. The pool test skips Resolve, because everything it checks is settled while
 * the fields are read. The objects hang under an inactive root, so they can be filled in before
 * they are enabled.
 */
#include "game/core/GamePoolManager.h"
#include "game/presentation/MOVT_Animator.h"
#include "game/presentation/PresentationComponents.h"
#include "tests/game/presentation/ContentFake.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

using nlohmann::json;

// Matches a piece of the message, not the whole of it. A fragment such as "waitTime:" pins the
// field that is named and leaves the wording after it free.
bool HasError(const std::vector<std::string>& errors, std::string_view fragment) {
    for (auto& e : errors)
        if (e.find(fragment) != std::string::npos) return true;
    return false;
}

class PresentationContent : public EngineTest {
protected:
    // The component types are registered before a test adds one by its type name. The root is made
    // inactive before its children exist, so nothing below it runs until a test activates it.
    void SetUp() override {
        EngineTest::SetUp();
        RegisterPresentationComponents();
        RegisterPoolComponents();
        root = GameObject::Create("Menu");
        root->SetActive(false);
        stage0 = GameObject::Create("Stage0", &root->GetTransform());
        stage1 = GameObject::Create("Stage1", &root->GetTransform());
    }
    GameObject* root = nullptr;
    GameObject* stage0 = nullptr;
    GameObject* stage1 = nullptr;
};

TEST_F(PresentationContent, AnimatorReadsItsFieldsAndResolvesItsReferences) {
    ContentFake ctx(root);
    auto* scale = ctx.Add(stage0, "MOVT_Scale", {{"targetScale", {2, 2}}, {"reinitializeOnPlay", true}});
    auto* a0 = static_cast<MOVT_Animator*>(ctx.Add(stage0, "MOVT_Animator", {
        {"animationLength", 0.5}, {"playOnEnable", false}, {"animCurve", "easeInOut"}, {"repeat", true},
        {"activateOnEnd", {"Stage1", "Nowhere"}},
        {"animations", {{{"target", "Stage0"}, {"component", "MOVT_Scale"}}}},
    }));
    auto* a1 = static_cast<MOVT_Animator*>(ctx.Add(stage1, "MOVT_Animator", {{"playOnEnable", false}}));
    ctx.Resolve();
    ASSERT_TRUE(a0 && a1 && scale);
    EXPECT_FLOAT_EQ(a0->animationLength, 0.5f);
    EXPECT_FALSE(a0->playOnEnable);
    EXPECT_TRUE(a0->repeat);
    // The expected value is t²(3 − 2t) at t = 0.25: 0.0625 × 2.5 = 0.15625. The linear default
    // would give 0.25, so this shows that the named curve was taken.
    EXPECT_NEAR(a0->animCurve.Evaluate(0.25f), 0.15625f, 1e-5);
    EXPECT_TRUE(static_cast<MOVT_Animation*>(scale)->reinitializeOnPlay);
    ASSERT_EQ(a0->activateOnEnd.size(), 2u);
    // The data gives only the object's name, and the entry resolves to the animator on that
    // object. The entry that fails keeps its place in the list, so the size stays 2.
    EXPECT_EQ(a0->activateOnEnd[0].Get(), a1);
    EXPECT_FALSE(a0->activateOnEnd[1]) << "an unresolved entry stays empty";
    EXPECT_TRUE(HasError(ctx.errors, "Nowhere"));
    ASSERT_EQ(a0->animations.size(), 1u);
    EXPECT_EQ(a0->animations[0].Get(), scale);
    root->SetActive(true);
    EXPECT_EQ(a0->animations.size(), 1u) << "a list given in data is not topped up when enabled";
}

TEST_F(PresentationContent, BoolEventsPassTheirValueToTheNamedOperation) {
    ContentFake ctx(root);
    auto* target = static_cast<MOVT_Animator*>(ctx.Add(stage0, "MOVT_Animator", {{"playOnEnable", false}}));
    auto* ev = static_cast<MOVT_EventBool*>(ctx.Add(stage1, "MOVT_EventBool", {
        {"eventPos", 0.5}, {"invert", true},
        {"evnt", {{{"target", "Stage0"}, {"component", "MOVT_Animator"}, {"method", "SetDeactive"}},
                  {{"target", "Stage0"}, {"component", "MOVT_Animator"}, {"method", "Explode"}}}},
    }));
    ctx.Resolve();
    ASSERT_TRUE(target && ev);
    EXPECT_FLOAT_EQ(ev->eventPos, 0.5f);
    EXPECT_TRUE(ev->invert);
    EXPECT_TRUE(HasError(ctx.errors, "'MOVT_Animator' has no operation 'Explode'"));
    // Unlike an entry of activateOnEnd, an event entry that cannot be resolved is dropped, so only
    // SetDeactive remains.
    EXPECT_EQ(ev->evnt.Count(), 1u);
    ev->evnt.Invoke(true);
    // The event has invert set, yet true arrives as true: Invoke on evnt hands the value on as
    // given and does not apply invert itself.
    EXPECT_TRUE(target->deactivateOnEnd);
    ev->evnt.Invoke(false);
    EXPECT_FALSE(target->deactivateOnEnd);
}

TEST_F(PresentationContent, BadFieldsAreReportedByName) {
    ContentFake ctx(root);
    // Four fields are wrong at once and each must get its own error, so reading goes on after a
    // bad field and leaves that field at its default.
    auto* a = static_cast<MOVT_Animator*>(ctx.Add(stage0, "MOVT_Animator", {
        {"animations", 5}, {"animCurve", "wobbly"}, {"activateOnEnd", {7}}, {"waitTime", "soon"}}));
    ctx.Resolve();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(HasError(ctx.errors, "animations: must be a list"));
    EXPECT_TRUE(HasError(ctx.errors, "animCurve: unknown curve 'wobbly'"));
    EXPECT_TRUE(HasError(ctx.errors, "activateOnEnd[0]:"));
    EXPECT_TRUE(HasError(ctx.errors, "waitTime:"));
    EXPECT_TRUE(a->animations.empty());
    EXPECT_FLOAT_EQ(a->waitTime, 0);
    EXPECT_NEAR(a->animCurve.Evaluate(0.25f), 0.25f, 1e-6) << "a bad curve keeps the linear default";
}

TEST_F(PresentationContent, PoolDefinitionsComeFromData) {
    ContentFake ctx(root);
    // The template has to be known before the manager is added, since obj is looked up while the
    // fields are read.
    ctx.templates["Effects/Blood"] = std::make_shared<Template>();
    ctx.templates["Effects/Blood"]->name = "Blood";
    auto* m = static_cast<GamePoolManager*>(ctx.Add(stage0, "GamePoolManager", {{"pools", {
        {{"name", "Blood"}, {"obj", "Effects/Blood"}, {"initPoolSize", 8}},
        {{"name", "Bullet"}, {"obj", "Effects/Bullet"}, {"initPoolSize", -3}},
        {{"obj", "Effects/Blood"}},
        "Explosion",
    }}}));
    ASSERT_NE(m, nullptr);
    // Four entries go in and two come out. The one without a name and the bare string are dropped,
    // while "Bullet" stays despite its missing template, with its size of -3 raised to 0. The
    // indices in the errors count the entries in the data, not those that are kept.
    ASSERT_EQ(m->pools.size(), 2u);
    EXPECT_EQ(m->pools[0].name, "Blood");
    EXPECT_EQ(m->pools[0].obj, ctx.templates["Effects/Blood"]);
    EXPECT_EQ(m->pools[0].initPoolSize, 8);
    EXPECT_EQ(m->pools[1].initPoolSize, 0);
    EXPECT_TRUE(HasError(ctx.errors, "pools[1].obj: no such template"));
    EXPECT_TRUE(HasError(ctx.errors, "pools[1].initPoolSize: must not be negative"));
    EXPECT_TRUE(HasError(ctx.errors, "pools[2].name"));
    EXPECT_TRUE(HasError(ctx.errors, "pools[3]:"));
}

}  // namespace
}  // namespace hh::test
