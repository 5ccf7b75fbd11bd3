/*
 * Drives simulated mouse and touch input through a UI canvas and checks which objects receive it
 * and in what order. Small handler components append their object's name and the event to one
 * shared log, while buttons record their clicks in a separate list, so a test can tell a delivered
 * press from one that became a click. Each test builds its own elements under the fixture's root,
 * feeds in input, then compares the whole list, which makes missing, extra and reordered events
 * fail alike.
 */
#include <string>
#include <vector>

#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

// Writes every pointer event it gets into a shared log, prefixed with its object's name.
struct PointerLog : Component,
                    IPointerDownHandler,
                    IPointerUpHandler,
                    IPointerClickHandler,
                    IPointerEnterHandler,
                    IPointerExitHandler {
    std::vector<std::string>* log = nullptr;
    void Add(const char* what) { log->push_back(GetName() + ":" + what); }
    void OnPointerDown(const PointerEventData&) override { Add("down"); }
    void OnPointerUp(const PointerEventData&) override { Add("up"); }
    void OnPointerClick(const PointerEventData&) override { Add("click"); }
    void OnPointerEnter(const PointerEventData&) override { Add("enter"); }
    void OnPointerExit(const PointerEventData&) override { Add("exit"); }
};

// Begin and drag both store the pointer position but end does not, so after a release lastPosition
// still holds the position of the last drag event.
struct DragLog : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
    std::vector<std::string>* log = nullptr;
    Vector2 lastPosition{};
    void OnBeginDrag(const PointerEventData& e) override { log->push_back(GetName() + ":begin"); lastPosition = e.position; }
    void OnDrag(const PointerEventData& e) override { log->push_back(GetName() + ":drag"); lastPosition = e.position; }
    void OnEndDrag(const PointerEventData&) override { log->push_back(GetName() + ":end"); }
};

