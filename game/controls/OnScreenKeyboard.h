#pragma once
// A line of text a player types: on the keyboard, or on a grid of keys on screen for
// controllers, touch and the mouse. Both write into the same line, so a player may start on one
// and finish on the other. Used where a player types an address to join a game.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "platform/core/Translation.h"

namespace hh {

class Button;
class Image;
class Text;
class Transform;

// The typed line: what the keyboard and the on-screen keys write into, shown with a caret.
class TextEntry : public Component {
public:
    static constexpr std::size_t kMaxLength = 40;

    Handle<Text> shown;
    // Shown greyed while nothing is typed.
    LocalText placeholder;
    // The keyboard writes here only while this is true (the screen holding the line is up).
    bool readKeys = true;
    // Enter (or the on-screen OK) with the line as it is.
    std::function<void(const std::string&)> onSubmit;
    // After every change: typing, a backspace, Clear.
    std::function<void()> onChange;
    // A key typed on the keyboard: the focus moves to OK, so Enter submits the line next.
    std::function<void()> onTyped;

    const std::string& Value() const { return value; }
    void SetValue(std::string_view v);
    // False, and nothing changes, for a character the line does not take or a full line.
    bool Type(char c);
    void Backspace();
    void Clear();
    void Submit();

    void Update() override;
    void LateUpdate() override;

    // The character a keyboard key types into an address: letters (upper case, which a join
    // code and a host name read alike), digits, '.', '-', and ':' (the key beside L, or Shift
    // with '.', where keyboards put the colon). Nothing for any other key.
    static std::optional<char> CharOfKey(KeyCode k, bool shift);
    // What an address line takes: letters, digits, '.', '-', ':' and '_'.
    static bool Accepts(char c);

private:
    void Show();
    std::string value;
    float caretTime = 0;
};

// The on-screen keys: digits and letters in the usual rows, '.', ':', '-', a backspace and OK.
// The arrows, the d-pad and the stick move between keys; A (or Enter) types the key under the
// focus; X deletes and Y (or Start) is OK, wherever the focus is.
class OnScreenKeyboard : public Component {
public:
    // The rows as laid out, top first; "<" is the backspace key, "#" the OK key.
    static constexpr std::string_view kRows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL:", "ZXCVBNM.-_", "<#"};

    Handle<TextEntry> entry;
    Handle<Button> okKey;
    Handle<Button> firstKey;

    void Update() override;
    // Gives the focus to the key for c ('<' the backspace, '#' OK); false when there is none.
    bool FocusKey(char c);
};

// Builds the keys in parent, centred at pos, typing into entry. Keys are keyWidth wide; the
// backspace and OK keys are wider.
OnScreenKeyboard* BuildOnScreenKeyboard(Transform* parent, Vector2 pos, TextEntry* entry, float keyWidth = 70);

// The typed line's box: a dark field with the text and its caret.
TextEntry* BuildTextEntry(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, const LocalText& placeholder);

}  // namespace hh
