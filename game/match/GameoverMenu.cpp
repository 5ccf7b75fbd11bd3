/*
 * Builds the end-of-match panel and runs it: the winner's name, the coin rows counted up one by
 * one, then their total. BuildGameoverPanel has to come first, since it creates the row holder,
 * the row template and the total text that GameoverMenu works on. Gameover then shows the panel
 * and calls CountCoins, which turns the match's shared counters into rows and starts one
 * coroutine: updateCoinList when there is something to pay, or ShowTotal with an explanation when
 * several humans played. The coroutines hold handles to scene objects, because those can disappear
 * while a coroutine waits.
 */
#include "game/match/GameoverMenu.h"

#include <algorithm>

#include "game/core/GameTexts.h"
#include "game/controls/MenuButtons.h"
#include "game/controls/Navigation.h"
#include "game/match/Gamemanager.h"
#include "game/match/NameTags.h"
#include "game/core/MobileAdsManager.h"
#include "game/core/PlayerStats.h"
#include "game/core/ScriptObj.h"
#include "game/core/Settings.h"
#include "game/core/StaticObj.h"
#include "game/presentation/UiAnimations.h"
#include "game/presentation/UiBuild.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {
// Accepts null, so the result of a Find can be passed straight in; callers only have to test the
// returned text.
Text* TextAt(Transform* t) { return t ? t->GetGameObject()->GetComponent<Text>() : nullptr; }

// Where the rows were: the coin and the match's total, side by side in the middle, and a line
// under them. Hidden until the rows have faded.
GameObject* BuildTotal(Transform& panel) {
    // The names "Line" and "Caption" below are what ShowTotal searches for, so renaming either
    // leaves that text empty. The block is centred 30 below the panel's middle, within the area
    // the coin rows occupy, which works because it appears only after they have faded.
    GameObject* total = Element("Total", &panel, Centered({640, 90}, {0, -30}));
    total->AddComponent<CanvasGroup>();
    auto* totalRow = total->AddComponent<HorizontalLayoutGroup>();
    totalRow->childAlignment = TextAnchor::MiddleCenter;
    totalRow->childForceExpandWidth = totalRow->childForceExpandHeight = false;
    totalRow->childControlWidth = true;
    totalRow->spacing = 14;
    GameObject* coin = Element("Coin", &total->GetTransform(), Centered({60, 60}));
    AddImage(coin, "icon_coin")->preserveAspect = true;
    auto* coinSize = coin->AddComponent<LayoutElement>();
    // The row controls its children's widths, so the coin states its own: 60 as both minimum and
    // preferred keeps a long line from squeezing it.
    coinSize->preferredWidth = coinSize->minWidth = 60;
    Text* line = ShadowedText(Element("Line", &total->GetTransform(), Centered({400, 80})), "", 56, TextAnchor::MiddleCenter,
                              UiStyle::kGold);
    line->horizontalOverflow = HorizontalWrapMode::Overflow;
    GameObject* caption = Element("Caption", &total->GetTransform(), Centered({520, 30}, {0, -52}));
    // Kept out of the horizontal row, otherwise the caption would become a third item beside the
    // coin and the line instead of sitting beneath them.
    caption->AddComponent<LayoutElement>()->ignoreLayout = true;
    ShadowedText(caption, "", 22, TextAnchor::MiddleCenter, Color(0.85f, 0.88f, 0.95f, 1));
    total->SetActive(false);
    return total;
}
}  // namespace

void GameoverMenu::Gameover(int playerID) {
    GetGameObject()->SetActive(true);
    const Color c = Settings::PlayerColor(playerID);
    // The panel takes the winner's colour in a deep shade, so the name in the bright one reads on it.
    if (Image* img = GetComponent<Image>()) img->color = Color(c.r * 0.3f, c.g * 0.3f, c.b * 0.3f, img->color.a);
    // Child 0 is the winner's text because BuildGameoverPanel creates it before anything else on
    // the panel; a child put ahead of it would receive the name instead.
    if (GetTransform().ChildCount() > 0) {
        Transform* first = GetTransform().GetChild(0);
        if (Text* t = TextAt(first)) {
            // TRANSLATORS: the end of a match; {0} is "Player 2". The line break keeps the name on a line of its own.
            t->SetText(Tr("{0}\nWins!", PlayerName(playerID)));
            t->color = c;
            ShowComputerTag(*t, playerID);
        }
        if (auto* s = first->GetGameObject()->GetComponent<TextShadow>()) s->ApplyShadow();
    }
    CountCoins();
    // The advertising hook is asked for a rewarded advert; it never has one ready.
    if (MobileAdsManager* ads = MobileAdsManager::Instance.Get(); ads && ads->IsRewardAdReady()) ads->ShowRewardAd();
}

