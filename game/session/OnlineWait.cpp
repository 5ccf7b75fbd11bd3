/*
 * Builds a small waiting screen, a camera, a canvas and its texts, and keeps it current from the
 * network session. The builder creates the texts and hands them to a panel component on the same
 * canvas. The panel's Update then asks OnlinePlay for the session each time and rewrites the state
 * line and the machine rows, falling back to a waiting line when the session has no status of its
 * own.
 */
#include "game/session/OnlineWait.h"

#include <string>
#include <vector>

#include "game/net/OnlinePlay.h"
#include "game/presentation/UiBuild.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/app/Application.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {

// Machines past the ninth get no row. The last row sits at 90 - 42 * 8 = -246, just above the hint
// at -300.
constexpr int kRows = 9;

// Keeps the texts up with the session: a line of state, then one row per machine.
class OnlineWaitPanel : public Component {
public:
    Text* state = nullptr;
    std::vector<Text*> rows;

    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) {
            OnlinePlay::Leave();
            Application::Quit();
            return;
        }
        NetSession* s = OnlinePlay::Session();
        if (!s) return;
        LocalText line = OnlinePlay::StatusText();
        if (line.Empty()) {
            if (LockstepHost* host = OnlinePlay::HostSession()) line = Tr("Waiting for machines to join ({0} so far)", host->Machines());
            else line = Tr("Waiting for the host to start the match…");
        }
        state->SetText(line);
        const LobbyStateMsg& lobby = s->Lobby();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Rows without a machine are blanked rather than skipped, or a machine that left would
            // stay on the screen.
            if (i >= lobby.machines.size() || s->Phase() != NetPhase::Lobby) {
                rows[i]->SetText(LocalText());
                continue;
            }
            const LobbyMachine& m = lobby.machines[i];
            std::string row = m.name;
            if (m.index == lobby.youAre) row += "  *";
            // TRANSLATORS: a machine in the lobby: {0} its name, {1} its round trip in milliseconds.
            rows[i]->SetText(m.index == 0 ? LocalText(row) : Tr("{0}   {1} ms", row, m.pingMs));
        }
    }
};

}  // namespace

void BuildOnlineWaitScene() {
    GameObject* camObj = GameObject::Create("Camera");
    camObj->GetTransform().SetPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = Color(0.10f, 0.13f, 0.22f);
    GameObject* canvas = MakeCanvas("OnlineWait", 10);
    Transform* root = &canvas->GetTransform();
    ShadowedText(Element("Title", root, Centered({1000, 80}, {0, 250})), Tr("Online game"), 56, TextAnchor::MiddleCenter,
                 Color{1.0f, 0.84f, 0.37f, 1.0f});
    auto* panel = canvas->AddComponent<OnlineWaitPanel>();
    panel->state = ShadowedText(Element("State", root, Centered({1100, 50}, {0, 160})), LocalText(), 30, TextAnchor::MiddleCenter);
    for (int i = 0; i < kRows; ++i)
        panel->rows.push_back(AddText(Element("Machine" + std::to_string(i), root, Centered({700, 40}, {0, 90.0f - 42.0f * i})),
                                      LocalText(), 26, TextAnchor::MiddleCenter, Color{0.85f, 0.9f, 1.0f, 1.0f}));
    ShadowedText(Element("Hint", root, Centered({1000, 40}, {0, -300})), Tr("Escape leaves the game"), 24,
                 TextAnchor::MiddleCenter, Color{0.7f, 0.75f, 0.85f, 1.0f});
    // Switched on last: Update writes through state without a null check, so the panel must have
    // its texts first.
    canvas->SetActive(true);
}

}  // namespace hh
