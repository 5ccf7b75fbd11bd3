/*
 * Builds a typed line and a grid of on-screen buttons, and sends every way of typing into the same
 * TextEntry. Keyboard presses go through CharOfKey and then Type, while grid buttons and
 * controller shortcuts call Type, Backspace or Submit on the entry directly. Each edit changes
 * value first, then redraws through Show, then calls onChange, so a listener sees the line already
 * updated. LateUpdate calls Show again every frame for the blinking caret, so Show sets the text
 * only when it differs.
 */
#include "game/controls/OnScreenKeyboard.h"

#include <cctype>
#include <cmath>

#include "game/controls/MenuButtons.h"
#include "game/controls/Navigation.h"
#include "game/presentation/UiBuild.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {
constexpr float kKeyHeight = 58;
constexpr float kKeyGap = 8;
const Color kTyped = Color::White();
const Color kPlaceholder{1, 1, 1, 0.45f};

bool Shifted() { return Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift); }

// The keys a keyboard types into the line, checked every frame the line reads keys.
constexpr KeyCode kTypingKeys[] = {
    KeyCode::A, KeyCode::B, KeyCode::C, KeyCode::D, KeyCode::E, KeyCode::F, KeyCode::G, KeyCode::H, KeyCode::I,
    KeyCode::J, KeyCode::K, KeyCode::L, KeyCode::M, KeyCode::N, KeyCode::O, KeyCode::P, KeyCode::Q, KeyCode::R,
    KeyCode::S, KeyCode::T, KeyCode::U, KeyCode::V, KeyCode::W, KeyCode::X, KeyCode::Y, KeyCode::Z,
    KeyCode::Alpha0, KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4, KeyCode::Alpha5,
    KeyCode::Alpha6, KeyCode::Alpha7, KeyCode::Alpha8, KeyCode::Alpha9, KeyCode::Period, KeyCode::Minus,
    KeyCode::Semicolon,
};

// The focused key wears a gold rim: the keys sit too close for the pointer beside them.
class KeyFocusRim : public Component {
public:
    Handle<GameObject> rim;
    // Focus is polled rather than announced: the rim follows the event system's selected object,
    // and SetActive is called only on the frame the answer changes. Without an event system no key
    // counts as focused.
    void LateUpdate() override {
        GameObject* r = rim.Get();
        if (!r) return;
        EventSystem* es = EventSystem::Current();
        const bool focused = es && es->CurrentSelectedGameObject() == GetGameObject();
        if (r->ActiveSelf() != focused) r->SetActive(focused);
    }
};

Button* Key(Transform* parent, const std::string& name, const LocalText& label, Vector2 pos, float width,
            const char* sprite, int fontSize) {
    Button* b = AddNavButton(parent, {name, label, pos, sprite, {width, kKeyHeight}, fontSize});
    GameObject* o = b->GetGameObject();
    // A frame around the key's face, a little larger.
    GameObject* rim = Element("FocusRim", &o->GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {12, 12}});
    // The rim is stretched to the key's corners with 12 added to width and height, so it reaches 6
    // units past each edge. With kKeyGap at 8 that leaves 2 units before the neighbouring key.
    Image* img = AddImage(rim, "panel", UiStyle::kGold);
    img->type = ImageType::Sliced;
    img->borderLeft = img->borderRight = img->borderTop = img->borderBottom = 14;
    // Only the border is drawn, so the key's face and label stay visible, and the rim takes no
    // clicks meant for a key.
    img->fillCenter = false;
    img->raycastTarget = false;
    rim->SetActive(false);
    o->AddComponent<KeyFocusRim>()->rim = rim;
    if (auto* pointer = o->GetComponent<NavigationPos>()) pointer->SetEnabled(false);
    return b;
}
}  // namespace

bool TextEntry::Accepts(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '_';
}

std::optional<char> TextEntry::CharOfKey(KeyCode k, bool shift) {
    // Letters and digits are found by their distance from the first one, so the enumerators must
    // stay consecutive: C is 2 past A and gives 'A' + 2 = 'C'. Shift makes no difference to a
    // letter.
    if (k >= KeyCode::A && k <= KeyCode::Z)
        return static_cast<char>('A' + (static_cast<int>(k) - static_cast<int>(KeyCode::A)));
    if (k >= KeyCode::Alpha0 && k <= KeyCode::Alpha9) {
        // Shift with a digit types a symbol on every layout, none of which an address holds.
        if (shift) return std::nullopt;
        return static_cast<char>('0' + (static_cast<int>(k) - static_cast<int>(KeyCode::Alpha0)));
    }
    switch (k) {
        case KeyCode::Period: return shift ? ':' : '.';
        case KeyCode::Minus: return shift ? '_' : '-';
        // Shifted or not: a semicolon is never part of an address, a colon often is.
        case KeyCode::Semicolon: return ':';
        default: return std::nullopt;
    }
}

