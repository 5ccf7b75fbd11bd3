/*
 * Lists the saved replays and lets the player watch, keep, delete or export the chosen one.
 * Refresh reads the store into list_ and builds one button per entry in rows_; current_ indexes
 * both, so the two must keep the same order and length, and -1 means nothing is chosen. Choose
 * moves current_, and the actions read it. Video export runs in a child process whose state is
 * shared by the whole program, polled by the screen while it shows and by a small component on the
 * canvas while it is hidden. The builders at the end create the objects, wire the buttons and
 * leave the screen inactive.
 */
#include "game/menus/ReplaysScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "game/controls/MenuButtons.h"
#include "game/core/Settings.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuBuild.h"
#include "game/presentation/UiBuild.h"
#include "game/replay/ReplayWatch.h"
#include "platform/core/ChildProcess.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Translation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenNotice.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {

// A row and its gap take 104 units, so the 520-unit window shows exactly five entries.
constexpr float kRowHeight = 96;
constexpr float kRowGap = 8;
constexpr float kListWidth = 800;
constexpr float kListHeight = 520;

const Color kRow{0.16f, 0.18f, 0.26f, 0.96f};
const Color kRowBad{0.24f, 0.14f, 0.16f, 0.96f};
const Color kDimText{0.78f, 0.81f, 0.88f, 1.0f};
const Color kWarn{1.0f, 0.62f, 0.48f, 1.0f};

// Alpha is dropped. Channels are clamped and rounded, so 0.5 gives 0.5 * 255 + 0.5 = 128, written
// as 80.
std::string Hex(Color c) {
    char buf[16];
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", b(c.r), b(c.g), b(c.b));
    return buf;
}

// A zero or negative time counts as unknown and gives an empty string; other times are shown in
// the machine's local time zone.
std::string DateText(std::int64_t unixSeconds) {
    if (unixSeconds <= 0) return "";
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
    return buf;
}

// Counts 60 frames to the second and drops the remainder: 5430 frames are 90 seconds, shown as
// 1:30.
std::string LengthText(std::uint32_t frames) {
    const std::uint32_t s = frames / 60;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u:%02u", s / 60, s % 60);
    return buf;
}

// "Player 2", with the HUD's "CPU" beside a computer player, in the player's colour.
std::string PlayerName(int slot, bool human) {
    // Slots count from 0 and players from 1. The result carries markup, so the Text that shows it
    // needs supportRichText. The CPU tag sits inside the colour tag and takes the player's colour.
    std::string s = "<color=" + Hex(Settings::PlayerColor(slot)) + ">" + Tr("Player {0}", slot + 1).Str();
    if (!human) s += " <size=14>" + TrC("tag", "CPU").Str() + "</size>";
    return s + "</color>";
}

// A replay cut short still plays up to where it stops, so it counts as watchable. This one test
// decides the row colour, the layout, and whether Watch and Export are allowed.
bool Watchable(const ReplayListing& r) {
    return r.status == ReplayListing::Status::Readable || r.status == ReplayListing::Status::CutShort;
}

LocalText WhatText(const ReplayListing& r) {
    std::string maps;
    for (const ReplayMap& m : r.maps) maps += (maps.empty() ? "" : ", ") + m.name;
    if (r.kind == ReplayKind::TimeTrial) return Tr("Time trial: {0}", maps);
    return LocalText(maps);
}

LocalText StatusText(const ReplayListing& r) {
    switch (r.status) {
        case ReplayListing::Status::Readable: return LocalText("");
        case ReplayListing::Status::CutShort:
            return Tr("Cut short at {0}", LengthText(r.frames));
        case ReplayListing::Status::Damaged:
        case ReplayListing::Status::Unplayable:
            // The reader's own line says why; it stays English, as the log's lines do.
            return Tr("Can't be watched: {0}", r.statusLine);
    }
    return LocalText("");
}

