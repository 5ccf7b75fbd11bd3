#pragma once
#include <vector>

#include "game/presentation/MOVT_Animator.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {

// Remembers every value and call an animator hands it.
struct Recorder : MOVT_Animation {
    std::vector<float> values;
    int starts = 0;
    int inits = 0;
    int completes = 0;
    void AnimationStart() override {
        ++starts;
        MOVT_Animation::AnimationStart();
    }
    void Initialize() override { ++inits; }
    void UpdateAnimation(float t) override { values.push_back(t); }
    void CompletedAnim() override { ++completes; }
};

// An engine stepping 0.25 s frames, and animated objects built hidden like templates build them.
class MovtTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine().SetFixedFrameTime(0.25f);
        // Frame time is read when a play starts; give the first play a frame to read.
        Frames(1);
    }
    struct Animated {
        GameObject* object;
        Recorder* rec;
        MOVT_Animator* anim;
    };
    // Added in this order: the recorder first, so the animator finds it when enabled.
    Animated Make(const char* name = "Panel", bool show = true) {
        GameObject* o = GameObject::Create(name);
        o->SetActive(false);
        auto* rec = o->AddComponent<Recorder>();
        auto* anim = o->AddComponent<MOVT_Animator>();
        anim->playOnEnable = false;
        if (show) o->SetActive(true);
        return {o, rec, anim};
    }
};

}  // namespace hh::test
