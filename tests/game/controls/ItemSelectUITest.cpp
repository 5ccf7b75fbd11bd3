/*
 * Drives an ItemSelectUI carousel by drags, keys and direct calls, and checks the current item,
 * the row's position and the changes it reports. Build assembles the carousel while inactive,
 * connects the callbacks and then activates it, so even the report made on starting is recorded.
 * Drag tests set the row's position between OnBeginDrag and OnEndDrag, since the carousel derives
 * its item from that position. Key tests count frames of 1/60 s to measure the repeat timing, and
 * they need the carousel to hold the event system's focus.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/controls/ItemSelectUI.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/controls/ControlsFixture.h"

namespace hh::test {
namespace {

// A carousel of `count` items 200 wide with 20 between them (a stride of 220), a swipe hint,
// and every change it reports.
class ItemSelectUITest : public ControlsTest {
protected:
    // Distance between neighbouring items, 200 + 20. It matches the default arguments of Build and
    // does not hold for a test that passes other sizes.
    static constexpr float kStride = 220;
    ItemSelectUI* carousel = nullptr;
    RectTransform* row = nullptr;
    GameObject* hint = nullptr;
    std::vector<int> changes;
    int submits = 0;

    void Build(int count, float width = 200, float spacing = 20) {
        RectTransform* own = MakeRect("Carousel", Root(), {0, 0}, {600, 300});
        GameObject* o = own->GetGameObject();
        // Kept inactive until the items, directionsObj and both listeners are in place; otherwise
        // the carousel could start with an empty row and report before anyone listens.
        o->SetActive(false);
        GameObject* directions = MakeRect("Directions", &o->GetTransform(), {0, -120}, {200, 40})->GetGameObject();
        hint = MakeRect("Swipe", &directions->GetTransform(), {0, 0}, {200, 40})->GetGameObject();
        row = MakeRect("Row", &o->GetTransform(), {0, 0}, {100, 200});
        row->GetGameObject()->AddComponent<HorizontalLayoutGroup>()->spacing = spacing;
        for (int i = 0; i < count; ++i) {
            RectTransform* item = MakeRect("Item", &row->GetTransform(), {0, 0}, {width, 200});
            MakeRect("Tile", &item->GetTransform(), {0, 0}, {width, 200});
        }
        carousel = o->AddComponent<ItemSelectUI>();
        carousel->directionsObj = directions;
        carousel->SetOnChangeCallback([this](int i) { changes.push_back(i); });
        carousel->onSubmit.AddListener([this] { ++submits; });
        o->SetActive(true);
        Frames(1);
    }
    void HoldRight(bool down) { Key(KeyCode::RightArrow, down); }
    // The tile inside the item is what grows, not the item that the row lays out.
    float TileScale(int i) const { return row->GetTransform().GetChild(i)->GetChild(0)->GetLocalScale().y; }
};

TEST_F(ItemSelectUITest, StartSizesTheRowAndReportsTheFirstItem) {
    Build(4);
    // Four items and three gaps make 860; there is no gap after the last item. The carousel itself
    // shrinks from 600 to the width of one item.
    EXPECT_FLOAT_EQ(row->Width(), 4 * 200 + 3 * 20);
    EXPECT_FLOAT_EQ(carousel->GetComponent<RectTransform>()->Width(), 200);
    EXPECT_EQ(changes, std::vector<int>({0}));
    EXPECT_EQ(events->CurrentSelectedGameObject(), carousel->GetGameObject()) << "shown means focused";
}

// A drag leaves the row where the finger put it; the nearest item follows, halves to even.
TEST_F(ItemSelectUITest, DraggedRowSnapsToTheNearestItemWithHalvesToEven) {
    Build(10);
    struct Case {
        // Turned into a row position by -position * 220, so 2.5 becomes -550. The last two cases
        // lie outside the row: -3 must stop at item 0 and 42 at item 9.
        float position;  // in items
        int expected;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {1.49f, 1}, {1.51f, 2}, {-3, 0}, {42, 9}};
    for (const Case& c : cases) {
        carousel->OnBeginDrag({});
        row->anchoredPosition = {-c.position * kStride, 0};
        Frames(1);
        EXPECT_EQ(carousel->GetCurItem(), c.expected) << "at " << c.position;
        carousel->OnEndDrag({});
        // Two seconds, enough for the easing to bring the row within one unit of the item's place.
        Frames(120);
        EXPECT_NEAR(row->anchoredPosition.x, -c.expected * kStride, 1) << "eases onto the item once let go";
    }
}

TEST_F(ItemSelectUITest, ARowOfOneSnapsBackAndIgnoresMoves) {
    Build(1);
    carousel->OnBeginDrag({});
    // At 0.9 of a stride the nearest index would be 1, which does not exist, so the result has to
    // be limited to item 0.
    row->anchoredPosition = {-0.9f * kStride, 0};
    Frames(1);
    carousel->OnEndDrag({});
    Frames(120);
    EXPECT_EQ(carousel->GetCurItem(), 0);
    EXPECT_NEAR(row->anchoredPosition.x, 0, 1);
    carousel->MoveToItem(1);
    carousel->MoveToItem(-1);
    // The single entry is the report from starting; neither the drag nor the refused moves add
    // another.
    EXPECT_EQ(changes, std::vector<int>({0}));
}

// First step at once, the second 0.25 s later, then one every 0.04 s (a 60 Hz frame allows
// one per four frames), until the last item.
TEST_F(ItemSelectUITest, HeldDirectionStepsAtOnceThenAfterTheDelayThenFast) {
    Build(10);
    // Drops the report of item 0 made on starting, so the list holds just the steps caused by the
    // key.
    changes.clear();
    // First frame in which each item was seen as current, with -1 for not seen yet. Item 0 keeps
    // its -1, because the first step has already happened when the loop starts.
    std::vector<int> frameOfItem(10, -1);
    HoldRight(true);
    for (int f = 0; f < 120; ++f) {
        // Frame 0 is read without advancing, as the key press has already been handled by then.
        if (f > 0) Frames(1);
        const int cur = carousel->GetCurItem();
        if (frameOfItem[static_cast<std::size_t>(cur)] < 0) frameOfItem[static_cast<std::size_t>(cur)] = f;
    }
    // In whole frames the bounds allow 15 to 17 for the first wait and 3 or 4 for each later step:
    // 3 frames are 0.05 s and 4 are 0.067 s, while 2 would be under 0.04 s.
    const float frame = 1.0f / 60;
    // A countdown that lands a hair above zero costs one more frame.
    const float late = 2 * frame + 1e-4f;
    EXPECT_EQ(frameOfItem[1], 0);
    EXPECT_GE(frameOfItem[2] * frame, 0.25f);
    EXPECT_LE(frameOfItem[2] * frame, 0.25f + late);
    for (int i = 3; i < 10; ++i) {
        const float gap = static_cast<float>(frameOfItem[i] - frameOfItem[i - 1]) * frame;
        EXPECT_GE(gap, 0.04f) << "item " << i;
        EXPECT_LE(gap, 0.04f + late) << "item " << i;
    }
    EXPECT_EQ(changes, std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9})) << "stops at the last item";
    // Let go and press again: one step back at once.
    HoldRight(false);
    Key(KeyCode::LeftArrow, true);
    EXPECT_EQ(carousel->GetCurItem(), 8);
    // Ten frames are 0.17 s, still short of the 0.25 s delay.
    Frames(10);
    EXPECT_EQ(carousel->GetCurItem(), 8) << "the repeat waits its delay";
}

TEST_F(ItemSelectUITest, FocusGainedWithADirectionHeldWaitsForItsRelease) {
    Build(5);
    // The focus is taken away before the key goes down, so the press itself belongs to nobody and
    // the carousel first meets it as a key already held.
    events->SetSelectedGameObject(nullptr);
    HoldRight(true);
    events->SetSelectedGameObject(carousel->GetGameObject());
    // Half a second is twice the repeat delay, so a repeat wrongly started by the held key would
    // have shown.
    Frames(30);
    EXPECT_EQ(carousel->GetCurItem(), 0);
    HoldRight(false);
    HoldRight(true);
    EXPECT_EQ(carousel->GetCurItem(), 1);
}

TEST_F(ItemSelectUITest, SubmitCountsOnlyWhileTheCarouselHasTheFocus) {
    Build(3);
    Tap(KeyCode::Return);
    EXPECT_EQ(submits, 1);
    events->SetSelectedGameObject(nullptr);
    Frames(1);
    Tap(KeyCode::Return);
    EXPECT_EQ(submits, 1);
}

TEST_F(ItemSelectUITest, HintGoesForGoodAndTheCurrentItemGrows) {
    Build(3);
    Frames(60);
    EXPECT_NEAR(TileScale(0), 2, 0.01f);
    EXPECT_TRUE(hint->ActiveSelf());
    carousel->MoveToItem(1);
    Frames(1);
    EXPECT_FALSE(hint->ActiveSelf());
    // Growing takes time but shrinking does not: one frame after the move the scale is exactly 1.
    EXPECT_FLOAT_EQ(TileScale(0), 1) << "the item left behind shrinks back at once";
    carousel->ResetUI();
    Frames(5);
    EXPECT_FALSE(hint->ActiveSelf()) << "returning to the first item does not bring it back";
    EXPECT_EQ(changes.back(), 0);
}

// Guards: an empty row reports nothing and never selects item -1; items without width keep
// the current item instead of dividing by zero.
TEST_F(ItemSelectUITest, EmptyRowReportsNothingAndIgnoresEveryMove) {
    Build(0);
    Tap(KeyCode::RightArrow);
    // Even index 0 is out of range in an empty row, so this must not be reported as a change.
    carousel->MoveToItem(0);
    carousel->OnBeginDrag({});
    row->anchoredPosition = {-500, 0};
    Frames(3);
    carousel->ResetUI();
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(carousel->GetCurItem(), 0);
}

TEST_F(ItemSelectUITest, ItemsWithoutWidthKeepTheCurrentItemAndSayWhy) {
    // Capture starts before Build, so the message is caught whether it is logged on starting or
    // during the drag.
    Log::BeginCapture();
    // Width 0 and spacing 0 give a stride of 0, so the row's position of -500 cannot be turned
    // into an index.
    Build(4, 0, 0);
    carousel->OnBeginDrag({});
    row->anchoredPosition = {-500, 0};
    Frames(3);
    carousel->OnEndDrag({});
    Frames(3);
    EXPECT_EQ(carousel->GetCurItem(), 0);
    EXPECT_TRUE(Log::Contains("has items without width"));
    Log::EndCapture();
    carousel->MoveToItem(2);
    EXPECT_EQ(carousel->GetCurItem(), 2) << "keys still step through the items";
}

}  // namespace
}  // namespace hh::test