class EventRouting : public UiTest {
protected:
    // A button centred at a canvas position, counting its clicks.
    Button* MakeButton(const char* name, Vector2 centre, Vector2 size, Transform* parent = nullptr) {
        RectTransform* rt = MakeRect(name, parent ? parent : Root(), centre, size);
        rt->GetGameObject()->AddComponent<Image>();
        auto* b = rt->GetGameObject()->AddComponent<Button>();
        // The lambda keeps only the pointer and turns it into a string when the click arrives, so
        // name must outlive the button. Callers here pass string literals.
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // Add writes through the log pointer without checking it, so the pointer has to be set here,
    // before the next input can reach the object.
    PointerLog* Watch(GameObject* o) {
        auto* w = o->AddComponent<PointerLog>();
        w->log = &log;
        return w;
    }
    // Turns an offset from the canvas centre into screen pixels, counting one canvas unit as one
    // pixel around a centre of (640, 360). For example {-250, 20} becomes (390, 380).
    static Vector2 Screen(Vector2 canvasFromCentre) { return canvasFromCentre + Vector2{640, 360}; }
    // The two lists are filled independently, so the order of a click relative to an entry in log
    // can only be read from the log's own "click" lines.
    std::vector<std::string> clicks;
    std::vector<std::string> log;
};

TEST_F(EventRouting, PressAndReleaseGoToTheElementUnderThePointer) {
    Button* a = MakeButton("A", {-200, 0}, {200, 100});
    MakeButton("B", {200, 0}, {200, 100});
    Watch(a->GetGameObject());
    // A spans x -300 to -100 and y -50 to 50 around the canvas centre, so this point is off its
    // centre but well inside.
    Click(Screen({-250, 20}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:up", "A:click"}));
    EXPECT_EQ(events->CurrentSelectedGameObject(), a->GetGameObject()) << "a press selects the button";

    Click(Screen({200, -40}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B"}));
    Click(Screen({0, 0}));  // empty space between them
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr) << "a press on nothing clears the selection";
}

TEST_F(EventRouting, ReleaseElsewhereDoesNotClickButStillReleases) {
    Button* a = MakeButton("A", {-200, 0}, {200, 100});
    MakeButton("B", {200, 0}, {200, 100});
    Watch(a->GetGameObject());
    MouseDown(Screen({-200, 0}));
    // The pointer leaves A while the button is still held, so the exit is logged before the up.
    // The up still goes to A because A took the press, and B gets no click because its press never
    // happened.
    MouseTo(Screen({200, 0}));
    MouseUp(Screen({200, 0}));
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:exit", "A:up"}));
}

TEST_F(EventRouting, TheTopmostElementCoversWhatIsBeneath) {
    MakeButton("Under", {0, 0}, {300, 300});
    MakeButton("Over", {100, 0}, {200, 100});  // later sibling: drawn on top
    Click(Screen({100, 0}));
    // Under reaches from -150 to 150 both ways, while Over covers only x 0 to 200 and y -50 to 50.
    // This point is therefore on Under alone.
    Click(Screen({-100, 100}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Under"}));

    // A plain image panel blocks too, even though it handles nothing itself.
    RectTransform* panel = MakeRect("Panel", Root(), {0, 0}, {1280, 720});
    // The colour is fully transparent, which shows that blocking depends on the raycast flag and
    // not on what can be seen.
    panel->GetGameObject()->AddComponent<Image>()->color = Color::Clear();
    Click(Screen({-100, 100}));
    EXPECT_EQ(clicks.size(), 2u);
    // Not a raycast target: the pointer goes through.
    panel->GetGameObject()->GetComponent<Image>()->raycastTarget = false;
    Click(Screen({-100, 100}));
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(EventRouting, CanvasGroupsDecideWhatThePointerReaches) {
    MakeButton("Under", {0, 0}, {300, 300});
    RectTransform* overlay = MakeRect("Overlay", Root(), {0, 0}, {400, 400});
    auto* group = overlay->GetGameObject()->AddComponent<CanvasGroup>();
    MakeButton("Inside", {0, 0}, {200, 200}, &overlay->GetTransform());

    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Inside"}));

    // Not interactable: the press still lands on the covering button, which does not click.
    group->interactable = false;
    Click(Screen({0, 0}));
    // A count that stays at one rules out both buttons: Inside refuses the click, and the press
    // does not fall through to Under either.
    EXPECT_EQ(clicks.size(), 1u);

    // Not blocking: its whole subtree is invisible to the pointer.
    group->interactable = true;
    group->blocksRaycasts = false;
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Inside", "Under"}));
}

TEST_F(EventRouting, HigherSortingOrderCanvasGetsThePointerFirst) {
    Canvas* top = MakeCanvas("Top", 5);
    MakeButton("OnTop", {0, 0}, {100, 100}, &top->GetTransform());
    MakeButton("Below", {0, 0}, {100, 100});  // created later, on the lower canvas
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"OnTop"}));
    // The same two buttons swap priority just by changing the canvas order; nothing is recreated,
    // so the order has to be read again for the next click.
    top->sortingOrder = -1;
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"OnTop", "Below"}));
}

TEST_F(EventRouting, TouchesPressAndReleaseLikeTheMouse) {
    Button* a = MakeButton("A", {0, 0}, {100, 100});
    Watch(a->GetGameObject());
    FrameWith([] { Input::TouchDown(3, {640, 360}); });
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down"}));
    Frames(2);  // held
    // The finger lifts 5 pixels right and 2 up from where it landed, still on A, so it counts as a
    // click. The exit follows because a lifted touch no longer hovers over anything, unlike a
    // mouse that stays where it was.
    FrameWith([] { Input::TouchUp(3, {645, 362}); });
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EventRouting, DragBeginsPastTheThresholdAndEndsOnRelease) {
    RectTransform* area = MakeRect("Area", Root(), {0, 0}, {400, 200});
    area->GetGameObject()->AddComponent<Image>();
    auto* drag = area->GetGameObject()->AddComponent<DragLog>();
    drag->log = &log;
    MakeButton("Child", {0, 0}, {100, 100}, &area->GetTransform());

    // The press lands on Child, which covers the middle of Area but has no drag handler. The drag
    // therefore goes to the parent, and the log, which Child does not write to, shows only what
    // Area receives.
    MouseDown({640, 360});
    MouseTo({645, 360});  // under the 10-pixel threshold
    EXPECT_TRUE(log.empty());
    // Now 20 pixels from the press, so this one move produces both the begin and the first drag.
    // The next move gives the second drag, which is why the log holds two.
    MouseTo({660, 360});
    MouseTo({700, 365});
    MouseUp({700, 365});
    EXPECT_EQ(log, (std::vector<std::string>{"Area:begin", "Area:drag", "Area:drag", "Area:end"}));
    EXPECT_EQ(drag->lastPosition, (Vector2{700, 365}));
    EXPECT_TRUE(clicks.empty()) << "a drag takes over from the pressed button";

    // A press and release without moving is a click, not a drag.
    log.clear();
    Click({640, 360});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Child"}));
}

TEST_F(EventRouting, ScrollAreaFollowsTheDragAndSpringsBack) {
    RectTransform* view = MakeRect("View", Root(), {0, 0}, {200, 100});
    view->GetGameObject()->AddComponent<Image>();
    view->GetGameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->GetGameObject()->AddComponent<ScrollRect>();
    scroll->vertical = false;
    scroll->inertia = false;
    RectTransform* row = MakeRect("Row", &view->GetTransform(), {0, 0}, {600, 100});
    // With anchor and pivot both on the left edge, an anchoredPosition.x of 0 puts the row's left
    // edge on the view's left edge. The row is 600 wide in a 200 wide view, so scrolling to its
    // far end means moving to -400.
    row->anchorMin = row->anchorMax = {0, 0.5f};
    row->pivot = {0, 0.5f};
    row->anchoredPosition = {0, 0};
    scroll->content = Handle<RectTransform>(row);

    MouseDown({640, 360});
    // This move crosses the threshold and sets the drag's starting point at 620. The next one goes
    // to 540, giving 540 - 620 = -80, not the -100 measured from the press.
    MouseTo({620, 360});
    MouseTo({540, 370});
    // The content moves with the pointer from where the drag began (past the threshold).
    EXPECT_FLOAT_EQ(row->anchoredPosition.x, -80) << "content follows the pointer horizontally only";
    EXPECT_FLOAT_EQ(row->anchoredPosition.y, 0);
    MouseUp({540, 370});
    // Pulled past the start: the elastic edge brings it back.
    MouseDown({640, 360});
    MouseTo({700, 360});
    MouseTo({800, 360});
    float stretched = row->anchoredPosition.x;
    EXPECT_GT(stretched, 0);
    EXPECT_LT(stretched, 60) << "the rubber band resists";
    MouseUp({800, 360});
    // At 60 frames a second this allows one second for the spring to settle, close enough to zero
    // for the 0.01 tolerance.
    Frames(60);
    EXPECT_NEAR(row->anchoredPosition.x, 0, 0.01f);

    // The mask hides the part of the row outside the view from the pointer as well.
    auto* far = MakeRect("Far", &row->GetTransform(), {0, 0}, {100, 100});
    far->anchorMin = far->anchorMax = {0, 0.5f};
    far->anchoredPosition = {500, 0};
    far->GetGameObject()->AddComponent<Image>();
    Canvas::UpdateAllLayouts();
    // The view's left edge is at 640 - 100 = 540 and Far is placed 500 into the row, so the ray
    // goes through x = 1040. The view ends at 740, which leaves only the mask to keep Far out of
    // the hits.
    auto hits = events->RaycastAll({640 - 100 + 500, 360});
    for (auto& h : hits) EXPECT_NE(h.gameObject.Get(), far->GetGameObject());
}

}  // namespace
}  // namespace hh::test