void TextEntry::SetValue(std::string_view v) {
    value.clear();
    // Characters the line does not take are dropped one by one instead of refusing the whole
    // string: "a b" becomes "ab", and whatever comes after the fortieth kept character is lost.
    // onChange runs once at the end, even if the value came out the same.
    for (char c : v)
        if (Accepts(c) && value.size() < kMaxLength) value += c;
    Show();
    if (onChange) onChange();
}

bool TextEntry::Type(char c) {
    if (!Accepts(c) || value.size() >= kMaxLength) return false;
    value += c;
    // Restarting the blink puts the caret in its visible part right after an edit.
    caretTime = 0;
    Show();
    if (onChange) onChange();
    return true;
}

void TextEntry::Backspace() {
    if (value.empty()) return;
    value.pop_back();
    caretTime = 0;
    Show();
    if (onChange) onChange();
}

void TextEntry::Clear() { SetValue(""); }

void TextEntry::Submit() {
    // The line is passed on as it stands, empty included, so judging it is up to onSubmit.
    if (onSubmit) onSubmit(value);
}

void TextEntry::Update() {
    if (!readKeys) return;
    const bool shift = Shifted();
    bool typed = false;
    // Type stands before typed in the "or" on purpose: the other way round, a second key going
    // down in the same frame would be skipped once the first had been accepted. Only the frame a
    // key goes down counts, so holding it types one character.
    for (KeyCode k : kTypingKeys)
        if (Input::GetKeyDown(k))
            if (auto c = CharOfKey(k, shift)) typed = Type(*c) || typed;
    if (Input::GetKeyDown(KeyCode::Backspace)) {
        Backspace();
        typed = true;
    }
    // Runs once per frame after all keys are handled, however many were typed. Backspace counts
    // even on an empty line, but a character refused by a full line does not.
    if (typed && onTyped) onTyped();
}

void TextEntry::LateUpdate() {
    // Unscaled time keeps the caret blinking while the game's time is stopped.
    caretTime += Time::UnscaledDeltaTime();
    Show();
}

void TextEntry::Show() {
    Text* t = shown.Get();
    if (!t) return;
    if (value.empty() && !placeholder.Empty()) {
        // The source is compared, not the displayed string, so the placeholder is set once and not
        // again on each frame.
        if (!(t->Source() == placeholder)) t->SetText(placeholder);
        t->color = kPlaceholder;
        return;
    }
    // The caret blinks twice a second, and stays on while the player types.
    const bool caret = std::fmod(caretTime, 1.0f) < 0.6f;
    // A caretTime of 2.3 leaves 0.3 and shows the bar, 2.7 leaves 0.7 and shows a space. The space
    // keeps one character after the value in both phases.
    const std::string s = value + (caret ? "|" : " ");
    if (t->text != s) t->SetText(LocalText(s));
    t->color = kTyped;
}

void OnScreenKeyboard::Update() {
    TextEntry* e = entry.Get();
    if (!e) return;
    // Shortcuts every controller has, so a player never walks the grid to delete or confirm.
    if (Input::GetKeyDown(KeyCode::PadX)) e->Backspace();
    // The two buttons share one condition, so pressing both in a frame submits once. These
    // shortcuts do not look at readKeys and do not call onTyped.
    if (Input::GetKeyDown(KeyCode::PadY) || Input::GetKeyDown(KeyCode::PadStart)) e->Submit();
}

bool OnScreenKeyboard::FocusKey(char c) {
    // The names must match those given in BuildOnScreenKeyboard: 'Q' looks for "KeyQ". The letter
    // keys are upper case, so 'q' finds nothing and the focus stays where it was.
    std::string name = c == '<' ? "KeyBackspace" : c == '#' ? "KeyOK" : std::string("Key") + c;
    Transform* k = GetGameObject()->GetTransform().Find(name);
    if (!k) return false;
    auto* s = k->GetGameObject()->GetComponent<Selectable>();
    if (!s) return false;
    s->Select();
    return true;
}

