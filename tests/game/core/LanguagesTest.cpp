/*
 * Checks which language the game starts in, what a player's choice stores and how damaged or
 * absent catalogues are reported. The preferred locales come from an environment variable,
 * PickLanguage maps them to a supported language, and a valid stored choice wins over them. Start
 * runs that whole path and keeps its log lines for the test to examine. The current language, the
 * environment, Prefs and Settings are all process-wide, so the fixture puts them back after each
 * test.
 */
#include "game/core/Languages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/Settings.h"
#include "platform/core/Catalogue.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Translation.h"
#include "tests/TestDataDir.h"

namespace hh::test {
namespace {

// Joins the captured lines so a test can search them without depending on their order, and so a
// failure shows the whole log.
std::string Joined(const std::vector<Log::Line>& lines) {
    std::string s;
    for (const auto& l : lines) s += l.text + "\n";
    return s;
}

// A fresh store, the preferred locales given through HOPHEIST_LOCALES, English afterwards.
class LanguagesTest : public ::testing::Test {
protected:
    std::string dir;
    std::vector<Log::Line> lines;

    void SetUp() override {
        dir = UseFreshDataDir("languages");
        Settings::Reload();
        // A value set outside the test run would otherwise decide the language in tests that call
        // StartLanguage directly.
        unsetenv("HOPHEIST_LOCALES");
    }
    void TearDown() override {
        Log::BeginCapture();
        // The real content folder is loaded again so that no catalogue a test wrote stays in use.
        // The capture around it only keeps these lines out of the test output.
        StartLanguage(HH_CONTENT_DIR);
        // SetLanguage stores its choice, so it runs before the data folder is removed; the "en"
        // written here then goes away with the folder.
        SetLanguage("en");
        Log::EndCapture();
        unsetenv("HOPHEIST_LOCALES");
        Prefs::Reload();
        std::filesystem::remove_all(dir);
        Settings::Reload();
    }
    void Start(const char* locales, const std::string& contentDir = HH_CONTENT_DIR) {
        // The last argument, 1, replaces a value already set, so a test can start more than once
        // with different locales.
        setenv("HOPHEIST_LOCALES", locales, 1);
        Log::BeginCapture();
        StartLanguage(contentDir);
        // Replaces the lines of an earlier start, so checks after a second Start see only that
        // one.
        lines = Log::EndCapture();
    }
    int Errors() const {
        int n = 0;
        // The comparison adds 1 or 0. The usual "Language: ..." line is not an error, so a clean
        // start counts 0.
        for (const auto& l : lines) n += l.level == LogLevel::Error;
        return n;
    }
};

struct PickCase {
    const char* label;
    std::vector<std::string> locales;
    const char* expected;
};

void PrintTo(const PickCase& c, std::ostream* os) { *os << c.label; }

// Picking needs neither store nor catalogue, only the list of locales, so this does without the
// LanguagesTest fixture.
class PickLanguageFrom : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickLanguageFrom, TheFirstPreferredLocaleTheGameSpeaks) {
    EXPECT_EQ(PickLanguage(GetParam().locales), GetParam().expected);
}

// The list is walked in order and the first entry the game supports wins: zh_CN is passed over and
// fr_CA gives fr. English counts as a match like the others, so en_GB before de_DE gives en.
// Region, encoding and modifier do not prevent a match, nor do case or a dash: ES-419 gives es.
// Any Portuguese gives pt_BR, the one variant there is. "C" and empty entries are skipped, and a
// list without a match ends at en.
INSTANTIATE_TEST_SUITE_P(
    Table, PickLanguageFrom,
    ::testing::Values(PickCase{"german_germany", {"de_DE"}, "de"}, PickCase{"austrian_german", {"de_AT"}, "de"},
                      PickCase{"portuguese", {"pt"}, "pt_BR"}, PickCase{"brazil", {"pt_BR"}, "pt_BR"},
                      PickCase{"portugal_gets_brazilian", {"pt_PT"}, "pt_BR"},
                      PickCase{"unknown_first_then_french", {"zh_CN", "fr_CA"}, "fr"},
                      PickCase{"english_preferred_over_german", {"en_GB", "de_DE"}, "en"},
                      PickCase{"only_unknown", {"ja_JP", "ko"}, "en"}, PickCase{"nothing", {}, "en"},
                      PickCase{"c_locale_says_nothing", {"C", "ru_RU.UTF-8"}, "ru"},
                      PickCase{"posix", {"POSIX"}, "en"},
                      PickCase{"dashes_and_case", {"ES-419"}, "es"}, PickCase{"modifier", {"pl_PL@euro"}, "pl"},
                      PickCase{"encoding", {"it_IT.UTF-8"}, "it"}, PickCase{"empty_entry", {"", "it"}, "it"}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.label); });

