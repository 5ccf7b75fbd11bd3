#include "game/match/HudBuild.h"

#include <string>
#include <tuple>

#include "game/controls/Tutorial.h"
#include "game/core/GameTexts.h"
#include "game/core/HelperBehaviours.h"
#include "game/core/KeyNames.h"
#include "game/core/Settings.h"
#include "game/match/HudMarkers.h"
#include "game/match/MatchPanels.h"
#include "game/match/NameTags.h"
#include "game/presentation/UiAnimations.h"
#include "game/presentation/UiBuild.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {

// Smoked glass for the strips over the race: the kill log's rows and the top bar. It must let the
// sky through: behind the panels' 85% a white cloud kept a seventh of its light, too little to
// stand out, and lost the sky's blue that the glass around it kept, so it read as a grey smudge
// darker than the bar. At 55% a cloud is a clearly lighter puff.
const Color kStrip{0.05f, 0.06f, 0.10f, 0.55f};

// Both axes of the object the animator sits on, through the given keys.
void ScaleKeys(AnimationClip& clip, const std::vector<Keyframe>& keys) {
    // Each key is a time, a value and two slopes; zero slopes let the value come to rest at the
    // key.
    clip.AddCurve("", "scale.x", AnimationCurve(keys));
    clip.AddCurve("", "scale.y", AnimationCurve(keys));
}

// "Get to the" waits hidden, pops in with "GetToThe", and lifts to make room for the
// getaway's name with "Long", whose first frame tells the name to come in.
std::shared_ptr<AnimatorController> BannerController() {
    // Built on the first call and shared from then on, so a change to the controller reaches every
    // banner using it.
    static std::shared_ptr<AnimatorController> shared;
    if (shared) return shared;
    auto hidden = std::make_shared<AnimationClip>();
    hidden->name = "AnnounceHidden";
    // Hides the banner by scale, not by switching it off, so its animator stays active and can
    // take the first trigger.
    ScaleKeys(*hidden, {{0, 0, 0, 0}});
    hidden->length = 0.1f;

    auto pop = std::make_shared<AnimationClip>();
    pop->name = "AnnounceGetToThe";
    // Grows from nothing to 118 % at 0.18 s and settles at full size at 0.32 s. The rotation has
    // its keys at the same times, so swing and bounce end together.
    ScaleKeys(*pop, {{0, 0, 0, 0}, {0.18f, 1.18f, 0, 0}, {0.32f, 1, 0, 0}});
    pop->AddCurve("", "rotation.z", AnimationCurve({{0, -10, 0, 0}, {0.18f, 3, 0, 0}, {0.32f, 0, 0, 0}}));
    // The lift leaves the banner 30 units up; this constant curve puts it back down when the pop
    // plays again.
    pop->AddCurve("", "position.y", AnimationCurve({{0, 0, 0, 0}}));
    pop->length = 0.32f;

    auto lift = std::make_shared<AnimationClip>();
    lift->name = "AnnounceLong";
    // Only a lift: left at its own size the banner stays crisp on the software renderer.
    ScaleKeys(*lift, {{0, 1, 0, 0}});
    lift->AddCurve("", "position.y", AnimationCurve::EaseInOut(0, 0, 0.3f, 30));
    // The listener in BuildAnnouncement compares this exact name, so both have to change together.
    lift->AddEvent(0, "GetawayIn");
    lift->length = 0.3f;

    auto c = std::make_shared<AnimatorController>();
    c->name = "Announcement";
    // No transition leads back to this state, so it shows only until the first trigger.
    c->AddState("Hidden", hidden);
    c->AddState("GetToThe", pop);
    c->AddState("Long", lift);
    // Starting from "Any" lets either clip play whatever state the banner is in, for instance the
    // pop again after a lift.
    c->AddTransition("Any", "GetToThe", "GetToThe");
    c->AddTransition("Any", "Long", "Long");
    shared = c;
    return c;
}