// One entry of the list.
Button* BuildRow(Transform* content, const ReplayListing& r, int index) {
    // Rows hang from the content's top edge: row 3 sits at -3 * 104 = -312. The width is the
    // content's less 16.
    GameObject* o = Element("Replay" + std::to_string(index), content,
                            {{0, 1}, {1, 1}, {0.5f, 1}, {0, -index * (kRowHeight + kRowGap)}, {-16, kRowHeight}});
    // Flat rows: a sliced panel stretched to a list row reads as a button, not an entry.
    Image* back = AddImage(o, nullptr, Watchable(r) ? kRow : kRowBad);
    auto* b = o->AddComponent<Button>();
    b->targetGraphic = back;
    Transform* t = &o->GetTransform();
    Text* what = ShadowedText(Element("What", t, {{0, 1}, {1, 1}, {0, 1}, {20, -10}, {-250, 32}}),
                              LocalText(DateText(r.startDate) + "   "), 20, TextAnchor::MiddleLeft);
    what->text += WhatText(r).Str();
    // A file whose header cannot be read says nothing of its match: its name tells it apart.
    if (r.startDate <= 0 && r.maps.empty()) what->text = r.name;
    // One line: a match over many maps, or a long language, shrinks rather than wraps.
    ShrinkToFit(what, 20, 12);
    std::string players;
    for (const ReplayPlayer& p : r.players) players += (players.empty() ? "" : "   ") + PlayerName(p.slot, p.human);
    Text* who = AddText(Element("Players", t, {{0, 1}, {1, 1}, {0, 1}, {20, -44}, {-250, 24}}), LocalText(""), 18,
                        TextAnchor::MiddleLeft);
    // The names are already translated and carry colour tags, so they are assigned as plain text
    // with rich text switched on.
    who->text = players;
    who->supportRichText = true;
    if (r.status != ReplayListing::Status::Readable) {
        // The reader's reason for a file that cannot be watched is long: two lines where the
        // players would stand.
        const bool bad = !Watchable(r);
        // A cut-short replay keeps its players line, so its note goes on a single line below it,
        // at -70 instead of -44.
        Text* status = AddText(Element("Status", t, {{0, 1}, {1, 1}, {0, 1}, {20, bad ? -44.0f : -70.0f}, {-40, bad ? 44.0f : 22.0f}}),
                               StatusText(r), 16, TextAnchor::UpperLeft, kWarn);
        if (bad) status->horizontalOverflow = HorizontalWrapMode::Wrap;
        ShrinkToFit(status, 16, 10);
    }
    // The winner and the length at the right.
    if (Watchable(r)) {
        Text* winner = AddText(Element("Winner", t, {{1, 1}, {1, 1}, {1, 1}, {-20, -10}, {230, 30}}), LocalText(""), 20,
                               TextAnchor::MiddleRight, UiStyle::kGold);
        winner->supportRichText = true;
        // A match cut short was won by nobody, whoever led when it stopped.
        if (r.winnerSlot >= 0 && r.status == ReplayListing::Status::Readable) {
            // If the winning slot is not among the listed players, the name is shown without the
            // CPU tag.
            bool human = true;
            for (const ReplayPlayer& p : r.players)
                if (p.slot == r.winnerSlot) human = p.human;
            winner->text = "★ " + PlayerName(r.winnerSlot, human);
        } else {
            // "No winner" is said only of a complete match that is not a time trial; a time trial
            // or a cut-short replay leaves the place blank.
            winner->SetText(r.kind == ReplayKind::TimeTrial || r.status != ReplayListing::Status::Readable ? LocalText("")
                                                                                                          : Tr("No winner"));
        }
        AddText(Element("Length", t, {{1, 1}, {1, 1}, {1, 1}, {-20, -44}, {160, 24}}), LocalText(LengthText(r.frames)), 20,
                TextAnchor::MiddleRight, kDimText);
    }
    if (r.kept) {
        GameObject* tag = Element("Kept", t, {{1, 0}, {1, 0}, {1, 0}, {-16, 8}, {96, 24}});
        AddImage(tag, "panel", Color(0.55f, 0.44f, 0.12f, 1))->type = ImageType::Sliced;
        // TRANSLATORS: the mark on a replay the player keeps (never deleted by age).
        Text* kept = AddText(Element("Text", &tag->GetTransform(), Fill()), Tr("Kept"), 16, TextAnchor::MiddleCenter);
        ShrinkToFit(kept, 16, 6);
    }
    return b;
}

// ---- the export in the background ----