TEST_F(LanguagesTest, TheEnvironmentCanGiveThePreferredLocales) {
    // Colons and commas both separate, spaces around a name are dropped and empty pieces vanish,
    // so this text gives three locales.
    setenv("HOPHEIST_LOCALES", "pl:de_DE, fr ,,", 1);
    EXPECT_EQ(PreferredLocales(), (std::vector<std::string>{"pl", "de_DE", "fr"}));
}

TEST(LanguageList, EveryLanguageShipsACatalogueTheGameReadsWhole) {
    // Adding a language means changing this count, and its catalogue must then pass the loop
    // below.
    ASSERT_EQ(Languages().size(), 8u);
    EXPECT_STREQ(Languages().front().code, "en");
    for (const Language& lang : Languages()) {
        // The message ids are the English text themselves, so English has no catalogue to load
        // here.
        if (std::string_view(lang.code) == "en") continue;
        SCOPED_TRACE(lang.code);
        const std::string path = Files::Join(HH_CONTENT_DIR, std::string("lang/") + lang.code + ".po");
        std::optional<Catalogue> c = Catalogue::Load(path);
        // The optional is dereferenced below, so a catalogue that fails to load must end the test
        // here.
        ASSERT_TRUE(c) << path;
        EXPECT_TRUE(c->Faults().empty()) << c->Faults().front().line << ": " << c->Faults().front().message;
        EXPECT_EQ(c->Header("Language"), lang.code);
        // Polish and Russian use separate forms for counts such as 1, 2 and 5; the other
        // catalogues need only singular and plural.
        const bool slavic = std::string_view(lang.code) == "pl" || std::string_view(lang.code) == "ru";
        EXPECT_EQ(c->Plurals().Count(), slavic ? 3 : 2);
        // The screens that go through the catalogue so far are translated in every language.
        for (const char* id : {"Play", "Settings", "Follow us", "Quit", "Language", "Music", "Back"})
            EXPECT_TRUE(c->Find("", id)) << id;
        EXPECT_TRUE(c->Find("difficulty", "Hard"));
        EXPECT_TRUE(c->FindPlural("", "{0} Getaway", 5));
        // Each catalogue has to name all the languages, its own included, so a new language needs
        // an entry in every existing catalogue.
        for (const Language& other : Languages()) EXPECT_TRUE(c->Find("language", other.english)) << other.english;
    }
}

TEST_F(LanguagesTest, FirstStartSpeaksTheSystemsLanguageAndStoresNothing) {
    Start("de_AT:fr");
    EXPECT_STREQ(CurrentLanguage().code, "de");
    EXPECT_NE(Joined(lines).find("Language: Deutsch (de)"), std::string::npos) << Joined(lines);
    EXPECT_EQ(Errors(), 0) << Joined(lines);
    EXPECT_EQ(Tr("Play").Str(), "Spielen");
    // The count does two jobs: 3 selects the plural form and also fills {0}.
    EXPECT_EQ(TrN("{0} Getaway", "{0} Getaways", 3).Str(), "3 Fluchten");
    // Storing the detected language would fix it for good, and a later change of the system's
    // language would no longer be followed.
    EXPECT_FALSE(Prefs::HasKey("settings-language")) << "until the player chooses, the game follows the system";
}

