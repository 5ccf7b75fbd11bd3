#include "game/menus/CharacterScreen.h"

#include <string>

#include "game/core/GameTexts.h"
#include "game/controls/ItemSelectUI.h"
#include "game/controls/MenuButtons.h"
#include "game/menus/CharacterSelect.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuBuild.h"
#include "game/presentation/UiBuild.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {
constexpr float kTile = 150;
constexpr float kTileSpacing = 70;
constexpr float kLabelWidth = 220;

// One roster tile: the figure is the part that grows when current.
std::shared_ptr<Template> TileTemplate() {
    return CodeTemplate("CharacterTile", [](GameObject* o) {
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {kTile, kTile};
        GameObject* figure = Element("Figure", &o->GetTransform(), Fill());
        for (const char* part : {"Character", "CharacterArm"}) {
            // The roster fills these in; until then they draw nothing.
            Image* img = AddImage(Element(part, &figure->GetTransform(), Fill()), nullptr);
            img->preserveAspect = true;
        }
    });
}

std::shared_ptr<Template> LabelTemplate() {
    return CodeTemplate("CategoryLabel", [](GameObject* o) {
        auto* rt = o->AddComponent<RectTransform>();
        // Anchored and pivoted at the left edge, so the x position CategorySelect gives a label is
        // its distance from the holder's left side.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0.5f};
        rt->sizeDelta = {kLabelWidth, 50};
        ShadowedText(Element("Label", &o->GetTransform(), Fill()), "", 20, TextAnchor::MiddleCenter);
    });
}

ItemSelectUI* BuildCarousel(Transform* parent) {
    GameObject* o = Element("CharacterCarousel", parent, Centered({kTile, kTile}, {0, 50}));
    o->SetActive(false);
    return AddCarouselRow(o, {1200, 330}, -6, {kTile, kTile}, kTileSpacing);
}

CategorySelect* BuildCategoryBar(Transform* parent) {
    GameObject* o = Element("Categories", parent, Centered({kLabelWidth, 56}, {0, 285}));
    o->SetActive(false);
    // The labels beside the current one, and any label longer than the bar, stay inside it.
    o->AddComponent<RectMask2D>();
    AddImage(Element("Current", &o->GetTransform(), Fill()), "panel_dark", Color(1, 1, 1, 0.6f));
    Element("Labels", &o->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {kLabelWidth, 50}});
    auto* bar = o->AddComponent<CategorySelect>();
    bar->categoryObj = LabelTemplate();
    bar->categoryWidth = kLabelWidth;
    bar->padding = 10;
    bar->textColors = {Color(1, 1, 1, 0.7f), UiStyle::kGold};
    o->SetActive(true);
    return bar;
}
}  // namespace

CharacterSelect* BuildCharacterScreen(Transform* canvas, MainMenu* menu) {
    GameObject* screen = Element("CharacterScreen", canvas, Fill());
    screen->SetActive(false);
    Transform* s = &screen->GetTransform();
    // A dim over the whole view, so the menu panel behind does not show through the backdrop.
    AddImage(screen, nullptr, Color(0.04f, 0.05f, 0.09f, 0.8f));
    // Child 0: the backdrop, which also keeps the pointer off the panels behind.
    PanelBack(Element("Backdrop", s, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, -40}}), "panel_dark", 1.0f);
    // Child 1: the carousel, in a viewport so the tiles beside the current one end at the
    // backdrop instead of running off the screen's edges.
    GameObject* viewport = Element("Viewport", s, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-76, -56}});
    viewport->AddComponent<RectMask2D>();
    ItemSelectUI* carousel = BuildCarousel(&viewport->GetTransform());
    auto* select = screen->AddComponent<CharacterSelect>();
    select->characterObj = TileTemplate();
    select->mainMenu = menu;
    select->cs = BuildCategoryBar(s);
    select->playerText = ShadowedText(Element("PlayerText", s, {{0, 1}, {0, 1}, {0, 1}, {60, -40}, {300, 50}}), PlayerName(0), 34,
                                      TextAnchor::MiddleLeft, UiStyle::kGold);
    select->characterText = ShadowedText(Element("CharacterName", s, Centered({700, 50}, {0, -145})), "", 36,
                                         TextAnchor::MiddleCenter);
    select->summaryText = ShadowedText(Element("Summary", s, Centered({900, 60}, {0, -195})), "", 20,
                                       TextAnchor::MiddleCenter, Color(1, 1, 1, 0.85f));
    // In the summary's place while a locked character is under the cursor.
    GameObject* hint = Element("LockedHint", s, Centered({780, 60}, {0, -195}));
    AddImage(Element("Lock", &hint->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {40, 40}}), "icon_lock")
        ->preserveAspect = true;
    Text* hintText = ShadowedText(Element("Text", &hint->GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {26, 0}, {-52, 0}}),
                                  Tr(CharacterSelect::kLockedHint), 21, TextAnchor::MiddleCenter, Color(1, 0.86f, 0.6f, 1));
    hintText->horizontalOverflow = HorizontalWrapMode::Wrap;
    ShrinkToFit(hintText, 21);
    hint->SetActive(false);
    // Wider with larger text, so the hint keeps to its two lines above the buttons.
    hint->AddComponent<TextRoom>()->share = 0.5f;
    select->lockedHint = hint;

    Handle<CharacterSelect> h(select);
    Button* next = AddNavButton(s, {"Next", TrC("button", "PLAY"), {0, -280}, "button_green"});
    next->onClick.AddListener([h] {
        if (CharacterSelect* c = h.Get()) c->Next();
    });
    select->nextButton = next->GetGameObject();
    select->buttonColors = {Color::White(), Color(0.35f, 0.35f, 0.35f, 1)};
    Button* back = AddNavButton(s, {"Back", Tr("Back"), {-330, -280}, "button_grey", {220, 72}});
    BackShortcut(back);
    Handle<GameObject> screenHandle(screen);
    Handle<MainMenu> m(menu);
    back->onClick.AddListener([h, screenHandle, m] {
        if (CharacterSelect* c = h.Get()) c->ExitMenu();
        if (GameObject* o = screenHandle.Get()) o->SetActive(false);
        if (MainMenu* mm = m.Get()) mm->ReturnFromSelection();
    });
    Button* follow = AddNavButton(s, {"Follow", Tr("Follow to unlock"), {330, -280}, "button_blue", {280, 72}, 24});
    follow->onClick.AddListener([h] {
        if (CharacterSelect* c = h.Get()) c->TwitterUnlock();
    });
    follow->GetGameObject()->SetActive(false);
    select->specialButtons = {Handle<GameObject>(follow->GetGameObject())};
    // The row of buttons spreads out as their captions grow.
    for (Button* b : {back, next, follow}) b->GetGameObject()->AddComponent<TextRoom>()->share = 0.5f;
    carousel->onSubmit.AddListener([h] {
        if (CharacterSelect* c = h.Get()) c->Next();
    });
    // The arrows flank the character's name, below the row.
    AddCarouselArrows(s, carousel, {-280, -145}, {280, -145});
    carousel->GetGameObject()->SetActive(true);
    return select;
}

}  // namespace hh