struct Export {
    // Set from a successful Start until Poll has dealt with the exit, so a null child means there
    // is no export to follow.
    std::unique_ptr<ChildProcess> child;
    std::string replayName, outName, outPath;
    double progress = 0;
};
// One export state for the whole process, independent of the screen object, so an export carries
// on when the screen is closed or rebuilt.
Export& Current() {
    static Export e;
    return e;
}

// Finds the first free name: for a stem of "match" it tries match.mp4, then match-2.mp4, then
// match-3.mp4. The error_code overload keeps a failing lookup from throwing; such a name is taken
// as free.
std::string VideoName(const std::string& dir, const std::string& replayName) {
    std::string stem = std::filesystem::path(replayName).stem().string();
    for (int n = 1;; ++n) {
        const std::string name = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".mp4";
        std::error_code ec;
        if (!std::filesystem::exists(Files::Join(dir, name), ec)) return name;
    }
}

}  // namespace

namespace video_exports {

// Runs this same program as a child that turns the replay into a video. Returns false with the
// reason in error if an export is running or the child cannot be started.
bool Start(const ReplayListing& replay, std::string& error) {
    Export& e = Current();
    if (e.child && e.child->Running()) {
        error = Tr("A video is being exported already").Str();
        return false;
    }
    const std::string exe = ChildProcess::SelfExecutable();
    if (exe.empty()) {
        error = "the game's own program file cannot be found";
        return false;
    }
    const std::string dir = Files::Join(Files::PersistentDataPath(), "Videos");
    // create_directories also returns false when the folder already exists, so the error code is
    // what tells a failure.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = dir + ": " + ec.message();
        return false;
    }
    e.replayName = replay.name;
    e.outName = VideoName(dir, replay.name);
    e.outPath = Files::Join(dir, e.outName);
    e.progress = 0;
    std::vector<std::string> argv{exe, "replay", replay.path, "--video-out", e.outPath, "--data-dir",
                                  Files::PersistentDataPath()};
    // HH_VIDEO_SIZE=WxH makes smaller videos (the tests use it); 1280x720 otherwise.
    if (const char* size = std::getenv("HH_VIDEO_SIZE"); size && *size) {
        argv.push_back("--size");
        argv.push_back(size);
    }
    e.child = std::make_unique<ChildProcess>();
    // Poll takes the progress from the lines the child prints. After a failed start the child is
    // dropped, so Running and Poll see no export.
    if (!e.child->Start(argv, {{"HH_VIDEO_PROGRESS", "lines"}}, &error)) {
        e.child.reset();
        return false;
    }
    Log::Info("Export video: " + replay.name + " to " + e.outPath);
    return true;
}

bool Running() { return Current().child && Current().child->Running(); }
double Progress() { return Current().progress; }
const std::string& ReplayName() { return Current().replayName; }

// Does nothing without a child, so it can be called every frame. It updates the progress, and on
// exit tells the player the outcome and frees the child.
void Poll() {
    Export& e = Current();
    if (!e.child) return;
    // The state is taken first and the line read afterwards, so the last line of a child that has
    // just exited still counts.
    const bool running = e.child->Poll();
    // "video 12.3 s / 95.0 s (13%)"
    const std::string& line = e.child->LastLine();
    // In the sample line atof starts after the bracket, reads 13 and stops at the percent sign,
    // giving 0.13. A line without both marks leaves the progress as it was.
    if (const std::size_t open = line.rfind('('), close = line.rfind("%)");
        open != std::string::npos && close != std::string::npos && close > open)
        e.progress = std::clamp(std::atof(line.c_str() + open + 1) / 100.0, 0.0, 1.0);
    if (running) return;
    const int rc = e.child->ExitCode();
    std::error_code ec;
    // Exit code 0 is not enough by itself: the file must also be there before the video is
    // announced.
    if (rc == 0 && std::filesystem::exists(e.outPath, ec)) {
        Log::Info("Export video: written to " + e.outPath);
        ScreenNotice::Show(Tr("Video saved: {0}", "Videos/" + e.outName).Str(), 5);
    } else {
        // The reason shown is the last line that is not a progress line; rfind with position 0
        // tests for the prefix. If the child printed nothing but progress, its last line stands
        // in.
        std::string why = line;
        for (const std::string& l : e.child->Lines())
            if (l.rfind("video ", 0) != 0) why = l;
        Log::Error("Export video failed (exit " + std::to_string(rc) + "): " + why);
        ScreenNotice::Show(Tr("The video could not be made: {0}", why).Str(), 6);
    }
    // Must come last, because line refers to text held by the child. From here on another export
    // can start.
    e.child.reset();
}

}  // namespace video_exports

