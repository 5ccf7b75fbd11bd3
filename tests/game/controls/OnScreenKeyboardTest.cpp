// The typed address line and the on-screen keys: what each keyboard key types, the line taking
// only what an address holds, the keys' grid walked by the arrows the way it looks, and the
// controller's shortcuts.
#include "game/controls/OnScreenKeyboard.h"

#include <string>

#include "game/controls/MenuButtons.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

TEST(TextEntryKeys, EachKeyTypesWhatAnAddressHolds) {
    struct Case {
        KeyCode key;
        bool shift;
        // Empty when the key types nothing.
        std::optional<char> typed;
    };
    // Shift picks between two characters on Period and Minus, makes no difference on Semicolon,
    // and turns the 1 key into one that types nothing. Letters come out in upper case with or
    // without it.
    const Case cases[] = {
        {KeyCode::A, false, 'A'},      {KeyCode::Z, true, 'Z'},       {KeyCode::Alpha0, false, '0'},
        {KeyCode::Alpha9, false, '9'}, {KeyCode::Alpha1, true, {}},   {KeyCode::Period, false, '.'},
        {KeyCode::Period, true, ':'},  {KeyCode::Semicolon, false, ':'}, {KeyCode::Semicolon, true, ':'},
        {KeyCode::Minus, false, '-'},  {KeyCode::Minus, true, '_'},   {KeyCode::Space, false, {}},
        {KeyCode::Comma, false, {}},   {KeyCode::Slash, false, {}},   {KeyCode::Return, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextEntry::CharOfKey(c.key, c.shift), c.typed)
            << "key " << static_cast<int>(c.key) << (c.shift ? " with Shift" : "");
}

// Puts a text line and the on-screen keys on one canvas, with the keys typing into that line.
// Confirming calls onSubmit, which keeps the last text and counts the calls, so a test sees both
// what was sent and how often.
class Keyboard : public UiTest {
protected:
    TextEntry* entry = nullptr;
    OnScreenKeyboard* osk = nullptr;
    std::string submitted;
    int submits = 0;

    void SetUp() override {
        UiTest::SetUp();
        entry = BuildTextEntry(Root(), "Address", {0, 150}, {720, 70}, "type here");
        osk = BuildOnScreenKeyboard(Root(), {0, -118}, entry);
        entry->onSubmit = [this](const std::string& s) {
            submitted = s;
            ++submits;
        };
        // The canvas is switched on after the line and the keys are built and connected, and two
        // frames pass before a test touches them.
        canvas->GetGameObject()->SetActive(true);
        Frames(2);
    }
    // Finds a key by its object's name: "Key" followed by its character, or by a word for the wide
    // ones, as in KeyBackspace and KeyOK. A name that is not there gives null.
    Button* KeyButton(const std::string& name) {
        Transform* t = osk->GetGameObject()->GetTransform().Find(name);
        return t ? t->GetGameObject()->GetComponent<Button>() : nullptr;
    }
    GameObject* Selected() { return events->CurrentSelectedGameObject(); }
    // Down and up go into separate frames, so that each change can be seen as an event of its own.
    void Pad(KeyCode k) {
        FrameWith([k] { Input::SetKey(k, true); });
        FrameWith([k] { Input::SetKey(k, false); });
    }
};

TEST_F(Keyboard, TheKeyboardTypesOnlyWhileTheLineReadsKeys) {
    for (KeyCode k : {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha7, KeyCode::Period, KeyCode::A}) Tap(k);
    EXPECT_EQ(entry->Value(), "127.A");
    Tap(KeyCode::Backspace);
    EXPECT_EQ(entry->Value(), "127.");
    entry->readKeys = false;
    Tap(KeyCode::B);
    Tap(KeyCode::Backspace);
    EXPECT_EQ(entry->Value(), "127.") << "another screen's keys are not typed here";
}

TEST_F(Keyboard, TheLineKeepsOnlyAddressCharactersUpToItsLength) {
    // Unfit characters are dropped one by one and the rest kept: of these 18 characters the space
    // and the slash go, leaving 16. Lower-case letters stay as given, although the keyboard's own
    // letter keys type upper case.
    entry->SetValue("10.0.0.2:27800 x/y");
    EXPECT_EQ(entry->Value(), "10.0.0.2:27800xy");
    EXPECT_FALSE(entry->Type(' '));
    EXPECT_FALSE(entry->Type('/'));
    // Five characters too many are cut off at the end. The line is then full, so Type refuses even
    // a character that would fit an address.
    entry->SetValue(std::string(TextEntry::kMaxLength + 5, 'a'));
    EXPECT_EQ(entry->Value().size(), TextEntry::kMaxLength);
    EXPECT_FALSE(entry->Type('b'));
    entry->Clear();
    Frames(1);
    EXPECT_EQ(entry->shown.Get()->text, "type here") << "an empty line shows what to type";
}

TEST_F(Keyboard, TheKeysTypeBackspaceAndConfirm) {
    KeyButton("Key1")->Press();
    KeyButton("Key:")->Press();
    KeyButton("KeyQ")->Press();
    EXPECT_EQ(entry->Value(), "1:Q");
    KeyButton("KeyBackspace")->Press();
    EXPECT_EQ(entry->Value(), "1:");
    KeyButton("KeyOK")->Press();
    EXPECT_EQ(submits, 1);
    // Confirming hands over the text but does not empty the line, which is why PadX below still
    // finds "1:" and removes the colon.
    EXPECT_EQ(submitted, "1:");
    // The controller's shortcuts work wherever the focus is.
    Pad(KeyCode::PadX);
    EXPECT_EQ(entry->Value(), "1");
    Pad(KeyCode::PadY);
    EXPECT_EQ(submits, 2);
    EXPECT_EQ(submitted, "1");
}

TEST_F(Keyboard, TheArrowsWalkTheGridAsItLooks) {
    // Down from every key of a row lands on the key under it; Right along a row on its neighbour.
    for (std::size_t row = 0; row + 2 < std::size(OnScreenKeyboard::kRows); ++row) {
        // The loop stops before the last row, whose wide keys are not named by a single character.
        // Indexing the lower row by the upper row's column needs each row here to be at least as
        // long as the one above it.
        const std::string_view top = OnScreenKeyboard::kRows[row], below = OnScreenKeyboard::kRows[row + 1];
        for (std::size_t col = 0; col < top.size(); ++col) {
            Button* from = KeyButton(std::string("Key") + top[col]);
            ASSERT_TRUE(from);
            Selectable* down = from->FindSelectableOnDown();
            ASSERT_TRUE(down) << top[col];
            EXPECT_EQ(down->GetName(), std::string("Key") + below[col]) << "down from " << top[col];
            // The last key of a row has no neighbour to its right, so only Down is checked for it.
            if (col + 1 < top.size()) {
                Selectable* right = from->FindSelectableOnRight();
                ASSERT_TRUE(right) << top[col];
                EXPECT_EQ(right->GetName(), std::string("Key") + top[col + 1]) << "right from " << top[col];
            }
        }
    }
    // The last row's wide keys sit under the middle of the grid.
    Selectable* underMiddle = KeyButton("KeyB")->FindSelectableOnDown();
    ASSERT_TRUE(underMiddle);
    EXPECT_EQ(underMiddle->GetName(), "KeyBackspace");
    // FocusKey takes a key's character and selects that key; '#' stands for the OK key. A
    // character without a key, like '!', returns false.
    EXPECT_TRUE(osk->FocusKey('#'));
    EXPECT_EQ(Selected(), KeyButton("KeyOK")->GetGameObject());
    EXPECT_FALSE(osk->FocusKey('!'));
}

}  // namespace
}  // namespace hh::test