// A name or number that comes in with a bounce whenever it is shown.
std::shared_ptr<AnimatorController> PopInController() {
    static std::shared_ptr<AnimatorController> shared;
    if (shared) return shared;
    auto pop = std::make_shared<AnimationClip>();
    pop->name = "PopIn";
    // Starts at a fifth of its size, overshoots to 122 % at 0.2 s and rests at full size at 0.36
    // s. With a single state there is no trigger to set.
    ScaleKeys(*pop, {{0, 0.2f, 0, 0}, {0.2f, 1.22f, 0, 0}, {0.36f, 1, 0, 0}});
    pop->length = 0.36f;
    auto c = std::make_shared<AnimatorController>();
    c->name = "PopIn";
    c->AddState("Pop", pop);
    shared = c;
    return c;
}

// Which controller plays for whom is settled by presses, maybe already in the menus; the line
// says what the next press would do.
LocalText ReadyUpPadHint(int humans) {
    if (humans >= 2 && !Input::PadSlotClaimed(0)) return Tr("Controllers: any button (each one pressed joins as the next player)");
    if (humans >= 2 && !Input::PadSlotClaimed(1)) return Tr("Controllers: any button (the next one pressed plays Player 2)");
    return Tr("Controllers: any button");
}

// Names the keys as chosen in the settings, the ones the ready-up listens to; the player's
// on-screen buttons below answer a click (or a tap) as well.
LocalText ReadyUpKeyHint(int player) {
    const auto keys = Settings::keyBindings().PlayerKeys(player);
    // TRANSLATORS: {0} is "Player 1" or "Player 2"; {1}, {2}, {3} are the player's three keys.
    return Tr("{0}: press {1}, {2} or {3} when ready", PlayerName(player), KeyText(keys[0]), KeyText(keys[1]),
              KeyText(keys[2]));
}

LocalText ReadyUpPointerHint(int humans) {
    if (Settings::IsMobile()) return humans >= 2 ? Tr("or tap one of your buttons below") : Tr("or tap a button below");
    return humans >= 2 ? Tr("or click one of your buttons below") : Tr("or click a button below");
}

void BuildScoreboard(Transform& topBar) {
    GameObject* board = Element("Scoreboard", &topBar, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {16, 0}, {200, 68}});
    auto* columns = board->AddComponent<HorizontalLayoutGroup>();
    columns->spacing = 10;
    for (int i = 0; i < 2; ++i) {
        GameObject* col = Element(i == 0 ? "Column1" : "Column2", &board->GetTransform(), Centered({90, 68}));
        col->AddComponent<VerticalLayoutGroup>()->childForceExpandHeight = false;
    }
    board->AddComponent<Scoreboard>()->scoreObj = ScoreRowTemplate();
}

void BuildTrialClock(Transform& topBar) {
    GameObject* clock = Element("TrialClock", &topBar, Centered({300, 60}));
    ShadowedText(Element("Time", &clock->GetTransform(), Fill()), "0.000", 44, TextAnchor::MiddleCenter, UiStyle::kGold);
    GameObject* best = Element("Record", &clock->GetTransform(), {{1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {24, 0}, {320, 40}});
    ShrinkToFit(ShadowedText(best, "", 26, TextAnchor::MiddleLeft), 26);
    best->SetActive(false);
    // Child 2, shown while the best run is watched rather than raced: nothing to steer.
    GameObject* watching = Element("Watching", &clock->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {1, 0.5f}, {-20, 0}, {400, 44}});
    ShrinkToFit(ShadowedText(Element("Label", &watching->GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-26, 0}, {-52, 0}}),
                             Tr(kWatchingLabel), 28, TextAnchor::MiddleRight, UiStyle::kGold),
                28);
    AddImage(Element("Ghost", &watching->GetTransform(), {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {40, 40}}), "icon_ghost")
        ->preserveAspect = true;
    // Grows leftwards from the clock, towards the scores' side of the bar.
    watching->AddComponent<TextRoom>()->moveWithWidth = false;
    watching->SetActive(false);
    clock->SetActive(false);
}

}  // namespace