// ---- the screen ----

ReplayStore ReplaysScreen::Store() const {
    // The store is made afresh for each use. Without a thisBuild hook it gets a default
    // ReplayExpect.
    const ReplayWatchHooks& hooks = ReplayWatch();
    return ReplayStore(ReplayStore::DefaultDirectory(), hooks.thisBuild ? hooks.thisBuild() : ReplayExpect{});
}

void ReplaysScreen::OnEnable() {
    // focusName is set before the screen opens and is used once. Clearing it afterwards lets the
    // next opening fall back to the entry chosen last.
    Refresh(focusName);
    focusName.clear();
}

void ReplaysScreen::Refresh(const std::string& focus) {
    // The choice is remembered by name, since positions shift when replays come or go. It is
    // copied before list_ is replaced, which invalidates references to the old entries.
    const std::string keepName = !focus.empty()                               ? focus
                                 : current_ >= 0 && current_ < static_cast<int>(list_.size()) ? list_[static_cast<std::size_t>(current_)].name
                                                                                                 : std::string();
    list_ = Store().List();
    RectTransform* c = content.Get();
    if (!c) return;
    // The loop below runs until no child is left, so the rows have to be destroyed at once rather
    // than at the end of the frame.
    Transform& ct = c->GetTransform();
    while (ct.ChildCount() > 0) Engine::Get().DestroyImmediate(ct.GetChild(ct.ChildCount() - 1)->GetGameObject());
    rows_.clear();
    for (std::size_t i = 0; i < list_.size(); ++i) {
        Button* b = BuildRow(&ct, list_[i], static_cast<int>(i));
        const int index = static_cast<int>(i);
        // The listener holds a handle, so a click after the screen is gone does nothing. The
        // captured index stays right because the buttons are rebuilt together with the list.
        Handle<ReplaysScreen> self(this);
        b->onClick.AddListener([self, index] {
            if (ReplaysScreen* s = self.Get()) {
                // A press on the chosen entry watches it; on another, chooses it.
                if (s->current_ == index) s->Watch();
                else s->Choose(index, true);
            }
        });
        rows_.emplace_back(b);
    }
    // Ten entries need 10 * 104 = 1040 units. Three need 312, which is raised to the window's 520.
    c->sizeDelta = {0, std::max(kListHeight, static_cast<float>(list_.size()) * (kRowHeight + kRowGap))};
    // Up and down go along the list; right goes to the actions, and left from them comes back.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Button* b = rows_[i].Get();
        b->navigation.mode = NavigationMode::Explicit;
        if (i > 0) b->navigation.selectOnUp = rows_[i - 1];
        if (i + 1 < rows_.size()) b->navigation.selectOnDown = rows_[i + 1];
        b->navigation.selectOnRight = Handle<Selectable>(watch.Get());
    }
    if (GameObject* e = emptyText.Get()) e->SetActive(list_.empty());
    if (Text* h = heading.Get()) h->SetText(Tr("Replays"));
    // If the remembered name is gone the first entry is chosen, and -1 stands for an empty list.
    int pick = list_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (list_[i].name == keepName) pick = static_cast<int>(i);
    // Reset so that Choose treats the pick as a change and logs it even when the index is the same
    // as before.
    current_ = -1;
    Choose(pick, true);
    Log::Info("Replays screen: " + std::to_string(list_.size()) + (list_.size() == 1 ? " replay" : " replays"));
}

