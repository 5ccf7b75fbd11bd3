/*
 * Switches the process-wide catalogue while texts are alive and checks which ones follow it. Tr
 * marks a string as a key to look up and LocalText marks it as literal. The text field shows the
 * result only after a measuring or layout call, so each test makes one before reading it.
 */
#include <memory>

#include "platform/core/Catalogue.h"
#include "platform/core/Translation.h"
#include "platform/ui/WorldText.h"
#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

// Texts on a canvas while the language switches under them.
class TranslatedText : public UiTest {
protected:
    void TearDown() override {
        // The catalogue is static state, so German left in place would leak into later tests in
        // this process.
        Translations::Use(nullptr);
        UiTest::TearDown();
    }
    static void UseGerman() {
        Translations::Use(std::make_shared<const Catalogue>(Catalogue::Parse(
            "msgid \"Play\"\nmsgstr \"Spielen\"\n\nmsgid \"Settings\"\nmsgstr \"Einstellungen\"\n")));
    }
    Text* MakeText(const char* name, float width) {
        RectTransform* rt = MakeRect(name, Root(), {0, 0}, {width, 40});
        auto* t = rt->GetGameObject()->AddComponent<Text>();
        t->fontSize = 20;
        t->horizontalOverflow = HorizontalWrapMode::Overflow;
        return t;
    }
};

TEST_F(TranslatedText, LaysOutInTheNewLanguageAfterASwitch) {
    Text* t = MakeText("T", 400);
    t->SetText(Tr("Settings"));
    const float english = t->GetPreferredWidth();
    EXPECT_EQ(t->text, "Settings");
    UseGerman();
    // Measuring, laying out and drawing look the text up again.
    const float german = t->GetPreferredWidth();
    EXPECT_EQ(t->text, "Einstellungen");
    EXPECT_GT(german, english);
    // One glyph per letter: 13 for the German word, where a stale layout would still hold the 8 of
    // "Settings".
    EXPECT_EQ(t->GetLayout().glyphs.size(), std::string("Einstellungen").size());
    Translations::Use(nullptr);
    Frames(1);
    t->GetLayout();
    EXPECT_EQ(t->text, "Settings");
}

TEST_F(TranslatedText, TextCodeWroteItselfStaysAsWritten) {
    Text* t = MakeText("T", 400);
    t->SetText(Tr("Play"));
    t->text = "Ready!";
    UseGerman();
    t->GetLayout();
    EXPECT_EQ(t->text, "Ready!");
    // And a text set plainly is never looked up, even when the catalogue has its words.
    t->SetText(LocalText("Play"));
    // German is already in use here, so going through no catalogue first makes the next call a
    // real switch.
    Translations::Use(nullptr);
    UseGerman();
    t->GetLayout();
    EXPECT_EQ(t->text, "Play");
}

TEST_F(TranslatedText, WorldTextsFollowTooAndCopiesKeepTheirKey) {
    GameObject* o = GameObject::Create("Sign");
    auto* w = o->AddComponent<WorldText>();
    w->SetText(Tr("Play"));
    GameObject* copy = GameObject::Create("Copy");
    // Copied while both still read "Play", so the copy can turn German only if the key came along
    // with the string.
    auto* c = static_cast<WorldText*>(w->CopyTo(*copy));
    UseGerman();
    w->GetLayout();
    c->GetLayout();
    EXPECT_EQ(w->text, "Spielen");
    EXPECT_EQ(c->text, "Spielen");
}

}  // namespace
}  // namespace hh::test