TEST_F(LanguagesTest, AChoiceInTheSettingsWinsOverTheSystemAtTheNextStart) {
    Log::BeginCapture();
    StartLanguage(HH_CONTENT_DIR);
    ASSERT_TRUE(SetLanguage("ru"));
    lines = Log::EndCapture();
    EXPECT_NE(Joined(lines).find("Language: Русский (ru)"), std::string::npos) << Joined(lines);
    EXPECT_EQ(Tr("Play").Str(), "Играть");
    EXPECT_EQ(Prefs::GetString("settings-language"), "ru");

    // The next run, on a system that speaks German.
    Prefs::Reload();
    Settings::Reload();
    Start("de_DE");
    EXPECT_STREQ(CurrentLanguage().code, "ru");
    EXPECT_NE(Joined(lines).find("Language: Русский (ru)"), std::string::npos) << Joined(lines);
}

TEST_F(LanguagesTest, AnUnknownLanguageIsRefusedAndNothingChanges) {
    Start("pl");
    Log::BeginCapture();
    EXPECT_FALSE(SetLanguage("xx"));
    lines = Log::EndCapture();
    // Asserted before lines[0] is used, since indexing an empty list would be undefined.
    ASSERT_EQ(Errors(), 1) << Joined(lines);
    EXPECT_NE(lines[0].text.find("No language 'xx'; the language stays Polski"), std::string::npos) << lines[0].text;
    EXPECT_STREQ(CurrentLanguage().code, "pl");
    EXPECT_FALSE(Prefs::HasKey("settings-language"));
}

// A hand-edited store: the raw value of the key, its one log line; the game then follows the
// system and the file keeps what the player wrote.
struct StoredCase {
    const char* label;
    const char* raw;
    const char* expected;
    // Null means the value is accepted without a log line; otherwise this is a part of the one
    // expected error.
    const char* log;
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.label; }

class StoredLanguage : public LanguagesTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredLanguage, IsUsedOrReportedOnceAndTheStoreKept) {
    const StoredCase& c = GetParam();
    const std::string file = Prefs::FilePath();
    const std::string text = std::string("{\"settings-language\": ") + c.raw + "}";
    // The store is written directly, without going through Prefs, so the folder has to exist
    // first.
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(Files::WriteAtomic(file, text));
    Prefs::Reload();
    Log::BeginCapture();
    Settings::Reload();
    (void)Settings::language();
    // Reading the setting is captured apart from the start that follows. The report must appear
    // here, and the later check that Errors() is 0 proves the start does not repeat it.
    auto read = Log::EndCapture();
    Start("fr_FR");
    EXPECT_STREQ(CurrentLanguage().code, c.expected);
    if (c.log) {
        ASSERT_EQ(read.size(), 1u) << Joined(read);
        EXPECT_EQ(read[0].level, LogLevel::Error);
        EXPECT_NE(read[0].text.find(c.log), std::string::npos) << read[0].text;
    } else {
        EXPECT_TRUE(read.empty()) << Joined(read);
    }
    EXPECT_EQ(Errors(), 0) << Joined(lines);
    // A write still pending would not show in the file yet, so it is forced out before the texts
    // are compared.
    Prefs::Flush();
    EXPECT_EQ(Files::ReadAll(file).value_or(""), text) << "reading must not rewrite the store";
}

// Each rejected value leads to fr because the test starts with fr_FR. Stored codes are matched
// exactly, unlike system locales: "DE" is refused here although the locale ES-419 is accepted in
// any case.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredLanguage,
    ::testing::Values(StoredCase{"polish_is_kept", R"({"s": "pl"})", "pl", nullptr},
                      StoredCase{"brazilian_is_kept", R"({"s": "pt_BR"})", "pt_BR", nullptr},
                      StoredCase{"unknown_code", R"({"s": "xx"})", "fr",
                                 "Stored settings-language 'xx' is not en, de, fr, es, pt_BR, it, pl or ru; using the "
                                 "system's language"},
                      StoredCase{"codes_are_exact", R"({"s": "DE"})", "fr", "'DE' is not"},
                      StoredCase{"a_language_name_is_not_a_code", R"({"s": "Deutsch"})", "fr", "'Deutsch' is not"},
                      StoredCase{"a_number", R"({"i": 2})", "fr",
                                 "Stored settings-language is not a text; using the system's language"}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.label); });