std::shared_ptr<Template> ScoreRowTemplate() {
    return CodeTemplate("ScoreRow", [](GameObject* o) {
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {90, 32};
        auto* le = o->AddComponent<LayoutElement>();
        le->preferredHeight = 32;
        // The head on a disc of the player's colour, as on the progress bar.
        GameObject* disc = Element("HeadDisc", &o->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {32, 32}});
        AddImage(disc, "head_disc")->raycastTarget = false;
        GameObject* head = Element("CharacterHead", &disc->GetTransform(), Centered({26, 26}, {0, 1}));
        AddImage(head, nullptr)->preserveAspect = true;
        GameObject* wins = Element("Wins", &o->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {40, 0}, {50, 32}});
        ShadowedText(wins, "0", 26, TextAnchor::MiddleLeft);
    });
}

std::shared_ptr<Template> LogEntryTemplate() {
    return CodeTemplate("LogEntry", [](GameObject* o) {
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {344, 30};
        auto* le = o->AddComponent<LayoutElement>();
        le->preferredHeight = 30;
        le->preferredWidth = 344;
        AddImage(o, nullptr, kStrip)->raycastTarget = false;
        // Killer, icon, victim; a line without a victim puts its one name after the icon. Each
        // name leaves room on its outer side for a computer player's tag.
        // A longer name ("Giocatore 4") shrinks rather than reaching the icon.
        for (auto [name, x, align] : {std::tuple{"Who", 8.0f, TextAnchor::MiddleRight}, std::tuple{"Whom", 200.0f, TextAnchor::MiddleLeft}}) {
            Text* t = ShadowedText(Element(name, &o->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {x, 0}, {136, 28}}), "", 21,
                                   align);
            ShrinkToFit(t, 21);
            AddComputerTag(*t);
        }
        // Wide enough for a long gun to read at a glance, with a gap to the names either side.
        AddImage(Element("Icon", &o->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {172, 0}, {52, 26}}), nullptr)
            ->preserveAspect = true;
        // A line stays up for a few seconds.
        o->AddComponent<DeactivateObj>()->deactivateTime = 4;
    });
}

std::shared_ptr<Template> ProgressHeadTemplate() {
    return CodeTemplate("ProgressHead", [](GameObject* o) {
        auto* rt = o->AddComponent<RectTransform>();
        // Anchored to the holder's left edge with the pivot in the middle, so a head's x position
        // is the distance of its centre from that edge.
        rt->anchorMin = rt->anchorMax = {0, 0.5f};
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = {38, 38};
        // The disc behind the head takes the player's colour.
        AddImage(o, "head_disc");
        // At 30 units inside a disc of 38, the head leaves a coloured rim of about 4 units.
        AddImage(Element("Head", &o->GetTransform(), Centered({30, 30}, {0, 1})), nullptr)->preserveAspect = true;
    });
}

std::shared_ptr<Template> SummaryRowTemplate() {
    return CodeTemplate("SummaryRow", [](GameObject* o) {
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {300, 34};
        auto* le = o->AddComponent<LayoutElement>();
        le->preferredHeight = 34;
        le->preferredWidth = 300;
        ShadowedText(Element("Place", &o->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {14, 0}, {60, 30}}), "", 24,
                     TextAnchor::MiddleLeft);
        AddImage(Element("Head", &o->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {82, 0}, {30, 30}}), nullptr)
            ->preserveAspect = true;
        AddComputerTag(*ShadowedText(Element("Name", &o->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {124, 0}, {170, 30}}),
                                     "", 24, TextAnchor::MiddleLeft));
        // The list places the row; the row widens with larger text and its parts spread out.
        o->AddComponent<TextRoom>()->moveWithWidth = false;
        for (const char* part : {"Place", "Head", "Name"})
            o->GetTransform().Find(part)->GetGameObject()->AddComponent<TextRoom>();
    });
}

