/*
 * Checks how English source texts become shown strings: placeholder formatting, lookup by text and
 * context, plural choice, and refreshing after a language switch. Tr, TrN and TrC build a text
 * that is resolved against the catalogue in use at the moment Str is called, falling back to the
 * English key. Translations::Use changes that catalogue for the whole process, which is why the
 * fixture resets it after each test. The formatting and placeholder tests need no catalogue and
 * stay outside the fixture.
 */
#include "platform/core/Translation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Catalogue.h"

namespace hh::test {
namespace {

// A Polish catalogue in use for the test, English again afterwards.
class TranslationTest : public ::testing::Test {
protected:
    // The plural rule picks form 0 for 1. 22 ends in 2 and 22 >= 20, so it takes form 1; 12 also
    // ends in 2, but 12 is neither below 10 nor at least 20, so it takes form 2.
    static std::shared_ptr<const Catalogue> Polish() {
        return std::make_shared<const Catalogue>(Catalogue::Parse(R"(msgid ""
msgstr "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n"

msgid "Play"
msgstr "Graj"

msgctxt "difficulty"
msgid "Normal"
msgstr "Normalny"

msgid "{0} beat {1}"
msgstr "{1} przegrał z {0}"

msgid "Player {0}"
msgstr "Gracz {0}"

msgid "{0} Getaway"
msgid_plural "{0} Getaways"
msgstr[0] "{0} ucieczka"
msgstr[1] "{0} ucieczki"
msgstr[2] "{0} ucieczek"

msgid "{0} coin for {1}"
msgid_plural "{0} coins for {1}"
msgstr[0] "{0} moneta dla {1}"
msgstr[1] "{0} monety dla {1}"
msgstr[2] "{0} monet dla {1}"
)"));
    }
    // Kept this small on purpose of the fallback tests: a sentence absent here stays English while
    // its translated argument does not.
    static std::shared_ptr<const Catalogue> German() {
        return std::make_shared<const Catalogue>(
            Catalogue::Parse("msgid \"Play\"\nmsgstr \"Spielen\"\n\nmsgid \"Player {0}\"\nmsgstr \"Spieler {0}\"\n"));
    }
    void TearDown() override { Translations::Use(nullptr); }
};

struct FormatCase {
    const char* label;
    const char* pattern;
    std::vector<std::string> args;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.label; }

class Formatting : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formatting, PutsEachArgumentWhereThePatternSays) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(Translations::Format(c.pattern, c.args), c.expected);
}

// Labels double as test names, so they must be unique and use just letters, digits and
// underscores. The argument "{1}" coming out unchanged shows that inserted text is not scanned
// again, and a number without an argument, such as {2} with one argument given, stays visible.
INSTANTIATE_TEST_SUITE_P(
    Table, Formatting,
    ::testing::Values(FormatCase{"in_order", "{0} beat {1}", {"Ann", "Bob"}, "Ann beat Bob"},
                      FormatCase{"reordered", "{1} lost to {0}", {"Ann", "Bob"}, "Bob lost to Ann"},
                      FormatCase{"twice", "{0}, {0}!", {"Go"}, "Go, Go!"},
                      FormatCase{"escaped_braces", "{{0}} is {0}", {"x"}, "{0} is x"},
                      FormatCase{"no_argument_keeps_the_placeholder", "{0} and {2}", {"a"}, "a and {2}"},
                      FormatCase{"not_a_placeholder", "{x} {} { 0} {0", {"a"}, "{x} {} { 0} {0"},
                      FormatCase{"argument_with_braces_is_not_expanded", "{0}", {"{1}"}, "{1}"},
                      FormatCase{"multi_digit", "{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
                      FormatCase{"utf8_around", "\xC5\x81{0}\xC5\x82", {"o"}, "\xC5\x81o\xC5\x82"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.label); });

// The result is sorted by number, not by appearance: {1} comes first in the pattern, yet 0 leads
// the list. Doubled braces are literal text and count as no placeholder.
TEST(Placeholders, NameEachNumberOnceInOrder) {
    EXPECT_EQ(Translations::Placeholders("{1} beat {0}, {1}!"), (std::vector<int>{0, 1}));
    EXPECT_EQ(Translations::Placeholders("{{0}} none"), std::vector<int>{});
    EXPECT_EQ(Translations::Placeholders("{12}"), std::vector<int>{12});
}

TEST_F(TranslationTest, EnglishIsTheKeyAndTheFallback) {
    EXPECT_EQ(Tr("Play").Str(), "Play");
    EXPECT_EQ(TrN("{0} Getaway", "{0} Getaways", 1).Str(), "1 Getaway");
    EXPECT_EQ(TrN("{0} Getaway", "{0} Getaways", 0).Str(), "0 Getaways");
    Translations::Use(Polish());
    EXPECT_EQ(Tr("Play").Str(), "Graj");
    EXPECT_EQ(Tr("Not in the catalogue {0}", 7).Str(), "Not in the catalogue 7");
    EXPECT_EQ(TrN("{0} life", "{0} lives", 3).Str(), "3 lives") << "a missing plural follows English's rule";
}

// The context is part of the key. The catalogue has "Normal" under "difficulty" alone, so asking
// without a context or with "speed" misses and gives back the English word.
TEST_F(TranslationTest, AContextKeepsOneEnglishWordApart) {
    Translations::Use(Polish());
    EXPECT_EQ(TrC("difficulty", "Normal").Str(), "Normalny");
    EXPECT_EQ(Tr("Normal").Str(), "Normal");
    EXPECT_EQ(TrC("speed", "Normal").Str(), "Normal");
}

TEST_F(TranslationTest, PluralsFollowTheCatalogueRuleAndTheCountIsPlaceholderZero) {
    Translations::Use(Polish());
    const std::vector<std::pair<long long, const char*>> cases = {
        {1, "1 ucieczka"}, {3, "3 ucieczki"}, {5, "5 ucieczek"}, {12, "12 ucieczek"}, {22, "22 ucieczki"},
        {0, "0 ucieczek"}, {-2, "-2 ucieczki"}};
    // The count is passed once and serves both as the selector and as {0}, so further arguments
    // start at {1}, like "Ann" below. -2 takes the form of 2, so the rule must see the magnitude:
    // in C++ -2 % 10 is -2, which would select form 2.
    for (auto [n, want] : cases) EXPECT_EQ(TrN("{0} Getaway", "{0} Getaways", n).Str(), want) << n;
    EXPECT_EQ(TrN("{0} coin for {1}", "{0} coins for {1}", 4, "Ann").Str(), "4 monety dla Ann");
}

TEST_F(TranslationTest, ArgumentsKeepTheirPlaceWhenTheTranslationReordersThem) {
    Translations::Use(Polish());
    EXPECT_EQ(Tr("{0} beat {1}", "Ann", "Bob").Str(), "Bob przegrał z Ann");
}

TEST_F(TranslationTest, ATextIsLookedUpWhenShownSoItFollowsTheLanguage) {
    // Nested: the argument is itself translated, and both follow a switch.
    const LocalText t = Tr("{0} beat {1}", Tr("Player {0}", 1), std::string("Bob"));
    // The text was built from temporaries that are gone by now, so it has to own its arguments,
    // the nested text included.
    EXPECT_EQ(t.Str(), "Player 1 beat Bob");
    Translations::Use(Polish());
    EXPECT_EQ(t.Str(), "Bob przegrał z Gracz 1");
    Translations::Use(German());
    EXPECT_EQ(t.Str(), "Spieler 1 beat Bob") << "German lacks the sentence but has the player";
}

TEST_F(TranslationTest, ShownTextsFollowASwitchUnlessCodeReplacedThem) {
    std::string shown;
    ShownText s;
    s.Set(Tr("Play"), shown);
    EXPECT_EQ(shown, "Play");
    const std::uint64_t before = Translations::Revision();
    // Refresh returns true just when it rewrote the string, so a caller can skip work while the
    // language stands still.
    EXPECT_FALSE(s.Refresh(shown)) << "nothing changed yet";
    Translations::Use(German());
    EXPECT_NE(Translations::Revision(), before);
    EXPECT_TRUE(s.Refresh(shown));
    EXPECT_EQ(shown, "Spielen");

    // Code that writes the string itself means that string, in every language.
    shown = "Paused";
    Translations::Use(Polish());
    EXPECT_FALSE(s.Refresh(shown));
    EXPECT_EQ(shown, "Paused");
    // Finding a foreign string drops the source for good. Otherwise the next switch could
    // overwrite "Paused" with a translation of "Play".
    EXPECT_TRUE(s.Source().Empty());
    Translations::Use(nullptr);
    EXPECT_FALSE(s.Refresh(shown));
    EXPECT_EQ(shown, "Paused");

    // A plain text is never looked up.
    ShownText plain;
    // The German catalogue does have "Play", so a lookup here would show up as "Spielen".
    plain.Set(LocalText("Play"), shown);
    Translations::Use(German());
    EXPECT_FALSE(plain.Refresh(shown));
    EXPECT_EQ(shown, "Play");
}

}  // namespace
}  // namespace hh::test