// Makes an entry the current one and updates colours, actions and scrolling. An index past the end
// becomes the last entry; a negative one means none. Pass select as false when the focus is
// already on the row.
void ReplaysScreen::Choose(int index, bool select) {
    if (index >= static_cast<int>(list_.size())) index = static_cast<int>(list_.size()) - 1;
    const bool changed = index != current_;
    current_ = index;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (Button* b = rows_[i].Get())
            if (auto* img = b->GetComponent<Image>())
                img->color = static_cast<int>(i) == current_ ? Color(0.30f, 0.34f, 0.50f, 1)
                                                             : Watchable(list_[i]) ? kRow : kRowBad;
    UpdateActions();
    // With no entry the other actions have just been disabled, so the focus goes to Back whatever
    // select says.
    if (index < 0) {
        if (Button* b = back.Get()) b->Select();
        return;
    }
    EnsureVisible(index);
    if (select)
        if (Button* b = rows_[static_cast<std::size_t>(index)].Get()) b->Select();
    if (changed) {
        const ReplayListing& r = list_[static_cast<std::size_t>(index)];
        Log::Info("Replays screen: chose " + r.name + (r.status == ReplayListing::Status::Readable ? "" : " (" + r.statusLine + ")"));
    }
}

// Scrolls by the least amount that brings the row fully into the window. With ten entries the
// content is 1040 high and over is 520; row 7 spans 728 to 824, so from the top down becomes 824 -
// 520 = 304 and the normalized position 1 - 304 / 520, about 0.42.
void ReplaysScreen::EnsureVisible(int index) {
    ScrollRect* s = scroll.Get();
    RectTransform* c = content.Get();
    if (!s || !c) return;
    const float total = c->sizeDelta.y;
    const float over = total - kListHeight;
    // Content that fits has nowhere to scroll, and leaving here also avoids dividing by zero
    // below.
    if (over <= 0) return;
    // How far down the content is scrolled now (0 at the top), and where the row lies.
    float down = (1 - s->NormalizedPosition().y) * over;
    const float top = static_cast<float>(index) * (kRowHeight + kRowGap);
    const float bottom = top + kRowHeight;
    if (top < down) down = top;
    else if (bottom > down + kListHeight) down = bottom - kListHeight;
    s->SetNormalizedPosition({0, 1 - std::clamp(down / over, 0.0f, 1.0f)});
}

// Runs on each choice and in each Update, since an export can end without a press. Keep and Delete
// stay available for a file that cannot be watched.
void ReplaysScreen::UpdateActions() {
    const bool any = current_ >= 0;
    const bool can = any && Watchable(list_[static_cast<std::size_t>(current_)]);
    if (Button* b = watch.Get()) b->interactable = can;
    if (Button* b = exportVideo.Get()) b->interactable = can && !video_exports::Running();
    if (Button* b = keep.Get()) b->interactable = any;
    if (Button* b = remove.Get()) b->interactable = any;
    if (Text* t = keepLabel.Get()) {
        // TRANSLATORS: a button: stop keeping a replay, so it is deleted by age like the others.
        const LocalText want = any && list_[static_cast<std::size_t>(current_)].kept ? Tr("Unkeep") : Tr("Keep");
        // Comparing the source first avoids setting the same caption again every frame.
        if (!(t->Source() == want)) t->SetText(want);
    }
    // Left from any action comes back to the chosen entry.
    Handle<Selectable> row = any ? Handle<Selectable>(rows_[static_cast<std::size_t>(current_)].Get()) : Handle<Selectable>();
    for (Button* b : {watch.Get(), keep.Get(), remove.Get(), exportVideo.Get(), back.Get()})
        if (b) b->navigation.selectOnLeft = row;
}

void ReplaysScreen::Update() {
    // While this is above zero Close refuses to act, so a Back press right after the opener shows
    // the screen does not shut it again.
    if (ignoreBackUpdates > 0) --ignoreBackUpdates;
    video_exports::Poll();
    // The entry the focus is on is the chosen one, by keys and controller alike.
    if (EventSystem* es = EventSystem::Current())
        if (GameObject* sel = es->CurrentSelectedGameObject())
            for (std::size_t i = 0; i < rows_.size(); ++i)
                if (Button* b = rows_[i].Get(); b && b->GetGameObject() == sel && static_cast<int>(i) != current_)
                    Choose(static_cast<int>(i), false);
    if (GameObject* c = confirm.Get(); c && c->ActiveSelf()) {
        if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::PadB)) CancelDelete();
    }
    // The percentage is truncated, so 0.999 reads 99%. Once the export is over the line is emptied
    // a single time.
    if (Text* p = progress.Get()) {
        if (video_exports::Running()) {
            char pct[16];
            std::snprintf(pct, sizeof pct, "%d%%", static_cast<int>(video_exports::Progress() * 100));
            const LocalText want = Tr("Exporting video: {0}", pct);
            if (!(p->Source() == want)) p->SetText(want);
        } else if (!p->text.empty()) {
            p->SetText(LocalText(""));
        }
    }
    // Repeated after the poll, so Export becomes available again in the frame in which the export
    // ends.
    UpdateActions();
}

