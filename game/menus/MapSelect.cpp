#include "game/menus/MapSelect.h"

#include <algorithm>

#include "game/core/GameTexts.h"
#include "game/controls/ItemSelectUI.h"
#include "game/core/CharacterItem.h"
#include "game/core/MapData.h"
#include "game/core/Settings.h"
#include "game/maps/MapManager.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/presentation/UiAnimations.h"
#include "game/timetrial/TimeTrialManager.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {
// A map without a picture of its own still gets a landscape, never the missing-art magenta.
constexpr const char* kFallbackPreview = "map_preview_grass";

Text* TextAt(Transform* t) { return t ? t->GetGameObject()->GetComponent<Text>() : nullptr; }

Transform* ChildAt(Transform* t, int i) { return t && i >= 0 && i < t->ChildCount() ? t->GetChild(i) : nullptr; }

// The screen's parts by name at any depth: a layout may wrap them (the carousel sits in a clip).
Transform* FindNamed(Transform& root, const std::string& name) {
    std::vector<Transform*> open{&root};
    for (std::size_t k = 0; k < open.size(); ++k) {
        Transform* t = open[k];
        for (int i = 0; i < t->ChildCount(); ++i) {
            Transform* c = t->GetChild(i);
            if (c->GetGameObject()->name == name) return c;
            open.push_back(c);
        }
    }
    return nullptr;
}

void SetActive(const Handle<GameObject>& h, bool on) {
    if (GameObject* o = h.Get()) o->SetActive(on);
}

// While the history panel is up the screen behind it takes no presses, so Escape closes the
// panel and not the screen too; the panel's own group ignores this one.
void SetInteractable(GameObject* screen, bool on) {
    if (auto* g = screen->GetComponent<CanvasGroup>()) g->interactable = on;
}
}  // namespace

std::string MapSelect::HistoryText(const std::vector<TimeTrialStore::MapRecord>& records) {
    std::string s;
    for (const auto& r : records)
        // TRANSLATORS: a line of the best times of a map's earlier versions; {0} is the version's
        // number, {1} its best time. The tab lines the times up.
        s += Tr("VERSION {0}:\t{1}", r.mapVersion, TimeTrialManager::GetFormatTime(r.time)).Str() + "\n";
    return s;
}

std::shared_ptr<MapData> MapSelect::Map(int i) const {
    MapManager* registry = MapManager::Instance.Get();
    if (!registry || i < 0 || i >= static_cast<int>(registry->maps.size())) return nullptr;
    return registry->maps[static_cast<std::size_t>(i)];
}

std::shared_ptr<MapData> MapSelect::CurrentMap() const {
    ItemSelectUI* carousel = selectUI.Get();
    return carousel ? Map(carousel->curItem) : nullptr;
}

void MapSelect::Start() {
    Setup();
    if (ItemSelectUI* carousel = selectUI.Get()) OnMapChange(carousel->curItem);
}

void MapSelect::OnEnable() {
    // A run since the last showing may have set a record or stored a path.
    std::fill(ghostLoads.begin(), ghostLoads.end(), -1);
    if (Transform* panel = FindNamed(GetTransform(), "MapHistory")) panel->GetGameObject()->SetActive(false);
    SetInteractable(GetGameObject(), true);
    if (built)
        if (ItemSelectUI* carousel = selectUI.Get()) OnMapChange(carousel->curItem);
}

void MapSelect::Setup() {
    if (built) return;
    built = true;
    Transform& t = GetTransform();
    if (Transform* c = FindNamed(t, "MapSelect")) selectUI = c->GetGameObject()->GetComponent<ItemSelectUI>();
    mapNameText = TextAt(FindNamed(t, "MapName"));
    mapTimeText = TextAt(FindNamed(t, "MapTime"));
    if (Transform* b = FindNamed(t, "MapHistoryButton")) viewHistoryButton = b->GetGameObject();
    if (Transform* b = FindNamed(t, "ViewGhost")) viewGhostButton = b->GetGameObject();
    ItemSelectUI* carousel = selectUI.Get();
    if (!carousel) {
        Log::Error("The map screen has no carousel \"MapSelect\"");
        return;
    }
    carousel->SetOnChangeCallback([h = Handle<MapSelect>(this)](int m) {
        if (MapSelect* s = h.Get()) s->OnMapChange(m);
    });
    if (Transform* row = ChildAt(&carousel->GetTransform(), 1)) mapHolder = row->GetGameObject()->GetComponent<RectTransform>();
    MapManager* registry = MapManager::Instance.Get();
    RectTransform* holder = mapHolder.Get();
    if (!registry || !holder || !mapUI || !*mapUI) {
        Log::Error("The map screen needs the map registry, a tile and a row to put them in");
        return;
    }
    if (registry->maps.empty()) Log::Error("The map screen has no maps to show");
    for (const auto& map : registry->maps) {
        GameObject* tile = Instantiate(*mapUI, &holder->GetTransform());
        Transform* picture = tile ? ChildAt(ChildAt(&tile->GetTransform(), 0), 2) : nullptr;
        Image* img = picture ? picture->GetGameObject()->GetComponent<Image>() : nullptr;
        if (!img || !map) continue;
        std::shared_ptr<Sprite> preview = map->mapPreview;
        if (!preview || preview->placeholder) {
            Log::Error("Map \"" + map->mapName + "\" has no picture; the map screen shows a plain landscape");
            preview = Sprite::Find(kFallbackPreview);
        }
        img->sprite = preview;
    }
    ghostLoads.assign(registry->maps.size(), -1);
    carousel->RefreshItems();
}

