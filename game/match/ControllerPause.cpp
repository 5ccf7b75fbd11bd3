#include "game/match/ControllerPause.h"

#include <algorithm>

#include "game/core/GameTexts.h"
#include "game/core/MatchEvents.h"
#include "game/match/Gamemanager.h"
#include "game/core/Settings.h"
#include "game/presentation/UiBuild.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {
int Humans() { return std::clamp(Settings::realPlayers().value, 0, 2); }

bool Missing(int slot) { return Input::PadSlotClaimed(slot) && !Input::PadSlotConnected(slot); }
}  // namespace

LocalText ControllerPause::NoticeFor(const std::array<bool, 2>& missing) {
    if (missing[0] && missing[1]) return Tr("The controllers of Player 1 and Player 2 were disconnected");
    // TRANSLATORS: {0} is "Player 1" or "Player 2".
    for (int s = 0; s < 2; ++s)
        if (missing[static_cast<std::size_t>(s)]) return Tr("{0}'s controller was disconnected", PlayerName(s));
    return {};
}

void ControllerPause::Start() {
    for (int s = 0; s < 2; ++s) missing[static_cast<std::size_t>(s)] = s < Humans() && Missing(s);
    if (GameObject* n = notice.Get()) n->SetActive(false);
}

void ControllerPause::Update() {
    // A replay's controllers are the recording's: the ones on this desk pause nothing.
    if (MatchEvents::Supplied()) return;
    bool lostNow = false;
    bool anyMissing = false;
    for (int s = 0; s < 2; ++s) {
        const bool m = s < Humans() && Missing(s);
        auto& was = missing[static_cast<std::size_t>(s)];
        lostNow = lostNow || (m && !was);
        was = m;
        anyMissing = anyMissing || m;
    }
    GameObject* menu = pauseMenu.Get();
    Gamemanager* g = gm.Get();
    if (!menu || !g) return;
    // Resumed by hand (the Resume button, the keyboard's Escape): their choice from now on.
    if (pausedForIt && !menu->ActiveSelf()) pausedForIt = false;
    const LocalText message = NoticeFor(missing);
    if (lostNow) {
        // Over a result panel nothing runs that a missing controller could spoil, and a pause
        // panel would hide the result's buttons.
        if (!g->ResultShowing() && !menu->ActiveSelf()) {
            menu->SetActive(true);
            g->Pause(0);
            pausedForIt = true;
        }
        Log::Info(message.English() + (pausedForIt ? "; the game is paused until it is back" : ""));
    }
    if (!anyMissing && pausedForIt) {
        pausedForIt = false;
        menu->SetActive(false);
        g->Pause(1);
        Log::Info("Every player has a controller again; the game goes on");
    }
    if (Text* t = noticeText.Get(); t && !(t->Source() == message)) t->SetText(message);
    if (GameObject* n = notice.Get(); n && n->ActiveSelf() != anyMissing) n->SetActive(anyMissing);
}

void BuildControllerNotice(GameObject& pauseMenu, ControllerPause& watch) {
    // Above the panel rather than in it, so the panel's buttons stay where players know them;
    // low enough to clear the top bar, and high enough to clear the time trial's taller panel.
    GameObject* notice = Element("ControllerNotice", &pauseMenu.GetTransform(), Centered({820, 82}, {0, 243}));
    Image* back = AddImage(notice, "panel_dark");
    back->type = ImageType::Sliced;
    back->borderLeft = back->borderRight = back->borderTop = back->borderBottom = 28;
    back->raycastTarget = false;
    watch.noticeText = ShadowedText(Element("Message", &notice->GetTransform(), Centered({780, 40}, {0, 13})), "",
                                    28, TextAnchor::MiddleCenter, UiStyle::kGold);
    ShrinkToFit(watch.noticeText.Get(), 28);
    ShrinkToFit(ShadowedText(Element("Hint", &notice->GetTransform(), Centered({780, 28}, {0, -20})),
                             Tr("Plug it back in, or press a button on another controller"), 20, TextAnchor::MiddleCenter),
                20);
    // Wider with larger text: a long sentence keeps its size above the panel.
    MakeRoomForText(notice, 0.4f);
    notice->SetActive(false);
    watch.pauseMenu = &pauseMenu;
    watch.notice = notice;
}

}  // namespace hh