std::shared_ptr<Template> WinnerTextTemplate() {
    return CodeTemplate("WinnerText", [](GameObject* o) {
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {170, 80};
        auto* le = o->AddComponent<LayoutElement>();
        le->preferredWidth = 170;
        AddComputerTag(*ShadowedText(o, "", 40, TextAnchor::MiddleCenter));
    });
}

TopBar BuildTopBar(Transform& canvas) {
    GameObject* topBar = Element("TopBar", &canvas, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 90}, {0, 74}});
    AddImage(topBar, nullptr, kStrip);
    auto* slide = topBar->AddComponent<Anim_RectPos>();
    slide->targetPos = {0, 0};
    slide->animationTime = 0.4f;
    slide->SetEnabled(false);
    BuildScoreboard(topBar->GetTransform());
    // Child 1, the race's progress bar, gives way to child 3, the trial clock (time in its child 0),
    // in a time trial: one runner has nobody to be ahead of.
    BuildProgressBar(topBar->GetTransform());
    Button* pauseButton = AddButton(&topBar->GetTransform(), "PauseButton", "II", {0, 0}, "button_blue");
    if (auto* prt = pauseButton->GetGameObject()->GetComponent<RectTransform>()) {
        prt->anchorMin = prt->anchorMax = prt->pivot = {1, 0.5f};
        prt->anchoredPosition = {-16, 0};
        prt->sizeDelta = {64, 56};
    }
    BuildTrialClock(topBar->GetTransform());
    return {topBar, pauseButton};
}

GameLog* BuildKillLog(Transform& canvas) {
    GameObject* logObj = Element("GameLog", &canvas, {{1, 1}, {1, 1}, {1, 1}, {-16, -84}, {360, 170}});
    auto* logLayout = logObj->AddComponent<VerticalLayoutGroup>();
    logLayout->childForceExpandHeight = false;
    logLayout->childAlignment = TextAnchor::UpperRight;
    logLayout->spacing = 3;
    auto* gameLog = logObj->AddComponent<GameLog>();
    gameLog->logObj = LogEntryTemplate();
    gameLog->defualtIcons = {Sprite::Find("icon_skull"), Sprite::Find("icon_flag")};
    return gameLog;
}

