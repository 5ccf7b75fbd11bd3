#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/controls/ButtonManager.h"
#include "game/controls/TouchManager.h"
#include "game/core/Settings.h"
#include "platform/core/Files.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Image.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/TestDataDir.h"

namespace hh::test {

// The interface test bed with an empty preferences store, a touch manager made before any
// button, and the desktop/mobile switch left as the test sets it.
class ControlsTest : public UiTest {
protected:
    std::string dir;
    TouchManager* touch = nullptr;

    void SetUp() override {
        dir = UseFreshDataDir("controls");
        Settings::Reload();
        Settings::mobileOverride = true;
        UiTest::SetUp();
        touch = GameObject::Create("TouchManager")->AddComponent<TouchManager>();
    }
    void TearDown() override {
        UiTest::TearDown();
        TouchManager::Instance.Reset();
        Settings::mobileOverride = false;
        std::filesystem::remove_all(dir);
        Prefs::Reload();
        Settings::Reload();
    }

    // An on-screen button: an image that takes the pointer, centred at `centre`.
    TouchButton* Button(const char* name, Vector2 centre, Transform* parent = nullptr) {
        RectTransform* rt = MakeRect(name, parent ? parent : Root(), centre, {110, 110});
        GameObject* o = rt->GetGameObject();
        // Configured before it wakes, as a template builds it.
        o->SetActive(false);
        o->AddComponent<Image>();
        auto* b = o->AddComponent<TouchButton>();
        b->buttonName = name;
        o->SetActive(true);
        return b;
    }
};

}  // namespace hh::test
