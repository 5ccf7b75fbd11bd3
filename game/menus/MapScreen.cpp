/*
 * Builds the time trial's map screen in code and wires its buttons to MapSelect, which does the
 * work once the screen is shown. The two are tied by object names and child positions: MapSelect
 * searches for "MapSelect", "MapName", "MapTime", "ViewGhost", "MapHistoryButton" and
 * "MapHistory", so renaming one here silently disconnects it there. Texts and tile pictures start
 * empty and are filled from the map registry and the stored records. Button handlers hold handles,
 * not raw pointers, and do nothing if their target is gone.
 */
#include "game/menus/MapScreen.h"

#include "game/controls/ItemSelectUI.h"
#include "game/controls/MenuButtons.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MapSelect.h"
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
// The map pictures are 16:9; the current one grows to 1.6 times this.
constexpr Vector2 kTile{250, 141};
// A grown tile is 400 wide, 75 more than its slot on either side, so the spacing of 110 leaves 35
// to the neighbour.
constexpr float kGrow = 1.6f;
// Wide enough that the grown tile never touches its neighbours.
constexpr float kTileSpacing = 110;

// One map tile: the card is the part that grows when current; its child 2 is the picture.
std::shared_ptr<Template> TileTemplate() {
    return CodeTemplate("MapTile", [](GameObject* o) {
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = kTile;
        GameObject* card = Element("Card", &o->GetTransform(), Fill());
        // A soft drop shadow and a light rim around the picture's own rounded frame.
        PanelBack(Element("Shadow", &card->GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {4, -6}, {6, 6}}), "panel_dark",
                  0.55f);
        // Stretched to the card plus 8, so the rim shows 4 beyond each edge of the picture.
        PanelBack(Element("Rim", &card->GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {8, 8}}), "panel", 0.9f);
        // MapSelect::Setup reaches the picture as child 0 of the tile, then child 2, so Shadow and
        // Rim must both stay ahead of it.
        AddImage(Element("Preview", &card->GetTransform(), Fill()), nullptr)->preserveAspect = false;
    });
}

ItemSelectUI* BuildCarousel(Transform* parent) {
    GameObject* o = Element("MapSelect", parent, Centered(kTile, {0, 80}));
    o->SetActive(false);
    ItemSelectUI* carousel = AddCarouselRow(o, {1200, 300}, -4, kTile, kTileSpacing);
    carousel->selectedSizeMultiplier = kGrow;
    // The frame fits the grown tile, not its slot: 250 * 1.6 + 36 = 436 wide and 141 * 1.6 + 36 =
    // 261.6 high.
    if (GameObject* f = carousel->focusFrame.Get())
        if (auto* rt = f->GetComponent<RectTransform>()) rt->sizeDelta = {kTile.x * kGrow + 36, kTile.y * kGrow + 36};
    return carousel;
}

// Over the whole screen, so the pointer cannot reach the screen behind; the box's first child
// is the heading, its second the list.
void BuildHistoryPanel(Transform* s, Handle<MapSelect> h) {
    GameObject* panel = Element("MapHistory", s, Fill());
    panel->SetActive(false);
    AddImage(panel, nullptr, Color(0.02f, 0.03f, 0.06f, 0.6f));
    // ShowHistory turns off the screen's group, which is this panel's parent; without this flag
    // the OK button would go dead with it.
    panel->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    GameObject* box = Element("Box", &panel->GetTransform(), Centered({520, 360}, {0, 20}));
    PanelBack(box, "panel_dark", 0.98f);
    Transform* b = &box->GetTransform();
    ShadowedText(Element("Title", b, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -26}, {500, 50}}), Tr("Best times"), 34,
                 TextAnchor::MiddleCenter, UiStyle::kGold);
    ShadowedText(Element("Lines", b, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -92}, {330, 190}}), "", 26,
                 TextAnchor::UpperLeft);
    Button* close = AddNavButton(b, {"Close", Tr("OK"), {0, -128}, "button_green", {200, 68}});
    // With no navigation the arrow keys cannot carry the focus from OK to the screen behind.
    close->navigation.mode = NavigationMode::None;
    BackShortcut(close);
    close->onClick.AddListener([h] {
        if (MapSelect* m = h.Get()) m->HideHistory();
    });
}
}  // namespace