// A content folder whose catalogues a test writes.
class LanguagesContentTest : public LanguagesTest {
protected:
    std::string content;
    void SetUp() override {
        // The base set-up has to run first, because it fills dir, from which the content path is
        // built.
        LanguagesTest::SetUp();
        // The folder lies beside the data folder, not inside it, so removing dir does not remove
        // it and TearDown has to.
        content = dir + "-content";
        std::filesystem::remove_all(content);
        std::filesystem::create_directories(content + "/lang");
    }
    void TearDown() override {
        std::filesystem::remove_all(content);
        LanguagesTest::TearDown();
    }
    void Write(const char* name, const std::string& text) const {
        ASSERT_TRUE(Files::WriteAtomic(content + "/lang/" + name, text));
    }
};

// A fault costs only its own entry, and reading goes on after it: Play before the unclosed string
// and Settings after it are both translated, while Quit and Back show their English ids. The log
// names the first fault with its line and only counts the rest, so two faults still make a single
// error.
TEST_F(LanguagesContentTest, ABrokenCatalogueIsOneLineAndWhatItCouldReadStillShows) {
    ASSERT_NO_FATAL_FAILURE(Write("de.po",
                                  "msgid \"\"\n"
                                  "msgstr \"Language: de\\nPlural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
                                  "\n"
                                  "msgid \"Play\"\n"
                                  "msgstr \"Spielen\"\n"
                                  "\n"
                                  "msgid \"Quit\"\n"
                                  "msgstr \"Beenden\n"  // line 8: no closing quote
                                  "\n"
                                  "msgid \"Settings\"\n"
                                  "msgstr \"Einstellungen\"\n"
                                  "\n"
                                  "msgid \"Back\"\n"
                                  "msgstr[0] \"Zurück\"\n"));  // line 14: a plural form without msgid_plural
    Start("de", content);
    ASSERT_EQ(Errors(), 1) << Joined(lines);
    const std::string line = Joined(lines);
    EXPECT_NE(line.find(content + "/lang/de.po:8: the string has no closing quote (and 1 more faults); what could "
                                  "not be read shows in English"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("Language: Deutsch (de)"), std::string::npos) << line;
    EXPECT_EQ(Tr("Play").Str(), "Spielen");
    EXPECT_EQ(Tr("Settings").Str(), "Einstellungen");
    EXPECT_EQ(Tr("Quit").Str(), "Quit");
    EXPECT_EQ(Tr("Back").Str(), "Back");
}

TEST_F(LanguagesContentTest, AMissingCatalogueShowsEnglishWithOneLine) {
    // The lang folder exists but is empty, so only the file itself is missing.
    Start("it", content);
    ASSERT_EQ(Errors(), 1) << Joined(lines);
    EXPECT_NE(Joined(lines).find("No catalogue for Italiano at " + content + "/lang/it.po; the game shows English"),
              std::string::npos)
        << Joined(lines);
    // Italian stays the current language although its texts show in English; the missing file does
    // not change the choice.
    EXPECT_STREQ(CurrentLanguage().code, "it");
    EXPECT_EQ(Tr("Play").Str(), "Play");
}

TEST_F(LanguagesContentTest, TextThatIsNotACatalogueAtAllStillStarts) {
    // The explicit length of 16 keeps the zero bytes; without it the string would end at the first
    // one, after 8 bytes.
    ASSERT_NO_FATAL_FAILURE(Write("pl.po", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
    Start("pl", content);
    ASSERT_EQ(Errors(), 1) << Joined(lines);
    EXPECT_NE(Joined(lines).find("/lang/pl.po:1: "), std::string::npos) << Joined(lines);
    EXPECT_EQ(Tr("Play").Str(), "Play");
}

}  // namespace
}  // namespace hh::test
