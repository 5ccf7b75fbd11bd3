#pragma once
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "tests/TestEngine.h"

namespace hh::test {

// A fresh engine per test with a fixed 1/60 s frame and 0.02 s physics step.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartTestEngine({.seed = 1});
        Input::Reset();
    }
    void TearDown() override { Engine::Shutdown(); }
    Engine& engine() { return Engine::Get(); }
    void Frames(int n) { engine().Step(n); }
};

}  // namespace hh::test