MapSelect* BuildMapScreen(Transform* canvas, MainMenu* menu, GameObject* characterScreen) {
    GameObject* screen = Element("MapScreen", canvas, Fill());
    screen->SetActive(false);
    // MapSelect switches this group off while the history is up; without it the buttons behind
    // would keep taking presses.
    screen->AddComponent<CanvasGroup>();
    Transform* s = &screen->GetTransform();
    // A dim over the whole view, as on the character screen.
    AddImage(screen, nullptr, Color(0.04f, 0.05f, 0.09f, 0.85f));
    PanelBack(Element("Backdrop", s, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, -40}}), "panel_dark", 1.0f);
    ShadowedText(Element("Heading", s, {{0, 1}, {0, 1}, {0, 1}, {60, -40}, {500, 50}}), Tr("Time trial"), 34,
                 TextAnchor::MiddleLeft, UiStyle::kGold);
    // The row runs past the screen's edges; the tiles beside the current one end at the backdrop.
    GameObject* viewport = Element("Viewport", s, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-76, -56}});
    // Cuts the row off 38 from the screen's sides and 28 from its top and bottom, which is 8
    // inside the backdrop's edges at 30 and 20.
    viewport->AddComponent<RectMask2D>();
    ItemSelectUI* carousel = BuildCarousel(&viewport->GetTransform());
    ShadowedText(Element("MapName", s, Centered({700, 50}, {0, -115})), "", 38, TextAnchor::MiddleCenter);
    ShadowedText(Element("MapTime", s, Centered({700, 40}, {0, -162})), "", 28, TextAnchor::MiddleCenter);

    auto* select = screen->AddComponent<MapSelect>();
    // Must be set before the screen is first shown: Setup runs once, and without a template it
    // logs an error and never tries again.
    select->mapUI = TileTemplate();
    select->mainMenu = menu;
    // May be null; MapSelect::Next then starts the trial directly.
    select->chooseCharacterMenu = characterScreen;
    Handle<MapSelect> h(select);

    Button* next = AddNavButton(s, {"Next", TrC("button", "NEXT"), {0, -270}, "button_green"});
    next->onClick.AddListener([h] {
        if (MapSelect* m = h.Get()) m->Next();
    });
    Button* back = AddNavButton(s, {"Back", Tr("Back"), {-330, -270}, "button_grey", {220, 72}});
    BackShortcut(back);
    Handle<GameObject> screenHandle(screen);
    Handle<MainMenu> mm(menu);
    back->onClick.AddListener([screenHandle, mm] {
        if (GameObject* o = screenHandle.Get()) o->SetActive(false);
        if (MainMenu* m = mm.Get()) m->ReturnFromSelection();
    });
    Button* ghost = AddNavButton(s, {"ViewGhost", Tr("Watch ghost"), {330, -270}, "button_blue", {260, 72}});
    ghost->onClick.AddListener([h] {
        if (MapSelect* m = h.Get()) m->ViewGhost();
    });
    // Hidden until OnMapChange finds a map with both a record and a stored run that loads.
    ghost->GetGameObject()->SetActive(false);
    Button* history = AddNavButton(s, {"MapHistoryButton", Tr("Earlier versions"), {330, -162}, "button_purple", {250, 54}, 22});
    history->onClick.AddListener([h] {
        if (MapSelect* m = h.Get()) m->ShowHistory();
    });
    // OnMapChange shows it just for maps that have a history.
    history->GetGameObject()->SetActive(false);
    BuildHistoryPanel(s, h);

    // Confirming on the carousel equals pressing NEXT: both take the map at the carousel's current
    // item.
    carousel->onSubmit.AddListener([h] {
        if (MapSelect* m = h.Get()) m->Next();
    });
    AddCarouselArrows(s, carousel, {-300, -115}, {300, -115});
    // The screen around it is still inactive, so the carousel appears only when the screen does.
    carousel->GetGameObject()->SetActive(true);
    return select;
}

}  // namespace hh