void ReplaysScreen::Watch() {
    if (current_ < 0) return;
    const ReplayListing& r = list_[static_cast<std::size_t>(current_)];
    if (!Watchable(r) || !ReplayWatch().watch) return;
    std::string error;
    Log::Info("Replays screen: watch " + r.name);
    // A failure shows the reason and reads the list again, as the file may have changed. r points
    // into list_ and must not be used after that Refresh.
    if (!ReplayWatch().watch(r.path, WatchFrom::ReplaysScreen, &error)) {
        ScreenNotice::Show(error, 5);
        Refresh();
    }
}

void ReplaysScreen::ToggleKeep() {
    if (current_ < 0) return;
    // A copy, because Refresh replaces list_ while r.name is still needed. r.kept stays the state
    // before the press, which is why the log words look reversed.
    const ReplayListing r = list_[static_cast<std::size_t>(current_)];
    ReplayStore store = Store();
    std::string error;
    const bool ok = r.kept ? store.Unkeep(r.name, &error) : store.Keep(r.name, &error);
    if (!ok) ScreenNotice::Show(error, 5);
    else Log::Info(std::string("Replays screen: ") + (r.kept ? "no longer keeping " : "keeping ") + r.name);
    Refresh(r.name);
    // Refresh moved the focus to the row; this brings it back to Keep, so another press undoes the
    // change.
    if (Button* b = keep.Get()) b->Select();
}

// Shows the question, makes the body behind it unresponsive and puts the focus on Cancel, so a
// hasty confirm does not delete. The replay itself is untouched until ConfirmDelete.
void ReplaysScreen::AskDelete() {
    if (current_ < 0) return;
    if (GameObject* c = confirm.Get()) c->SetActive(true);
    if (GameObject* b = body.Get())
        if (auto* g = b->GetComponent<CanvasGroup>()) g->interactable = false;
    if (Button* b = confirmCancel.Get()) b->Select();
    Log::Info("Replays screen: delete " + list_[static_cast<std::size_t>(current_)].name + "?");
}

// Undoes what AskDelete set up, making the body interactable before the focus returns to its
// Delete button.
void ReplaysScreen::CancelDelete() {
    if (GameObject* c = confirm.Get()) c->SetActive(false);
    if (GameObject* b = body.Get())
        if (auto* g = b->GetComponent<CanvasGroup>()) g->interactable = true;
    if (Button* b = remove.Get()) b->Select();
}

void ReplaysScreen::ConfirmDelete() {
    // Closes the question and revives the body first, so the screen is usable again whether or not
    // the deletion works.
    CancelDelete();
    if (current_ < 0) return;
    const ReplayListing r = list_[static_cast<std::size_t>(current_)];
    std::string error;
    if (!Store().Delete(r.name, &error)) ScreenNotice::Show(error, 5);
    else Log::Info("Replays screen: deleted " + r.name);
    // The entry after it takes its place.
    const int at = current_;
    // The deleted name is no longer found, so Refresh would settle on the first entry; at restores
    // the place. Deleting index 4 of five leaves four entries, and min(4, 3) chooses the new last
    // one.
    Refresh();
    if (!list_.empty()) Choose(std::min(at, static_cast<int>(list_.size()) - 1), true);
}

void ReplaysScreen::Export() {
    if (current_ < 0) return;
    const ReplayListing& r = list_[static_cast<std::size_t>(current_)];
    if (!Watchable(r)) return;
    std::string error;
    // Start refuses a second export and says why. Success needs no message here, as Update shows
    // the progress line from the next frame.
    if (!video_exports::Start(r, error)) ScreenNotice::Show(Tr("The video could not be made: {0}", error).Str(), 5);
}

void ReplaysScreen::Close() {
    // Leaves the screen open while the countdown started by the opener is still running.
    if (ignoreBackUpdates > 0) return;
    GetGameObject()->SetActive(false);
    Log::Info("Replays screen: closed");
    if (MainMenu* m = menu.Get()) m->ReturnFromSelection();
}