int MapSelect::GhostCharacter() {
    if (PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get())
        for (std::size_t i = 0; i < roster->characters.size(); ++i)
            if (roster->characters[i] && roster->characters[i]->playerID == ghostPlayerID) return static_cast<int>(i);
    Log::Error("No ghost character (playerID " + std::to_string(ghostPlayerID) + "); the ghost wears the player's own");
    return -1;
}

bool MapSelect::GhostLoads(int m) {
    std::shared_ptr<MapData> map = Map(m);
    if (!map || !TimeTrialStore::HasRecord(*map)) return false;
    const auto i = static_cast<std::size_t>(m);
    if (i >= ghostLoads.size()) ghostLoads.resize(i + 1, -1);
    if (ghostLoads[i] < 0) {
        // A missing or damaged path would start a "ghost view" with no ghost in it.
        const std::string path = TimeTrialStore::GetHistoryPath(*map);
        const bool stored = Files::Exists(path);
        std::optional<PlayerPathHistory> h = TimeTrialStore::LoadPlayerHistory(*map);
        const bool ok = h && h->HasRecordedHistory() && !h->posScalePointsArray->empty();
        // A record without a stored run is normal (its run was too long to keep); one that
        // does not load is a fault.
        if (!stored)
            Log::Info("Map \"" + map->mapName + "\" has a record but no stored run; no ghost to watch");
        else if (!ok)
            Log::Error("Map \"" + map->mapName + "\" has a stored run that does not load (" + path +
                       "); no ghost to watch");
        ghostLoads[i] = ok ? 1 : 0;
    }
    return ghostLoads[i] == 1;
}

void MapSelect::OnMapChange(int m) {
    std::shared_ptr<MapData> map = Map(m);
    if (!map) return;
    if (Text* name = mapNameText.Get()) name->SetText(MapName(map->mapName));
    const bool record = TimeTrialStore::HasRecord(*map);
    if (Text* time = mapTimeText.Get())
        // TRANSLATORS: under the map's name on the time trial's map screen; {0} is the time, or
        // "None" (translated below) before the first record.
        time->SetText(Tr("<color=yellow>Best time:</color> {0}",
                         record ? LocalText(TimeTrialManager::GetFormatTime(TimeTrialStore::GetRecord(*map)))
                                : TrC("best time", "None")));
    SetActive(viewGhostButton, record && GhostLoads(m));
    SetActive(viewHistoryButton, TimeTrialStore::HasHistory(*map));
}

void MapSelect::Next() {
    std::shared_ptr<MapData> map = CurrentMap();
    if (!map) return;
    Settings::timeTrialMap = map;
    Settings::viewGhost = false;
    Settings::ghostViewCharacter = -1;
    GetGameObject()->SetActive(false);
    if (GameObject* c = chooseCharacterMenu.Get()) {
        if (MainMenu* m = mainMenu.Get()) m->backToMapScreen = true;
        c->SetActive(true);
    } else if (onPlay) {
        onPlay();
    } else if (MainMenu* m = mainMenu.Get()) {
        m->PlayGame();
    }
}

void MapSelect::ShowHistory() {
    std::shared_ptr<MapData> map = CurrentMap();
    Transform* panel = FindNamed(GetTransform(), "MapHistory");
    if (!map || !panel) return;
    std::string list;
    if (auto records = TimeTrialStore::GetMapHistory(*map)) list = HistoryText(*records);
    Transform* box = ChildAt(panel, 0);
    if (Text* title = TextAt(ChildAt(box, 0))) title->SetText(Tr("Best times: {0}", MapName(map->mapName)));
    if (Text* lines = TextAt(ChildAt(box, 1))) lines->text = list;
    panel->GetGameObject()->SetActive(true);
    SetInteractable(GetGameObject(), false);
    // The panel's own button takes the focus, so the arrows do not reach the screen behind it.
    if (auto* close = panel->GetGameObject()->GetComponentInChildren<Selectable>()) close->Select();
}

void MapSelect::HideHistory() {
    if (Transform* panel = FindNamed(GetTransform(), "MapHistory")) panel->GetGameObject()->SetActive(false);
    SetInteractable(GetGameObject(), true);
    if (ItemSelectUI* carousel = selectUI.Get()) carousel->Select();
}

void MapSelect::ViewGhost() {
    std::shared_ptr<MapData> map = CurrentMap();
    if (!map) return;
    Settings::timeTrialMap = map;
    if (!TimeTrialStore::HasRecord(*map)) return;
    ItemSelectUI* carousel = selectUI.Get();
    if (!carousel || !GhostLoads(carousel->curItem)) return;
    Settings::viewGhost = true;
    // Worn for this run only: the player's own stored choice stays as it is.
    Settings::ghostViewCharacter = GhostCharacter();
    if (onPlay) onPlay();
    else if (MainMenu* m = mainMenu.Get()) m->PlayGame();
}

void RegisterMapSelectComponents() {
    using nlohmann::json;
    ComponentRegistry::Register<MapSelect>("MapSelect");
    const char* t = "MapSelect";
    ComponentRegistry::Method<MapSelect>(t, "Next", [](MapSelect& m, const json&) { m.Next(); });
    ComponentRegistry::Method<MapSelect>(t, "ShowHistory", [](MapSelect& m, const json&) { m.ShowHistory(); });
    ComponentRegistry::Method<MapSelect>(t, "HideHistory", [](MapSelect& m, const json&) { m.HideHistory(); });
    ComponentRegistry::Method<MapSelect>(t, "ViewGhost", [](MapSelect& m, const json&) { m.ViewGhost(); });
}

}  // namespace hh
