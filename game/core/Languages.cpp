/*
 * Picks the game's language, loads its catalogue and hands that to Translations. StartLanguage has
 * to run before SetLanguage, because it sets the directory catalogues are read from. Both record
 * the language as a pointer into the fixed list from Languages() and then load through
 * UseCatalogue. An unknown system locale, an unknown stored code and an unreadable catalogue all
 * end in English text.
 */
#include "game/core/Languages.h"

#include <cctype>
#include <cstdlib>
#include <memory>

#include "game/core/Settings.h"
#include "platform/core/Catalogue.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Translation.h"

namespace hh {

namespace {

struct State {
    std::string catalogueDir;
    // Points into the static list in Languages(), which never changes, so comparing pointers is
    // enough to compare languages. Null until StartLanguage.
    const Language* current = nullptr;
};

State& Active() {
    static State s;
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: tolower is undefined for a negative char other than EOF,
    // which bytes beyond ASCII can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "pt_BR.UTF-8@x", "fr-CA", "DE" -> its language part: "pt", "fr", "de".
std::string LanguagePart(std::string_view locale) {
    // With no separator, end is npos and substr keeps the whole string, so "DE" becomes "de".
    const std::size_t end = locale.find_first_of("_-.@");
    return Lower(locale.substr(0, end));
}

// Reads code's catalogue and puts it in use; English has none. One line for a catalogue that is
// missing or damaged: the game then shows English for whatever it could not read.
void UseCatalogue(const Language& lang) {
    if (std::string_view(lang.code) == "en") {
        Translations::Use(nullptr);
        return;
    }
    const std::string path = Files::Join(Active().catalogueDir, std::string(lang.code) + ".po");
    std::optional<Catalogue> cat = Catalogue::Load(path);
    if (!cat) {
        Log::Error("No catalogue for " + std::string(lang.name) + " at " + path + "; the game shows English");
        // Drops the previous language's catalogue, so a failed switch does not leave its texts
        // showing. The chosen language still counts as current and its setting stays.
        Translations::Use(nullptr);
        return;
    }
    if (!cat->Faults().empty()) {
        const Catalogue::Fault& f = cat->Faults().front();
        // Only the first fault is spelled out: three faults log that one plus "(and 2 more
        // faults)". The catalogue is still used for what it could read.
        const std::size_t more = cat->Faults().size() - 1;
        Log::Error(path + ":" + std::to_string(f.line) + ": " + f.message +
                   (more ? " (and " + std::to_string(more) + " more faults)" : std::string()) +
                   "; what could not be read shows in English");
    }
    // The move has to come after the faults are logged, since f refers into the catalogue.
    Translations::Use(std::make_shared<const Catalogue>(std::move(*cat)));
}

}  // namespace

const std::vector<Language>& Languages() {
    static const std::vector<Language> all = {
        {"en", "English", TrNoopC("language", "English")},
        {"de", "Deutsch", TrNoopC("language", "German")},
        {"fr", "Français", TrNoopC("language", "French")},
        {"es", "Español", TrNoopC("language", "Spanish")},
        {"pt_BR", "Português (Brasil)", TrNoopC("language", "Brazilian Portuguese")},
        {"it", "Italiano", TrNoopC("language", "Italian")},
        {"pl", "Polski", TrNoopC("language", "Polish")},
        {"ru", "Русский", TrNoopC("language", "Russian")},
    };
    return all;
}

std::vector<std::string> LanguageCodes() {
    std::vector<std::string> out;
    for (const Language& l : Languages()) out.emplace_back(l.code);
    return out;
}

// Matches the whole code exactly: "pt_BR" is found, "pt" is not. Loose matching belongs to
// PickLanguage.
const Language* FindLanguage(std::string_view code) {
    for (const Language& l : Languages())
        if (code == l.code) return &l;
    return nullptr;
}

std::string PickLanguage(const std::vector<std::string>& locales) {
    // The player's order outranks the list's: for "nl", "fr_CA", "de" the first has no match and
    // "fr" is returned, though German stands earlier in Languages(). Both sides are cut to their
    // language part, so "pt_PT" finds "pt_BR".
    for (const std::string& locale : locales) {
        const std::string lang = LanguagePart(locale);
        // "C" and "POSIX" say only that nothing was chosen.
        if (lang.empty() || lang == "c" || lang == "posix") continue;
        for (const Language& l : Languages())
            if (LanguagePart(l.code) == lang) return l.code;
    }
    return "en";
}

std::vector<std::string> PreferredLocales() {
    const char* env = std::getenv("HOPHEIST_LOCALES");
    // Unset and empty both mean the system's locales. A value holding only separators or spaces is
    // different: it gives an empty list, from which PickLanguage makes English.
    if (!env || !*env) return Translations::SystemLocales();
    std::vector<std::string> out;
    std::string_view s = env;
    while (!s.empty()) {
        const std::size_t sep = s.find_first_of(":,");
        std::string_view part = s.substr(0, sep);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        if (!part.empty()) out.emplace_back(part);
        // The npos test ends the loop after the last entry; npos + 1 would wrap to 0 and read the
        // same text forever.
        s = sep == std::string_view::npos ? std::string_view() : s.substr(sep + 1);
    }
    return out;
}

void StartLanguage(const std::string& contentDir) {
    Active().catalogueDir = Files::Join(contentDir, "lang");
    // Until the player chooses one in the settings, every start follows the system, so a
    // player who changes the system's language gets the game in it too.
    std::string code = Settings::language().value;
    if (code.empty()) code = PickLanguage(PreferredLocales());
    const Language* lang = FindLanguage(code);
    // A stored code the list lacks falls back to the first entry, English, without overwriting the
    // setting.
    if (!lang) lang = &Languages().front();
    Active().current = lang;
    UseCatalogue(*lang);
    Log::Info("Language: " + std::string(lang->name) + " (" + lang->code + ")");
}

bool SetLanguage(std::string_view code) {
    const Language* lang = FindLanguage(code);
    if (!lang) {
        Log::Error("No language '" + std::string(code) + "'; the language stays " + CurrentLanguage().name);
        return false;
    }
    // Stored before the early return below, so picking the language already in use still turns a
    // system-followed language into a fixed choice.
    Settings::language().SetValue(lang->code);
    if (lang == Active().current) return true;
    Active().current = lang;
    UseCatalogue(*lang);
    Log::Info("Language: " + std::string(lang->name) + " (" + lang->code + ")");
    return true;
}

const Language& CurrentLanguage() {
    const Language* l = Active().current;
    return l ? *l : Languages().front();
}

}  // namespace hh