void BuildDamageOverlay(Transform& canvas, int humans) {
    GameObject* health = Element("HealthUI", &canvas, Fill());
    auto* healthUi = health->AddComponent<HealthUI>();
    for (int i = 0; i < 2; ++i) {
        RectDef r = Fill();
        if (humans >= 2) r = {{i * 0.5f, 0}, {i * 0.5f + 0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
        GameObject* overlay = Element(i == 0 ? "Overlay1" : "Overlay2", &health->GetTransform(), r);
        Image* img = AddImage(overlay, "damage_vignette", Color(1, 1, 1, 0));
        img->raycastTarget = false;
        overlay->SetActive(i < humans);
        healthUi->healthImages.emplace_back(img);
    }
    // It reddens the world, not the top bar, the log and the item rows drawn over it.
    health->GetTransform().SetAsFirstSibling();
}

GameObject* BuildSplitScreenBar(Transform& canvas) {
    GameObject* bar = Element("SplitScreenBar", &canvas, {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {8, 0}});
    AddImage(bar, nullptr, Color(0.08f, 0.08f, 0.12f, 1));
    // Under the top bar and the log, which span both halves.
    bar->GetTransform().SetAsFirstSibling();
    bar->SetActive(false);
    return bar;
}

GameObject* BuildReadyUp(Transform& canvas, int humans) {
    GameObject* readyUp = Element("ReadyUp", &canvas, Centered({720, 360}, {0, 20}));
    AddImage(readyUp, nullptr, UiStyle::kPanel);
    Text* objective = ShadowedText(Element("ObjectiveText", &readyUp->GetTransform(), Centered({680, 110}, {0, 106})),
                                   "", 34, TextAnchor::MiddleCenter);
    objective->horizontalOverflow = HorizontalWrapMode::Wrap;
    ShrinkToFit(objective, 34);
    // "Cannot win on a tie" says what, this says how: the rule in the words of a race.
    Text* tieRule = ShadowedText(Element("TieRule", &readyUp->GetTransform(), Centered({660, 52}, {0, 26})), Tr(kTieRuleHint),
                                 20, TextAnchor::MiddleCenter, Color(0.85f, 0.88f, 0.95f, 1));
    tieRule->horizontalOverflow = HorizontalWrapMode::Wrap;
    ShrinkToFit(tieRule, 20);
    GameObject* finalMenu = Element("FinalMenu", &readyUp->GetTransform(), Centered({680, 130}, {0, -96}));
    LocalText hint = ReadyUpKeyHint(0);
    if (humans >= 2) hint = TwoLines(hint, ReadyUpKeyHint(1));
    ShrinkToFit(ShadowedText(Element("KeyHint", &finalMenu->GetTransform(), Centered({680, humans >= 2 ? 64.0f : 34.0f}, {0, 30})),
                             hint, 24, TextAnchor::MiddleCenter, UiStyle::kGold),
                24);
    ShrinkToFit(ShadowedText(Element("PointerHint", &finalMenu->GetTransform(),
                                     Centered({680, 26}, {0, humans >= 2 ? -16.0f : -2.0f})),
                             ReadyUpPointerHint(humans), 20, TextAnchor::MiddleCenter, UiStyle::kGold),
                20);
    ShrinkToFit(ShadowedText(Element("PadHint", &finalMenu->GetTransform(),
                                     Centered({680, 24}, {0, humans >= 2 ? -44.0f : -32.0f})),
                             ReadyUpPadHint(humans), 19, TextAnchor::MiddleCenter),
                19);
    // The hints under the ready-up widen with larger text rather than shrink below it.
    for (const char* name : {"KeyHint", "PointerHint", "PadHint"})
        if (Transform* hintT = finalMenu->GetTransform().Find(name)) hintT->GetGameObject()->AddComponent<TextRoom>()->share = 0.3f;
    finalMenu->SetActive(false);
    auto* readyUpPanel = readyUp->AddComponent<ReadyUp>();
    readyUpPanel->objectiveText = objective;
    // A player's first match opens with the how-to-play panel; the ready-up waits behind it.
    if (Settings::realPlayers().value > 0 && !Tutorial::Seen())
        BuildTutorial(&readyUp->GetTransform(), readyUpPanel)->GetGameObject()->SetActive(true);
    readyUp->SetActive(false);
    return readyUp;
}

GameObject* BuildRoundWinner(Transform& canvas) {
    GameObject* winners = Element("RoundWinner", &canvas, Centered({900, 124}, {0, 52}));
    // A band behind the names keeps them readable over any map; its foot holds the caption.
    AddImage(winners, nullptr, Color(0.05f, 0.06f, 0.10f, 0.7f))->raycastTarget = false;
    auto* winnersRow = winners->AddComponent<HorizontalLayoutGroup>();
    winnersRow->childAlignment = TextAnchor::MiddleCenter;
    winnersRow->childForceExpandWidth = false;
    winnersRow->spacing = 14;
    winnersRow->padding.bottom = 38;
    winners->SetActive(false);
    return winners;
}

GameObject* BuildRoundWinnerCaption(Transform& canvas) {
    // Over the foot of the winners' band (a sibling, so the band's children stay the names).
    GameObject* caption = Element("RoundWinnerCaption", &canvas, Centered({900, 36}, {0, 10}));
    ShadowedText(caption, "", 28, TextAnchor::MiddleCenter, UiStyle::kGold)->raycastTarget = false;
    caption->SetActive(false);
    return caption;
}

GameObject* BuildTieNotice(Transform& canvas) {
    GameObject* tie = Element("TieText", &canvas, Centered({900, 60}, {0, -40}));
    ShadowedText(tie, Tr("Tie! Nobody wins the match on a tie"), 34, TextAnchor::MiddleCenter, UiStyle::kGold);
    auto* tieSound = tie->AddComponent<AudioSource>();
    tieSound->clip = Audio::Find("Tie");
    tieSound->playOnAwake = false;
    tie->SetActive(false);
    return tie;
}

// The bar stretches with its parent and is 340 units narrower. Shifted 100 to the right, it leaves
// 270 free on the left and 70 on the right: in a parent of 1280 it is 940 wide and runs from 270
// to 1210.
GameObject* BuildProgressBar(Transform& topBar) {
    // Between the scoreboard on the left and the pause corner on the right.
    GameObject* bar = Element("ProgressBar", &topBar, {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {100, -2}, {-340, 44}});
    GameObject* track = Element("Track", &bar->GetTransform(), {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 18}});
    Image* trackImg = AddImage(track, "slider_track");
    trackImg->type = ImageType::Sliced;
    trackImg->raycastTarget = false;
    // Hangs outside the bar, from 6 to 40 units past its right end, and so stays within the 70
    // left free there.
    GameObject* goal = Element("Getaway", &bar->GetTransform(), {{1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {6, 4}, {34, 34}});
    AddImage(goal, "icon_flag")->preserveAspect = true;
    // Heads sit 15 units in from each end, so the first and the last are not cut by the ends.
    GameObject* heads = Element("Heads", &bar->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {15, 0}, {0, 44}});
    auto* pos = bar->AddComponent<PlayerPosUI>();
    pos->playerUIHolder = heads;
    pos->mapPlayerObj = ProgressHeadTemplate();
    return bar;
}

GameObject* BuildAnnouncement(Transform& canvas) {
    GameObject* announce = Element("SoundStartMenu", &canvas, Centered({900, 240}, {0, 70}));
    GameObject* general = Element("General", &announce->GetTransform(), Centered({900, 90}, {0, 55}));
    GameObject* banner = Element("Banner", &general->GetTransform(), Fill());
    GameObject* ribbon = Element("Ribbon", &banner->GetTransform(), Centered({420, 78}));
    Image* ribbonImg = AddImage(ribbon, "panel_dark");
    ribbonImg->type = ImageType::Sliced;
    ribbonImg->raycastTarget = false;
    // TRANSLATORS: the start of a round, in big letters; the getaway's name pops in alone under
    // it ("Helicopter"), so a phrase that needs no article or ending to agree with it reads best.
    // On the ribbon, clear of its torn ends: a longer phrase shrinks rather than running off it.
    ShrinkToFit(ShadowedText(Element("GetToThe", &banner->GetTransform(), Centered({370, 78})), Tr("Get to the"), 46,
                             TextAnchor::MiddleCenter),
                46);
    auto* bannerAnim = banner->AddComponent<Animator>();
    bannerAnim->SetController(BannerController());

    GameObject* getaway = Element("GetAway", &announce->GetTransform(), Centered({900, 110}, {0, -40}));
    ShrinkToFit(ShadowedText(getaway, "", 76, TextAnchor::MiddleCenter, UiStyle::kGold), 76);
    getaway->AddComponent<Outline>()->effectDistance = {2, 2};
    getaway->AddComponent<Animator>()->SetController(PopInController());
    getaway->SetActive(false);
    Handle<GameObject> name(getaway);
    bannerAnim->AddEventListener([name](const AnimationEvent& e) {
        if (e.function != "GetawayIn") return;
        if (GameObject* o = name.Get()) o->SetActive(true);
    });

    auto* countdown = announce->AddComponent<CountdownMenu>();
    auto* getToSound = announce->AddComponent<AudioSource>();
    getToSound->clip = Audio::Find("CountdownBeep");
    getToSound->playOnAwake = false;
    countdown->gettotheSound = getToSound;
    GameObject* nameSound = GameObject::Create("GetawaySound", &announce->GetTransform());
    auto* getawaySound = nameSound->AddComponent<AudioSource>();
    getawaySound->playOnAwake = false;
    countdown->getawaySound = getawaySound;
    announce->SetActive(false);
    return announce;
}

GameObject* BuildRoundSummary(Transform& canvas) {
    GameObject* panel = Element("RoundSummary", &canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, -92}, {320, 160}});
    Image* bg = AddImage(panel, nullptr, Color(0.05f, 0.06f, 0.10f, 0.8f));
    bg->raycastTarget = false;
    panel->AddComponent<TextRoom>()->moveWithWidth = false;
    auto* list = panel->AddComponent<VerticalLayoutGroup>();
    list->childForceExpandHeight = false;
    list->childAlignment = TextAnchor::UpperCenter;
    list->padding = {10, 10, 6, 6};
    panel->AddComponent<RoundSummary>()->rowObj = SummaryRowTemplate();
    panel->SetActive(false);
    return panel;
}

