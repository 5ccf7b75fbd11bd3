#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "tests/TestEngine.h"

namespace hh::test {

// Every contact and trigger call-in as a line ("enter Ground", "tstay Area"), in arrival order.
// The hook runs after the line is logged, for tests that act inside a call-in.
struct CallLog : Component {
    std::vector<std::string> lines;
    std::function<void(std::string_view what, Collider2D* other, const Collision2D* collision)> hook;

    // Compares whole lines, so "enter" alone does not match "enter Ground".
    int Count(std::string_view line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), std::string(line)));
    }
    void OnCollisionEnter2D(const Collision2D& c) override { Add("enter", c.collider, &c); }
    void OnCollisionStay2D(const Collision2D& c) override { Add("stay", c.collider, &c); }
    void OnCollisionExit2D(const Collision2D& c) override { Add("exit", c.collider, &c); }
    void OnTriggerEnter2D(Collider2D* o) override { Add("tenter", o, nullptr); }
    void OnTriggerStay2D(Collider2D* o) override { Add("tstay", o, nullptr); }
    void OnTriggerExit2D(Collider2D* o) override { Add("texit", o, nullptr); }

private:
    // All six callbacks end here. A null other is logged as "?" and still passed to the hook, so a
    // hook has to check it. The collision is null for trigger calls; otherwise it points at the
    // callback's own argument and should not be kept after the hook returns.
    void Add(std::string_view what, Collider2D* other, const Collision2D* c) {
        lines.push_back(std::string(what) + " " + (other ? other->GetGameObject()->name : std::string("?")));
        if (hook) hook(what, other, c);
    }
};

// A fresh engine and world per test; one 0.02 s physics step per frame, as the game runs.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartTestEngine({.frameTime = 0.02f, .seed = 7});
        Physics2D::Install();
    }
    void TearDown() override { Engine::Shutdown(); }

    static void Steps(int n) { Engine::Get().Step(n); }

    static GameObject* Make(const char* name, Vector2 position, float angle = 0, Transform* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetAngle(angle);
        return o;
    }
    // Static scenery without a body: top face at y = top, 40 units wide.
    static GameObject* Ground(float top = 0, const char* name = "Ground") {
        // The box is 1 high and centred on its object, so the object goes half a unit below top:
        // top = 0 puts it at -0.5, spanning -1 to 0.
        GameObject* g = Make(name, {0, top - 0.5f});
        g->AddComponent<BoxCollider2D>()->SetSize({40, 1});
        return g;
    }
    static Rigidbody2D* Box(const char* name, Vector2 position, Vector2 size = {1, 1},
                            RigidbodyType2D type = RigidbodyType2D::Dynamic) {
        GameObject* o = Make(name, position);
        auto* rb = o->AddComponent<Rigidbody2D>();
        rb->SetBodyType(type);
        o->AddComponent<BoxCollider2D>()->SetSize(size);
        return rb;
    }
    static Rigidbody2D* Ball(const char* name, Vector2 position, float radius = 0.25f) {
        GameObject* o = Make(name, position);
        auto* rb = o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>()->SetRadius(radius);
        return rb;
    }
    static Vector2 Pos(const GameObject* o) { return o->GetTransform().GetPosition(); }
};

}  // namespace hh::test
