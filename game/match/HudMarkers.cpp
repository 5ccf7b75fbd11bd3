/*
 * Keeps a tag above a player's character in one camera's view, and fills a panel with the result
 * of a round. The marker finds its player through the Gamemanager after each update, projects a
 * point above the character through its camera and moves its own rect there, or hides its first
 * child when there is nothing to point at. The summary turns a placing order into rows cloned from
 * a template. Both take their colours from Settings, and both are registered at the end so that
 * their fields can be set by name.
 */
#include "game/match/HudMarkers.h"

#include <algorithm>

#include "game/core/GameTexts.h"
#include "game/match/Gamemanager.h"
#include "game/match/NameTags.h"
#include "game/core/CharacterItem.h"
#include "game/core/Settings.h"
#include "game/player/Player.h"
#include "game/presentation/UiAnimations.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {
// Looked up afresh on each call and null when there is no holder, so callers must check the
// result.
Gamemanager* FindGm() {
    GameObject* holder = ScriptObj::Instance.Get();
    return holder ? holder->GetComponent<Gamemanager>() : nullptr;
}

Color ColourOf(int id) { return Settings::PlayerColor(id); }

Text* TextAt(Transform* t) { return t ? t->GetGameObject()->GetComponent<Text>() : nullptr; }

// Accepts null, so a result of TextAt can be passed straight in. The shadow is applied last, once
// the new text and colour are in place.
void Recolour(Text* t, const LocalText& s, Color c) {
    if (!t) return;
    t->SetText(s);
    t->color = c;
    if (auto* sh = t->GetComponent<TextShadow>()) sh->ApplyShadow();
}
}  // namespace

// ---- PlayerMarker ----

void PlayerMarker::Start() {
    // The arrow and the text underneath all take the player's colour; only the text reads.
    for (Text* t : GetGameObject()->GetComponentsInChildren<Text>(true)) Recolour(t, Label(playerID), ColourOf(playerID));
    for (Image* img : GetGameObject()->GetComponentsInChildren<Image>(true)) {
        const Color c = ColourOf(playerID);
        // The image keeps its own alpha, so translucent art stays translucent.
        img->color = Color(c.r, c.g, c.b, img->color.a);
        // The arrow takes the player's shape too, the one their progress head sits on.
        if (img->GetGameObject()->name == "Arrow")
            if (auto shape = Sprite::TryFind(std::string("marker_") + Settings::PlayerShape(playerID))) img->sprite = shape;
    }
    // Hidden until LateUpdate has worked out a position.
    Show(false);
}

// Visibility lives in child 0. The marker's own object stays active, because LateUpdate must keep
// running to bring the tag back.
bool PlayerMarker::IsShown() const {
    return GetTransform().ChildCount() > 0 && GetTransform().GetChild(0)->GetGameObject()->ActiveSelf();
}

void PlayerMarker::Show(bool shown) {
    if (GetTransform().ChildCount() == 0) return;
    GameObject* visual = GetTransform().GetChild(0)->GetGameObject();
    if (visual->ActiveSelf() != shown) visual->SetActive(shown);
}

void PlayerMarker::LateUpdate() {
    Camera* c = cam.Get();
    Gamemanager* gm = FindGm();
    Player* p = gm ? gm->GetPlayer(playerID) : nullptr;
    RectTransform* rt = GetComponent<RectTransform>();
    // The null checks come first, as the later conditions dereference the same pointers.
    if (!c || !p || !rt || !c->GetGameObject()->ActiveInHierarchy() || !p->GetGameObject()->ActiveInHierarchy() ||
        p->IsDead()) {
        Show(false);
        return;
    }
    const Vector3 world = p->GetTransform().GetPosition() + Vector3{0, heightAbove, 0};
    // Viewport coordinates run from 0 to 1 across this camera's view.
    const Vector3 view = c->WorldToViewportPoint(world);
    // A character just off the edge of this view would put its tag in the other player's half.
    if (view.x < 0 || view.x > 1 || view.y < 0 || view.y > 1) {
        Show(false);
        return;
    }
    const Vector3 screen = c->WorldToScreenPoint(world);
    Canvas* canvas = rt->GetRootCanvas();
    // The floor keeps the divisions below from dividing by zero.
    const float scale = canvas ? std::max(canvas->ScaleFactor(), 1e-4f) : 1.0f;
    // Anchored to the bottom left corner, the position counts from there in canvas units: at scale
    // 2, pixel 960 becomes 480.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = {screen.x / scale, screen.y / scale};
    Show(true);
}