// Fills coins from the match's counters and picks what the panel plays. A lone human with no rows
// gets neither coroutine, so nothing is stored and no total appears.
void GameoverMenu::CountCoins() {
    coins.clear();
    MatchTally m;
    m.realPlayers = Settings::realPlayers().value;
    m.playerRoundWins = Gamemanager::playerRoundWins;
    const int n = std::max(Settings::amountOfPlayers().value, 1);
    // Drops win entries beyond the players in this match: with four entries and two players, only
    // the first two reach the tally.
    if (static_cast<int>(m.playerRoundWins.size()) > n) m.playerRoundWins.resize(static_cast<std::size_t>(n));
    // Only player 0's total counts here, and an empty list reads as zero.
    m.getaways = Gamemanager::totalPlayerRoundWins.empty() ? 0 : Gamemanager::totalPlayerRoundWins[0];
    m.kills = PlayerStats::kills;
    m.deaths = PlayerStats::deaths;
    m.difficulty = Settings::difficulty().value;
    coins = CountCoinRows(m);
    if (coins.empty()) {
        // Nothing is paid, and the panel says why instead of staying blank.
        if (m.realPlayers > 1) StartCoroutine(ShowTotal(Tr(kNoCoinsForTwo), "", 0, 26));
        return;
    }
    // Total() sums coins, so it has to be called after the rows are assigned.
    StartCoroutine(updateCoinList(Total()));
}

LocalText GameoverMenu::TotalLine(int total) { return TrN("+{0} coin", "+{0} coins", total); }

// The texts are taken by value so that they live in the coroutine's frame across its waits. Ends
// quietly if the total object or its canvas group is gone.
Task GameoverMenu::ShowTotal(LocalText line, LocalText caption, float fadeTime, int fontSize) {
    GameObject* o = totalText.Get();
    if (!o) co_return;
    if (Text* t = TextAt(o->GetTransform().Find("Line"))) {
        t->SetText(line);
        t->fontSize = fontSize;
    }
    if (Text* t = TextAt(o->GetTransform().Find("Caption"))) t->SetText(caption);
    o->SetActive(true);
    Handle<CanvasGroup> g(o->GetComponent<CanvasGroup>());
    if (!g) co_return;
    // With a fade time of 0 this starts at 1, so the loop is skipped and the division by fadeTime
    // never happens. With 0.5 and frames of 0.125 s, alpha rises by 0.25 a frame and is full after
    // four.
    float a = fadeTime > 0 ? 0.0f : 1.0f;
    g->alpha = a;
    while (a < 1) {
        co_await NextFrame();
        a += Time::DeltaTime() / fadeTime;
        if (CanvasGroup* cg = g.Get()) cg->alpha = std::min(a, 1.0f);
    }
}

// Three rows take 1 s of delay, 3 s of counting and 4 s of rest; each then fades for about 1 s
// with a 0.5 s pause, so the total starts to appear after roughly 12.5 s. The loop walks coins
// across its waits, so the list must not change meanwhile.
Task GameoverMenu::updateCoinList(int total) {
    co_await WaitForSeconds(1);
    // The whole payout is stored before the first row shows: leaving early loses nothing.
    CoinUpdate::AddToStored(total);
    Log::Info("Paid " + std::to_string(total) + " coins for the match");
    GameObject* holder = coinHolder.Get();
    std::vector<Handle<GameObject>> rows;
    for (const coinLayout& row : coins) {
        if (holder && coinObj && *coinObj)
            if (GameObject* r = Instantiate(*coinObj, &holder->GetTransform())) {
                r->SetActive(true);
                // Newest on top: rows A, B, C end up as children C, B, A, which is why the fade
                // below runs from the last index down to 0.
                r->GetTransform().SetAsFirstSibling();
                if (r->GetTransform().ChildCount() > 1) {
                    if (Text* t = TextAt(r->GetTransform().GetChild(0))) t->text = std::to_string(row.amount);
                    if (Text* t = TextAt(r->GetTransform().GetChild(1))) t->SetText(row.description);
                }
            }
        // Runs even when no row object could be made, and passes this row's amount alone, as the
        // stored coins already include the whole total.
        CoinUpdate::updateCoinsLate(row.amount);
        co_await WaitForSeconds(1);
    }
    co_await WaitForSeconds(4);
    // Oldest first: the holder's last child.
    for (int i = holder ? holder->GetTransform().ChildCount() - 1 : -1; i >= 0; --i) {
        // Fetched again for each row, since the waits give the holder time to vanish or lose
        // children. Faded rows are left in place at alpha 0, so the remaining indexes stay valid.
        GameObject* h = coinHolder.Get();
        if (!h || i >= h->GetTransform().ChildCount()) break;
        Handle<CanvasGroup> g(h->GetTransform().GetChild(i)->GetGameObject()->GetComponent<CanvasGroup>());
        float a = 1;
        while (a > 0) {
            a -= Time::DeltaTime();
            // The last step usually overshoots zero, so the value is clamped. A row without a
            // canvas group still uses up its second but does not change.
            if (CanvasGroup* cg = g.Get()) cg->alpha = std::max(a, 0.0f);
            co_await NextFrame();
        }
        co_await WaitForSeconds(0.5f);
    }
    // The rows are gone; what they added up to stays until the player leaves.
    // TRANSLATORS: under the match's total of coins ("+7 coins").
    co_await ShowTotal(TotalLine(total), Tr("earned in this match"), 0.5f, 56);
    Log::Info("The panel shows the match's total: " + TotalLine(total).English());
}

