#include "game/menus/MenuScene.h"

#include "game/match/base/Settings.h"
#include "game/presentation/UiBuild.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"

namespace hh {

namespace {

// Enter starts a match with one human, 2 with two; the choice is kept for this run only.
class MenuStandIn : public Component {
public:
    void Update() override {
        int humans = 0;
        if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) ||
            Input::GetKeyDown(KeyCode::Alpha1))
            humans = 1;
        else if (Input::GetKeyDown(KeyCode::Alpha2))
            humans = 2;
        if (humans == 0) return;
        Settings::realPlayers().value = humans;
        // The time trial needs its own run component; until then a match has company.
        if (Settings::amountOfPlayers().value == 1) Settings::amountOfPlayers().value = 4;
        if (Settings::amountOfPlayers().value < humans) Settings::amountOfPlayers().value = humans;
        // A new match is pending whenever the menu is up: at start-up, and after the match
        // manager's clean-up on the way back here.
        Engine::Get().LoadScene(1);
    }
};

}  // namespace

void BuildMenuStandInScene(Color sky) {
    GameObject* camObj = GameObject::Create("MenuCamera");
    camObj->GetTransform().SetPosition({0, 0, -10});
    camObj->AddComponent<Camera>()->backgroundColor = sky;
    MakeEventSystem();
    GameObject* canvas = MakeCanvas("MenuCanvas", 0);
    Transform* c = &canvas->GetTransform();
    AddImage(Element("Logo", c, Centered({620, 250}, {0, 130})), "logo")->preserveAspect = true;
    ShadowedText(Element("Start", c, Centered({1000, 120}, {0, -110})),
                 "Press Enter to race\nPress 2 for two players", 40, TextAnchor::MiddleCenter);
    canvas->AddComponent<MenuStandIn>();
    canvas->SetActive(true);
}

}  // namespace hh