namespace {

// On the menu's canvas, always running: opens the Replays screen when the menu was asked to
// (a viewer left), and hears how a video export in the background is doing.
class ReplaysScreenOpener : public Component {
public:
    Handle<ReplaysScreen> screen;
    void Start() override {
        // An empty name is still a request and opens the screen without a particular entry, which
        // is why the result is optional.
        if (std::optional<std::string> focus = TakeReplaysScreenRequest())
            if (ReplaysScreen* s = screen.Get()) {
                // Both fields are set before the menu shows the screen, because OnEnable reads
                // focusName as soon as the screen becomes active.
                s->focusName = *focus;
                s->ignoreBackUpdates = 10;
                if (MainMenu* m = s->menu.Get()) m->ShowReplays();
            }
    }
    void Update() override {
        ReplaysScreen* s = screen.Get();
        // The visible screen polls in its own Update, so polling here is limited to the time it is
        // hidden.
        if (!s || !s->GetGameObject()->ActiveInHierarchy()) video_exports::Poll();
    }
};

Button* ActionButton(Transform* parent, const char* name, const LocalText& label, float y, const char* sprite) {
    Button* b = AddNavButton(parent, {name, label, {0, y}, sprite, {300, 64}, 26});
    if (Text* t = NavButtonCaption(b)) ShrinkToFit(t, 26, 14);
    return b;
}

// A button that calls one of the screen's actions while the screen lives.
void Wire(Button* button, Handle<ReplaysScreen> h, void (ReplaysScreen::*f)()) {
    button->onClick.AddListener([h, f] {
        if (ReplaysScreen* r = h.Get()) (r->*f)();
    });
}

// The list: a window onto the entries, dragged or wheeled (the ScrollRect), newest first.
void BuildList(ReplaysScreen* rs, Transform* b) {
    GameObject* view = Element("List", b, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {56, -16}, {kListWidth, kListHeight}});
    AddImage(view, nullptr, Color(0, 0, 0, 0.25f));
    // Clips the rows that lie outside the window.
    view->AddComponent<RectMask2D>();
    // Anchored and pivoted at the top, so the height Refresh sets extends downwards and the first
    // row stays in place.
    GameObject* content = Element("Content", &view->GetTransform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kListHeight}});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content->GetComponent<RectTransform>();
    scroll->horizontal = false;
    scroll->movementType = ScrollMovementType::Clamped;
    scroll->scrollSensitivity = 40;
    rs->content = content->GetComponent<RectTransform>();
    rs->scroll = scroll;
    // Placed under the window and not under the content, since Refresh destroys the content's
    // children.
    GameObject* empty = Element("Empty", &view->GetTransform(), Centered({780, 120}));
    Text* emptyText = ShadowedText(empty, Tr("No replays yet: every match you play is kept here"), 28,
                                   TextAnchor::MiddleCenter, kDimText);
    emptyText->horizontalOverflow = HorizontalWrapMode::Wrap;
    ShrinkToFit(emptyText, 28, 16);
    empty->SetActive(false);
    rs->emptyText = empty;
}