OnScreenKeyboard* BuildOnScreenKeyboard(Transform* parent, Vector2 pos, TextEntry* entry, float keyWidth) {
    constexpr int kColumns = 10;
    // Ten keys of 70 with nine gaps of 8 make a row 772 wide.
    const float rowWidth = kColumns * keyWidth + (kColumns - 1) * kKeyGap;
    const float rows = static_cast<float>(std::size(OnScreenKeyboard::kRows));
    GameObject* o = Element("OnScreenKeyboard", parent, Centered({rowWidth, rows * (kKeyHeight + kKeyGap)}, pos));
    auto* osk = o->AddComponent<OnScreenKeyboard>();
    osk->entry = entry;
    Handle<TextEntry> e(entry);
    Transform* t = &o->GetTransform();
    // Rows are placed by their centres, 66 apart around the middle: five rows sit at 132, 66, 0,
    // -66 and -132.
    float y = (rows - 1) * (kKeyHeight + kKeyGap) / 2;
    for (std::string_view row : OnScreenKeyboard::kRows) {
        if (row == "<#") {
            // The last row: a wide backspace and a wide OK, under the middle of the grid.
            const float w = 3 * keyWidth + 2 * kKeyGap;
            // TRANSLATORS: the on-screen keyboard's key that deletes the last character.
            Button* back = Key(t, "KeyBackspace", Tr("Delete"), {-(w + kKeyGap) / 2, y}, w, "button_red", 24);
            // The listeners hold a handle, not the raw pointer, so a press after the entry is
            // destroyed does nothing.
            back->onClick.AddListener([e] {
                if (TextEntry* x = e.Get()) x->Backspace();
            });
            // TRANSLATORS: the on-screen keyboard's key that confirms what was typed.
            Button* ok = Key(t, "KeyOK", TrC("keyboard", "OK"), {(w + kKeyGap) / 2, y}, w, "button_green", 26);
            ok->onClick.AddListener([e] {
                if (TextEntry* x = e.Get()) x->Submit();
            });
            // The branch leaves without lowering y, so this row has to stay the last one in kRows.
            osk->okKey = ok;
            continue;
        }
        // The centre of the first key: with a width of 772 it is -386 + 35 = -351, and ten steps
        // of 78 put the last key at 351.
        float x = -rowWidth / 2 + keyWidth / 2;
        for (char c : row) {
            const std::string label(1, c);
            // Punctuation is small at a letter's size: it gets a larger one.
            const bool symbol = !std::isalnum(static_cast<unsigned char>(c));
            Button* k = Key(t, "Key" + label, LocalText(label), {x, y}, keyWidth, "button_blue", symbol ? 38 : 28);
            k->onClick.AddListener([e, c] {
                if (TextEntry* x = e.Get()) x->Type(c);
            });
            if (!osk->firstKey) osk->firstKey = k;
            x += keyWidth + kKeyGap;
        }
        y -= kKeyHeight + kKeyGap;
    }
    return osk;
}

TextEntry* BuildTextEntry(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, const LocalText& placeholder) {
    GameObject* o = Element(name, parent, Centered(size, pos));
    Image* field = AddImage(o, "panel_dark", Color(0.02f, 0.03f, 0.06f, 0.95f));
    field->type = ImageType::Sliced;
    field->borderLeft = field->borderRight = field->borderTop = field->borderBottom = 20;
    GameObject* rim = Element("Rim", &o->GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {6, 6}});
    Image* rimImg = AddImage(rim, "panel", Color(UiStyle::kGold.r, UiStyle::kGold.g, UiStyle::kGold.b, 0.55f));
    rimImg->type = ImageType::Sliced;
    rimImg->fillCenter = false;
    rimImg->borderLeft = rimImg->borderRight = rimImg->borderTop = rimImg->borderBottom = 14;
    rimImg->raycastTarget = false;
    rim->GetTransform().SetAsFirstSibling();
    Text* text = ShadowedText(Element("Text", &o->GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-36, 0}}), "", 32,
                              TextAnchor::MiddleLeft);
    ShrinkToFit(text, 32);
    auto* entry = o->AddComponent<TextEntry>();
    entry->shown = text;
    entry->placeholder = placeholder;
    // Draws the placeholder straight away, which needs shown and placeholder to be set first. No
    // onChange is attached yet, so nobody is told.
    entry->SetValue("");
    return entry;
}

}  // namespace hh