GameObject* BuildSplitScreenLabels(Transform& canvas, int humans) {
    // Top left of each half, under the top bar: the bottom corners hold the on-screen buttons
    // at the ready-up (and on touch screens) and the item rows.
    const RectDef head{{0, 1}, {0, 1}, {0, 1}, {24, -84}, {300, 40}};
    GameObject* one = Element("PlayerOneCanvas", &canvas, {{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    ShadowedText(Element("Label", &one->GetTransform(), head), PlayerName(0), 26, TextAnchor::UpperLeft,
                 Settings::PlayerColor(0));
    // Only a split screen needs to say whose half is whose.
    one->SetActive(humans >= 2);
    GameObject* two = Element("PlayerTwoCanvas", &canvas, {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    ShadowedText(Element("Label", &two->GetTransform(), head), PlayerName(1), 26, TextAnchor::UpperLeft,
                 Settings::PlayerColor(1));
    two->SetActive(false);
    return two;
}

void BuildPlayerMarkers(Transform& canvas, int humans, const std::array<Camera*, 2>& cams) {
    GameObject* root = Element("PlayerMarkers", &canvas, Fill());
    // Every view gets a marker for every human, its own player included: two humans make four
    // markers, one makes one and none makes none. More than two are ignored, as there are only two
    // cameras.
    for (int view = 0; view < humans && view < 2; ++view)
        for (int id = 0; id < humans && id < 2; ++id) {
            // Anchored to the canvas's bottom left corner with the pivot at the bottom centre, so
            // a marker's position counts from that corner and names the point under its arrow.
            GameObject* m = Element("Marker P" + std::to_string(id + 1) + " view " + std::to_string(view + 1),
                                    &root->GetTransform(), {{0, 0}, {0, 0}, {0.5f, 0}, {0, 0}, {60, 60}});
            GameObject* visual = Element("Tag", &m->GetTransform(), Fill());
            Text* t = ShadowedText(Element("Label", &visual->GetTransform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 34}}),
                                   "", 28, TextAnchor::MiddleCenter);
            t->raycastTarget = false;
            t->GetGameObject()->AddComponent<Outline>()->effectDistance = {1.5f, 1.5f};
            Image* arrow = AddImage(Element("Arrow", &visual->GetTransform(), {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 4}, {24, 20}}),
                                    "marker_arrow");
            arrow->raycastTarget = false;
            arrow->preserveAspect = true;
            auto* marker = m->AddComponent<PlayerMarker>();
            // The ID says whom the marker belongs to and the view which camera it is shown for:
            // "Marker P2 view 1" is player ID 1 with camera 0.
            marker->playerID = id;
            marker->cam = cams[static_cast<std::size_t>(view)];
        }
}

}  // namespace hh