GameoverPanel BuildGameoverPanel(Transform* canvas) {
    GameoverPanel out;
    GameObject* panel = Element("GameoverMenu", canvas, Centered({720, 560}));
    // Stays inactive while it is assembled and until Gameover switches it on.
    panel->SetActive(false);
    Image* back = AddImage(panel, "panel");
    back->type = ImageType::Sliced;
    back->borderLeft = back->borderRight = back->borderTop = back->borderBottom = 28;
    GameObject* winner = Element("Winner", &panel->GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {520, 150}});
    AddComputerTag(*ShadowedText(winner, "", 54, TextAnchor::MiddleCenter));
    // A dark rim keeps the winner's bright colour readable on any panel.
    auto* rim = winner->AddComponent<Outline>();
    rim->effectColor = Color(0.08f, 0.06f, 0.12f, 0.9f);
    rim->effectDistance = {2, -2};

    // Starts 180 below the panel's top, 10 under the winner's text, which ends at 170. At 40 high
    // with gaps of 4, five rows need 216 of the 240 units; a sixth would reach 260.
    GameObject* holder = Element("CoinHolder", &panel->GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -180}, {520, 240}});
    auto* list = holder->AddComponent<VerticalLayoutGroup>();
    list->childForceExpandHeight = false;
    list->spacing = 4;
    list->childAlignment = TextAnchor::UpperCenter;

    auto* menu = panel->AddComponent<GameoverMenu>();
    menu->coinHolder = holder;
    // updateCoinList fills child 0 with the amount and child 1 with the description, so the coin
    // icon is created last although it is drawn between them: amount 40 to 130, coin 140 to 174,
    // description from 190.
    menu->coinObj = CodeTemplate("CoinRow", [](GameObject* o) {
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {520, 40};
        o->AddComponent<LayoutElement>()->preferredHeight = 40;
        // The fade in updateCoinList works through this group, dimming the texts and the icon
        // together.
        o->AddComponent<CanvasGroup>();
        ShadowedText(Element("Amount", &o->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {40, 0}, {90, 40}}), "", 32,
                     TextAnchor::MiddleRight, UiStyle::kGold);
        ShrinkToFit(ShadowedText(Element("Description", &o->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {190, 0}, {330, 40}}),
                                 "", 30, TextAnchor::MiddleLeft),
                    30);
        AddImage(Element("Coin", &o->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {140, 0}, {34, 34}}), "icon_coin")
            ->preserveAspect = true;
    });
    BuildCoinCounter(&panel->GetTransform(), {{1, 1}, {1, 1}, {1, 1}, {-20, 34}, {200, 60}});

    GameObject* total = BuildTotal(panel->GetTransform());

    NavButtonDef again;
    again.name = "PlayAgain";
    again.label = Tr("Play again");
    again.pos = {-150, -220};
    again.size = {280, 76};
    out.playAgain = AddNavButton(&panel->GetTransform(), again);
    // Added to this button alone: the Menu button below copies the definition, not the components.
    out.playAgain->GetGameObject()->AddComponent<SelectOnEnable>();
    NavButtonDef toMenu = again;
    toMenu.name = "Menu";
    toMenu.label = Tr("Menu");
    toMenu.pos = {150, -220};
    toMenu.sprite = "button_blue";
    out.toMenu = AddNavButton(&panel->GetTransform(), toMenu);
    // Without this handle ShowTotal returns at once, and neither the total nor the no-coins notice
    // would show.
    menu->totalText = total;
    out.menu = menu;
    return out;
}

}  // namespace hh
