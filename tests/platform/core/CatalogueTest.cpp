/*
 * Checks gettext PO reading in two layers: parsing a Plural-Forms header into a rule that maps a
 * number to a form index, then parsing whole catalogues whose plural lookups go through such a
 * rule. The table-driven parts share one shape: a case struct flows through a parameterised
 * fixture into a single test body, and its label becomes the test name. Damaged input is judged by
 * a fragment of the fault message, so wording changes in the parser can break these tests. Two
 * catalogue tests share one sample text and depend on the order and number of its entries.
 */
#include "platform/core/Catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hh::test {
namespace {

// Only n == 1 takes form 0, so 21 falls through to form 2. The n%100 test keeps 12 to 14 out of
// form 1: 112 gives 112%10 = 2 but 112%100 = 12, hence form 2, while 22 gives form 1.
constexpr const char* kPolish =
    "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";
// Differs from the Polish rule in its first test: numbers ending in 1 take form 0 unless they end
// in 11. So 21 and 101 give 0, while 111 gives 2.
constexpr const char* kRussian =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";

// ---- plural rules ----

struct PluralCase {
    // Used as the generated test's name, so it must be unique within its table and hold only
    // letters, digits and underscores.
    const char* label;
    const char* header;
    int count;
    std::vector<std::pair<unsigned long, int>> forms;  // n -> form
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label; otherwise it
// would dump the struct's raw bytes.
void PrintTo(const PluralCase& c, std::ostream* os) { *os << c.label; }

class PluralRules : public ::testing::TestWithParam<PluralCase> {};

TEST_P(PluralRules, PickTheFormTheLanguageUses) {
    const PluralCase& c = GetParam();
    std::string why;
    std::optional<PluralRule> rule = PluralRule::Parse(c.header, &why);
    // Must be an ASSERT: the lines below dereference the optional, which is empty when parsing
    // failed.
    ASSERT_TRUE(rule) << why;
    EXPECT_EQ(rule->Count(), c.count);
    for (auto [n, form] : c.forms) EXPECT_EQ(rule->Index(n), form) << "n = " << n;
}

// Beyond real languages, the table pins evaluator edge cases. For "!(n*2-2)", n = 1 gives !0 = 1,
// while 2 and 0 leave a nonzero operand and give 0. For "n/0 + n%0", both halves read as 0, so the
// sum picks form 0. The count is checked apart from the indices, since a rule may declare forms
// that the listed numbers don't reach.
INSTANTIATE_TEST_SUITE_P(
    Table, PluralRules,
    ::testing::Values(
        PluralCase{"english_default", "nplurals=2; plural=(n != 1);", 2, {{0, 1}, {1, 0}, {2, 1}, {11, 1}}},
        PluralCase{"french_counts_zero_as_one", "nplurals=2; plural=(n > 1);", 2, {{0, 0}, {1, 0}, {2, 1}}},
        PluralCase{"polish", kPolish, 3,
                   {{0, 2}, {1, 0}, {2, 1}, {4, 1}, {5, 2}, {11, 2}, {12, 2}, {14, 2}, {21, 2}, {22, 1}, {25, 2},
                    {102, 1}, {112, 2}, {1000, 2}}},
        PluralCase{"russian", kRussian, 3,
                   {{0, 2}, {1, 0}, {2, 1}, {5, 2}, {11, 2}, {21, 0}, {22, 1}, {111, 2}, {101, 0}, {1004, 1}}},
        PluralCase{"one_form", "nplurals=1; plural=0;", 1, {{0, 0}, {1, 0}, {7, 0}}},
        // Right-associative choice, negation, arithmetic and the optional last semicolon.
        PluralCase{"nested_choice", "nplurals=4; plural=n==0 ? 3 : n==1 ? 0 : n==2 ? 1 : 2", 4,
                   {{0, 3}, {1, 0}, {2, 1}, {3, 2}}},
        PluralCase{"not_and_arithmetic", "nplurals=2 ; plural = !(n*2-2) ;", 2, {{1, 1}, {2, 0}, {0, 0}}},
        PluralCase{"division_by_zero_reads_as_zero", "nplurals=2; plural=(n/0 + n%0);", 2, {{5, 0}}},
        // An expression answering past the last form picks the first rather than reading beyond.
        PluralCase{"past_the_last_form", "nplurals=2; plural=n;", 2, {{1, 1}, {2, 0}, {9, 0}}}),
    [](const ::testing::TestParamInfo<PluralCase>& info) { return std::string(info.param.label); });

struct BadPluralCase {
    const char* label;
    // Owns its text because one case builds its header at run time; a plain pointer into that
    // temporary string would dangle.
    std::string header;
    // A fragment the message must contain, not the whole message.
    const char* reason;
};

void PrintTo(const BadPluralCase& c, std::ostream* os) { *os << c.label; }

class BadPluralRules : public ::testing::TestWithParam<BadPluralCase> {};

TEST_P(BadPluralRules, AreRefusedWithTheReason) {
    const BadPluralCase& c = GetParam();
    std::string why;
    EXPECT_FALSE(PluralRule::Parse(c.header, &why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
}

// Zero and 99 probe both ends of the accepted range of form counts. The oversized literal has 23
// digits, more than 64 bits can hold, so it must be refused rather than wrapped to some other
// number.
INSTANTIATE_TEST_SUITE_P(
    Table, BadPluralRules,
    ::testing::Values(BadPluralCase{"template_placeholder", "nplurals=INTEGER; plural=EXPRESSION;", "not a number"},
                      BadPluralCase{"no_forms", "nplurals=0; plural=0;", "1 to 8"},
                      BadPluralCase{"too_many_forms", "nplurals=99; plural=0;", "1 to 8"},
                      BadPluralCase{"no_expression", "nplurals=2;", "plural="},
                      BadPluralCase{"open_parenthesis", "nplurals=2; plural=(n != 1;", "'(' without ')'"},
                      BadPluralCase{"question_without_colon", "nplurals=2; plural=n ? 1;", "without ':'"},
                      BadPluralCase{"unknown_symbol", "nplurals=2; plural=n @ 1;", "unexpected '@'"},
                      BadPluralCase{"variable_other_than_n", "nplurals=2; plural=(m != 1);", "unexpected 'm'"},
                      BadPluralCase{"text_after_expression", "nplurals=2; plural=(n != 1); junk", "after"},
                      // Deep nesting is a fault, not a stack overflow.
                      BadPluralCase{"nested_too_deep", "nplurals=2; plural=" + std::string(5000, '(') + "n" +
                                                           std::string(5000, ')') + ";",
                                    "too deeply"},
                      BadPluralCase{"number_too_large", "nplurals=2; plural=(n == 99999999999999999999999);",
                                    "too large"}),
    [](const ::testing::TestParamInfo<BadPluralCase>& info) { return std::string(info.param.label); });

// ---- reading catalogues ----

constexpr const char* kGood =
    "\xEF\xBB\xBF# A translator's comment\r\n"
    "msgid \"\"\r\n"
    "msgstr \"\"\r\n"
    "\"Language: pl\\n\"\r\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\r\n"
    "\"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && \"\r\n"
    "\"(n%100<10 || n%100>=20) ? 1 : 2);\\n\"\r\n"
    "\r\n"
    "#: game/menus/MenuScene.cpp\r\n"
    "msgid \"Play\"\r\n"
    "msgstr \"Graj\"\r\n"
    "\r\n"
    "msgctxt \"difficulty\"\r\n"
    "msgid \"Normal\"\r\n"
    "msgstr \"Normalny\"\r\n"
    "\r\n"
    "msgid \"Normal\"\r\n"
    "msgstr \"Zwyk\xC5\x82y\"\r\n"
    "\r\n"
    "msgid \"{0} Getaway\"\r\n"
    "msgid_plural \"{0} Getaways\"\r\n"
    "msgstr[0] \"{0} ucieczka\"\r\n"
    "msgstr[1] \"{0} ucieczki\"\r\n"
    "msgstr[2] \"{0} ucieczek\"\r\n"
    "\r\n"
    // Strings continue over lines; escapes as in C.
    "msgid \"\"\r\n"
    "\"Two\\n\"\r\n"
    "\"lines \\\"quoted\\\"\"\r\n"
    "msgstr \"Dwie\\nlinie \\\"w cudzys\\305\\202owie\\\"\\t\\x21\"\r\n"
    "\r\n"
    "#, fuzzy\r\n"
    "msgid \"Quit\"\r\n"
    "msgstr \"Wyjd\xC5\xBA?\"\r\n"
    "\r\n"
    "msgid \"Back\"\r\n"
    "msgstr \"\"\r\n"
    "\r\n"
    "msgid \"{0} coin\"\r\n"
    "msgid_plural \"{0} coins\"\r\n"
    "msgstr[0] \"{0} moneta\"\r\n"
    "msgstr[1] \"\"\r\n"
    "msgstr[2] \"{0} monet\"\r\n"
    "\r\n"
    "#~ msgid \"Old\"\r\n"
    "#~ msgstr \"Stary\"\r\n";

// The sample starts with a byte order mark, uses CRLF line ends and splits its plural rule over
// two quoted strings, so a clean parse proves all three are handled.
TEST(Catalogue, ReadsEntriesContextsPluralsAndEscapes) {
    Catalogue c = Catalogue::Parse(kGood);
    // The streamed text is evaluated only when the check fails, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(c.Faults().empty()) << c.Faults().front().line << ": " << c.Faults().front().message;
    EXPECT_EQ(c.Header("Language"), "pl");
    EXPECT_EQ(c.Plurals().Count(), 3);

    ASSERT_TRUE(c.Find("", "Play"));
    EXPECT_EQ(*c.Find("", "Play"), "Graj");
    // One English word, two translations, told apart by the context.
    EXPECT_EQ(*c.Find("difficulty", "Normal"), "Normalny");
    EXPECT_EQ(*c.Find("", "Normal"), "Zwyk\xC5\x82y");
    // A context that doesn't match finds nothing; there is no fallback to the entry without a
    // context.
    EXPECT_FALSE(c.Find("other", "Play"));

    const std::string* two = c.Find("", "Two\nlines \"quoted\"");
    ASSERT_TRUE(two);
    // The octal escapes \305\202 become the bytes C5 82, one UTF-8 letter, and \x21 becomes the
    // closing exclamation mark.
    EXPECT_EQ(*two, "Dwie\nlinie \"w cudzys\xC5\x82owie\"\t!");

    // The numbers cover all three forms. 22 shows the catalogue's own rule at work: 22%10 = 2 and
    // 22%100 = 22 choose form 1, as for 3.
    for (auto [n, want] : std::vector<std::pair<unsigned long, const char*>>{
             {1, "{0} ucieczka"}, {3, "{0} ucieczki"}, {5, "{0} ucieczek"}, {22, "{0} ucieczki"}}) {
        const std::string* f = c.FindPlural("", "{0} Getaway", n);
        ASSERT_TRUE(f) << n;
        EXPECT_EQ(*f, want) << n;
    }
    // A plural entry is not a single text, nor the other way round.
    EXPECT_FALSE(c.Find("", "{0} Getaway"));
    EXPECT_FALSE(c.FindPlural("", "Play", 1));
}

TEST(Catalogue, ShowsNothingForFuzzyUntranslatedOrObsoleteEntries) {
    Catalogue c = Catalogue::Parse(kGood);
    EXPECT_FALSE(c.Find("", "Quit")) << "fuzzy: a guess no translator checked";
    EXPECT_FALSE(c.Find("", "Back")) << "untranslated";
    EXPECT_FALSE(c.FindPlural("", "{0} coin", 1)) << "a plural with one form missing is untranslated as a whole";
    EXPECT_FALSE(c.Find("", "Old"));
    // Play, both Normals, Getaway and the two-line text. The header entry isn't counted.
    EXPECT_EQ(c.TranslatedCount(), 5);
    // The entries stay readable for the checks.
    ASSERT_EQ(c.Entries().size(), 8u);
    // Index 5 is Quit, counting from Play as 0 in file order, with the header and the obsolete
    // entry left out. Adding an entry to the sample before Quit shifts this index, and any added
    // entry changes the size above.
    EXPECT_TRUE(c.Entries()[5].fuzzy);
}

// A damaged catalogue: the fault's line and reason, and the entries around it still read.
struct FaultCase {
    const char* label;
    std::string broken;  // inserted between two good entries
    // Entry-wide faults, such as bad UTF-8 or a wrong number of forms, carry the line of the
    // entry's msgid rather than that of the offending string.
    int line;            // of the fault, counting from the first line of `broken` as 4
    const char* reason;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.label; }

class CatalogueFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CatalogueFaults, AreReportedByLineAndSkipOnlyTheBrokenEntry) {
    const FaultCase& c = GetParam();
    const std::string text = "msgid \"\"\nmsgstr \"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n" + c.broken +
                             "\nmsgid \"After\"\nmsgstr \"Danach\"\n";
    Catalogue cat = Catalogue::Parse("msgid \"Before\"\nmsgstr \"Davor\"\n\n" + text);
    ASSERT_FALSE(cat.Faults().empty());
    EXPECT_EQ(cat.Faults().front().line, c.line + 3) << cat.Faults().front().message;
    EXPECT_NE(cat.Faults().front().message.find(c.reason), std::string::npos) << cat.Faults().front().message;
    ASSERT_TRUE(cat.Find("", "Before"));
    ASSERT_TRUE(cat.Find("", "After")) << "the entry after the fault";
    EXPECT_EQ(*cat.Find("", "After"), "Danach");
}

INSTANTIATE_TEST_SUITE_P(
    Table, CatalogueFaults,
    ::testing::Values(
        FaultCase{"unterminated_string", "msgid \"Open\nmsgstr \"Offen\"\n", 4, "no closing quote"},
        FaultCase{"msgstr_without_msgid", "msgstr \"Nothing\"\n", 4, "msgstr without msgid"},
        FaultCase{"unknown_keyword", "msgid \"A\"\nmsgtxt \"B\"\n", 5, "expected msgctxt"},
        FaultCase{"bad_escape", "msgid \"A\"\nmsgstr \"\\q\"\n", 5, "unknown escape"},
        FaultCase{"text_after_the_string", "msgid \"A\" x\nmsgstr \"B\"\n", 4, "after the closing quote"},
        FaultCase{"forms_out_of_order", "msgid \"A\"\nmsgid_plural \"As\"\nmsgstr[1] \"B\"\n", 6, "out of order"},
        FaultCase{"plural_without_msgid_plural", "msgid \"A\"\nmsgstr[0] \"B\"\n", 5, "without msgid_plural"},
        FaultCase{"plain_msgstr_on_a_plural", "msgid \"A\"\nmsgid_plural \"As\"\nmsgstr \"B\"\n", 6, "msgstr[0]"},
        FaultCase{"msgid_without_msgstr", "msgid \"Lonely\"\n\n", 4, "without msgstr"},
        FaultCase{"stray_string", "\"floating\"\n", 4, "outside any entry"},
        FaultCase{"duplicate", "msgid \"Before\"\nmsgstr \"Nochmal\"\n", 4, "duplicate of the entry at line 1"},
        FaultCase{"not_utf8", "msgid \"A\"\nmsgstr \"\xC3\x28\"\n", 4, "not UTF-8"},
        FaultCase{"forms_against_the_header", "msgid \"A\"\nmsgid_plural \"As\"\nmsgstr[0] \"B\"\n", 4,
                  "1 plural forms where the header says 2"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.label); });

// With the rule refused, the default two-form rule must still serve lookups: 1 picks msgstr[0] and
// 2 picks msgstr[1].
TEST(Catalogue, AHeaderItCannotUseIsAFaultAndEnglishRulesStay) {
    Catalogue c = Catalogue::Parse(
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\nPlural-Forms: nplurals=x;\\n\"\n\n"
        "msgid \"A\"\nmsgid_plural \"As\"\nmsgstr[0] \"Ein A\"\nmsgstr[1] \"Viele A\"\n");
    ASSERT_EQ(c.Faults().size(), 2u);
    // The plural fault comes first although Content-Type stands earlier in the header, so this
    // order follows the parser's checks, not the text.
    EXPECT_NE(c.Faults()[0].message.find("Plural-Forms"), std::string::npos);
    EXPECT_NE(c.Faults()[1].message.find("ISO-8859-1 is not UTF-8"), std::string::npos);
    EXPECT_EQ(c.Plurals().Count(), 2);
    EXPECT_EQ(*c.FindPlural("", "A", 1), "Ein A");
    EXPECT_EQ(*c.FindPlural("", "A", 2), "Viele A");
}

// Empty text is a valid catalogue with no faults, even without a header, whereas a file that can't
// be found yields a result that tests false.
TEST(Catalogue, AnEmptyOrMissingFileReadsAsNoTranslations) {
    Catalogue empty = Catalogue::Parse("");
    EXPECT_TRUE(empty.Faults().empty());
    EXPECT_EQ(empty.TranslatedCount(), 0);
    EXPECT_FALSE(Catalogue::Load("/nonexistent/hh/de.po"));
}

}  // namespace
}  // namespace hh::test