// The actions, to the right of the list, one above the other.
void BuildActions(ReplaysScreen* rs, Transform* b) {
    GameObject* actions = Element("Actions", b, {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-230, -16}, {300, 520}});
    Transform* a = &actions->GetTransform();
    Handle<ReplaysScreen> h(rs);
    Button* watch = ActionButton(a, "Watch", Tr("Watch"), 200, "button_green");
    Button* keep = ActionButton(a, "Keep", Tr("Keep"), 120, "button_yellow");
    Button* remove = ActionButton(a, "Delete", Tr("Delete"), 40, "button_red");
    Button* exportVideo = ActionButton(a, "ExportVideo", Tr("Export video"), -40, "button_blue");
    Button* back = ActionButton(a, "Back", Tr("Back"), -200, "button_grey");
    BackShortcut(back);
    Wire(watch, h, &ReplaysScreen::Watch);
    Wire(keep, h, &ReplaysScreen::ToggleKeep);
    Wire(remove, h, &ReplaysScreen::AskDelete);
    Wire(exportVideo, h, &ReplaysScreen::Export);
    Wire(back, h, &ReplaysScreen::Close);
    rs->watch = watch;
    rs->keep = keep;
    // Kept so that UpdateActions can switch the caption between Keep and Unkeep.
    rs->keepLabel = NavButtonCaption(keep);
    rs->remove = remove;
    rs->exportVideo = exportVideo;
    rs->back = back;
    Text* progress = ShadowedText(Element("Progress", a, Centered({300, 40}, {0, -100})), LocalText(""), 22,
                                  TextAnchor::MiddleCenter, UiStyle::kGold);
    ShrinkToFit(progress, 22);
    rs->progress = progress;
    Button* column[] = {watch, keep, remove, exportVideo, back};
    // Links the column up and down only; UpdateActions sets the left link, which depends on the
    // chosen entry.
    for (std::size_t i = 0; i < std::size(column); ++i) {
        column[i]->navigation.mode = NavigationMode::Explicit;
        if (i > 0) column[i]->navigation.selectOnUp = column[i - 1];
        if (i + 1 < std::size(column)) column[i]->navigation.selectOnDown = column[i + 1];
    }
}

// Asked before a replay goes for good.
void BuildConfirm(ReplaysScreen* rs, Transform* s) {
    Handle<ReplaysScreen> h(rs);
    GameObject* confirm = Element("ConfirmDelete", s, Fill());
    AddImage(confirm, nullptr, Color(0.02f, 0.03f, 0.06f, 0.6f));
    // The question has its own group, so a group above it that is made unresponsive does not
    // disable its buttons.
    confirm->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    GameObject* box = Element("Box", &confirm->GetTransform(), Centered({560, 260}));
    PanelBack(box, "panel_dark", 0.98f);
    Text* ask = ShadowedText(Element("Ask", &box->GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -30}, {500, 90}}),
                             Tr("Delete this replay? It can't be brought back."), 28, TextAnchor::MiddleCenter);
    // Two lines where a language needs them.
    ask->horizontalOverflow = HorizontalWrapMode::Wrap;
    ShrinkToFit(ask, 28, 16);
    Button* yes = AddNavButton(&box->GetTransform(), {"Yes", Tr("Delete"), {-130, -70}, "button_red", {220, 68}, 26});
    Button* no = AddNavButton(&box->GetTransform(), {"No", Tr("Cancel"), {130, -70}, "button_grey", {220, 68}, 26});
    Wire(yes, h, &ReplaysScreen::ConfirmDelete);
    Wire(no, h, &ReplaysScreen::CancelDelete);
    confirm->SetActive(false);
    rs->confirm = confirm;
    rs->confirmDelete = yes;
    rs->confirmCancel = no;
}

}  // namespace

GameObject* BuildReplaysScreen(Transform* canvas, MainMenu* menu) {
    GameObject* screen = Element("ReplaysScreen", canvas, Fill());
    // Made inactive before the ReplaysScreen component is added, so OnEnable waits until the
    // screen is opened and its fields are filled.
    screen->SetActive(false);
    screen->AddComponent<CanvasGroup>();
    Transform* s = &screen->GetTransform();
    AddImage(screen, nullptr, Color(0.04f, 0.05f, 0.09f, 0.85f));
    PanelBack(Element("Backdrop", s, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, -40}}), "panel_dark", 1.0f);
    // The body holds the list and the actions but not the question, so AskDelete can switch it off
    // through its group while the question still responds.
    GameObject* body = Element("Body", s, Fill());
    body->AddComponent<CanvasGroup>();
    Transform* b = &body->GetTransform();
    auto* rs = screen->AddComponent<ReplaysScreen>();
    rs->menu = menu;
    rs->body = body;
    rs->heading = ShadowedText(Element("Heading", b, {{0, 1}, {0, 1}, {0, 1}, {60, -40}, {500, 50}}), Tr("Replays"), 34,
                               TextAnchor::MiddleLeft, UiStyle::kGold);
    BuildList(rs, b);
    BuildActions(rs, b);
    BuildConfirm(rs, s);
    // Sits on the canvas because it has to keep updating while the screen is inactive.
    auto* opener = canvas->GetGameObject()->AddComponent<ReplaysScreenOpener>();
    opener->screen = rs;
    return screen;
}

}  // namespace hh
