/*
 * Builds and updates the on-screen rows of icons that show how many uses of a held item are left.
 * BuildPowerUpMenu makes three rows and the icon template; SetUpPowerUp then fills a player's row
 * with copies, UsedPowerUp darkens them from the last towards the first, and DeactivatePowerUp
 * empties the row. The player id is the index into powerUpMenus, and an icon's place among its
 * row's children stands for its group of uses, so other children in a row would upset the count.
 */
#include "game/player/PowerUpMenu.h"

#include "game/core/PowerUpItem.h"
#include "game/core/Settings.h"
#include "game/presentation/UiBuild.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace hh {

PowerUpMenu* PowerUpMenu::Current() { return current.Get(); }

void PowerUpMenu::Awake() { current = this; }

void PowerUpMenu::OnDestroy() {
    // A menu that woke later may already have taken over, and destroying the older one must not
    // clear it.
    if (current.Get() == this) current.Reset();
}

void PowerUpMenu::Start() {
    // With two humans player 1's row moves to its half of the screen.
    if (Settings::realPlayers().value >= 2 && powerUpMenus.size() >= 3) powerUpMenus[0] = powerUpMenus[2];
}

Transform* PowerUpMenu::Row(int id) const {
    // An id without a row gives null, which the callers take as nothing to show.
    if (id < 0 || static_cast<std::size_t>(id) >= powerUpMenus.size()) return nullptr;
    GameObject* row = powerUpMenus[static_cast<std::size_t>(id)].Get();
    return row ? &row->GetTransform() : nullptr;
}

void PowerUpMenu::SetUpPowerUp(int id, const PowerUpItem& item) {
    Transform* row = Row(id);
    if (!row || !powerUpObj || !*powerUpObj) return;
    // A row shows one item at a time.
    DeactivatePowerUp(id);
    // 30 uses at 10 per icon give 3 icons; 25 give 2, the remainder having no icon. The max guards
    // against dividing by zero.
    const int n = item.amountOfUses / std::max(1, item.iconPerUse);
    for (int k = 0; k < n; ++k) {
        GameObject* icon = Instantiate(*powerUpObj, row);
        if (!icon) continue;
        icon->GetTransform().SetLocalPosition({});
        icon->GetTransform().SetLocalAngle(0);
        for (int c = 0; c < 2 && c < icon->GetTransform().ChildCount(); ++c)
            if (Image* img = icon->GetTransform().GetChild(c)->GetGameObject()->GetComponent<Image>()) img->sprite = item.useIcon;
    }
}

void PowerUpMenu::UsedPowerUp(int amountLeft, int id, const PowerUpItem& item) {
    if (amountLeft <= 0) {
        DeactivatePowerUp(id);
        return;
    }
    Transform* row = Row(id);
    if (!row) return;
    // With 30 uses at 10 per icon, the first use leaves 29 and index 2, the last icon; 19 left
    // reaches index 1. Repeats within a group hit an icon that is already dark.
    const int index = amountLeft / std::max(1, item.iconPerUse);
    // Uses from an uneven remainder have no icon: 24 left of 25 at 10 per icon gives index 2 in a
    // row of 2.
    if (index >= row->ChildCount()) return;
    Transform* icon = row->GetChild(index);
    if (icon->ChildCount() > 1) icon->GetChild(1)->GetGameObject()->SetActive(false);
}

void PowerUpMenu::DeactivatePowerUp(int i) {
    Transform* row = Row(i);
    if (!row) return;
    // Detached now so a new item's icons that follow in the same frame start at index 0.
    while (row->ChildCount() > 0) {
        GameObject* icon = row->GetChild(row->ChildCount() - 1)->GetGameObject();
        icon->GetTransform().SetParent(nullptr);
        Destroy(icon);
    }
}

namespace {

std::shared_ptr<Template> IconTemplate() {
    return CodeTemplate("PowerUpIcon", [](GameObject* o) {
        // Wide enough for a long gun, on a dark plate so the icons read over any ground.
        o->AddComponent<RectTransform>()->sizeDelta = {64, 46};
        auto* le = o->AddComponent<LayoutElement>();
        le->preferredWidth = 64;
        le->preferredHeight = 46;
        AddImage(o, nullptr, Color(0.05f, 0.06f, 0.10f, 0.55f))->raycastTarget = false;
        // The anchors stretch over the whole icon and the negative size takes 8 off each
        // dimension, so the picture area is 56 by 38.
        const RectDef inset{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-8, -8}};
        Image* back = AddImage(Element("Background", &o->GetTransform(), inset), nullptr, Color(0.1f, 0.1f, 0.14f, 0.55f));
        back->preserveAspect = true;
        back->raycastTarget = false;
        // Must stay the second child: UsedPowerUp hides child 1 and leaves the dark background
        // showing.
        Image* fill = AddImage(Element("Fill", &o->GetTransform(), inset), nullptr);
        fill->preserveAspect = true;
        fill->raycastTarget = false;
    });
}

GameObject* Row(Transform& parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 pos, TextAnchor align) {
    // Using one anchor for both corners keeps the row at a fixed 420 by 54, enough for six icons:
    // 6 * 64 + 5 * 4 = 404.
    GameObject* row = Element(name, &parent, {anchor, anchor, pivot, pos, {420, 54}});
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 4;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    layout->childAlignment = align;
    return row;
}

}  // namespace

PowerUpMenu* BuildPowerUpMenu(Transform& canvas) {
    GameObject* root = Element("PowerUpMenu", &canvas, Fill());
    auto* menu = root->AddComponent<PowerUpMenu>();
    Transform& t = root->GetTransform();
    GameObject* full = Row(t, "Player1Items", {0, 0}, {0, 0}, {24, 20}, TextAnchor::LowerLeft);
    GameObject* two = Row(t, "Player2Items", {1, 0}, {1, 0}, {-24, 20}, TextAnchor::LowerRight);
    GameObject* split = Row(t, "Player1SplitItems", {0.5f, 0}, {1, 0}, {-24, 20}, TextAnchor::LowerRight);
    // The order is fixed by use: entries 0 and 1 are looked up by player id, and Start copies
    // entry 2 over entry 0 for two humans.
    menu->powerUpMenus = {full->GetHandle(), two->GetHandle(), split->GetHandle()};
    menu->powerUpObj = IconTemplate();
    return menu;
}

}  // namespace hh