// ---- RoundSummary ----

std::string RoundSummary::Ordinal(int place) {
    // 11 to 13 keep "th" whatever their last digit: 112 gives 12 here, so "112th", while 22
    // becomes "22nd".
    const int tens = place % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        if (place % 10 == 1) suffix = "st";
        else if (place % 10 == 2) suffix = "nd";
        else if (place % 10 == 3) suffix = "rd";
    }
    return std::to_string(place) + suffix;
}

LocalText RoundSummary::PlaceText(int place) {
    // TRANSLATORS: places in the round's result list, short (the column is narrow).
    static constexpr const char* kPlaces[] = {TrNoopC("place", "1st"), TrNoopC("place", "2nd"), TrNoopC("place", "3rd"),
                                              TrNoopC("place", "4th")};
    // Places outside the table fall back to the English ordinal, so 5 reads "5th".
    if (place >= 1 && place <= 4) return TrC("place", kPlaces[place - 1]);
    return Ordinal(place);
}

// The first list holds player ids in placing order; the second is indexed by player id, not by
// place.
void RoundSummary::Show(const std::vector<int>& placing, const std::vector<bool>& finished) {
    if (!rowObj || !*rowObj) {
        Log::Error("Round summary '" + GetName() + "' has no row template");
        return;
    }
    // Rows of an earlier call go: the summary always lists this round only.
    for (int i = GetTransform().ChildCount() - 1; i >= 0; --i) {
        GameObject* old = GetTransform().GetChild(i)->GetGameObject();
        // Only children that share the template's name count as rows, so other parts of the panel
        // survive.
        if (old->GetComponent<RectTransform>() && old->name == rowObj->name) {
            old->SetActive(false);
            Destroy(old);
        }
    }
    int place = 0;
    float rowHeight = 0;
    for (int id : placing) {
        // A negative id uses up no place: {2, -1, 0} puts 2 first and 0 second.
        if (id < 0) continue;
        ++place;
        GameObject* row = Instantiate(*rowObj, &GetTransform());
        if (!row) continue;
        // Kept for sizing the panel: four rows of 30 give 4 * 30 + 12 = 132. If it stays 0, the
        // panel keeps its size.
        if (auto* rowRect = row->GetComponent<RectTransform>()) rowHeight = rowRect->sizeDelta.y;
        Transform& r = row->GetTransform();
        if (r.ChildCount() < 3) {
            Log::Error("Round summary row template '" + rowObj->name + "' needs three children");
            continue;
        }
        const std::size_t k = static_cast<std::size_t>(id);
        // An id beyond the end of the list counts as not finished.
        const bool done = k < finished.size() && finished[k];
        // Finishers read in gold places; the rest are ranked by how far they got.
        Recolour(TextAt(r.GetChild(0)), PlaceText(place), done ? Color(1.0f, 0.84f, 0.37f, 1) : Color(0.85f, 0.87f, 0.92f, 1));
        if (auto* img = r.GetChild(1)->GetGameObject()->GetComponent<Image>())
            img->sprite = k < Gamemanager::characters.size() && Gamemanager::characters[k]
                              ? Gamemanager::characters[k]->playerHead
                              : nullptr;
        Text* name = TextAt(r.GetChild(2));
        Recolour(name, PlayerName(id), ColourOf(id));
        if (name) ShowComputerTag(*name, id);
    }
    // The panel grows with the field, whatever the row template's height.
    if (auto* rt = GetComponent<RectTransform>(); rt && rowHeight > 0) rt->sizeDelta.y = static_cast<float>(place) * rowHeight + 12;
    GetGameObject()->SetActive(true);
}

// ---- content ----

void RegisterHudMarkers() {
    using nlohmann::json;
    ComponentRegistry::Register<PlayerMarker>("PlayerMarker", {
        Field("playerID", &PlayerMarker::playerID),
        Field("heightAbove", &PlayerMarker::heightAbove),
        Field("cam", &PlayerMarker::cam),
    });
    ComponentRegistry::Register<RoundSummary>("RoundSummary", {Field("rowObj", &RoundSummary::rowObj)});
}

}  // namespace hh
