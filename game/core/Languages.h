#pragma once
// The languages the game speaks, which one is in use, and how the first start picks one.
#include <string>
#include <string_view>
#include <vector>

namespace hh {

struct Language {
    // The catalogue's name (content/lang/<code>.po) and the stored setting: "de", "pt_BR".
    const char* code;
    // In the language itself, as its speakers look for it in a list: "Deutsch".
    const char* name;
    // In English, the key its translations are found by (context "language").
    const char* english;
};

// English first, then the others in the order the settings list shows them.
const std::vector<Language>& Languages();
std::vector<std::string> LanguageCodes();
// Null for a code the game does not have.
const Language* FindLanguage(std::string_view code);

// The first of the preferred locales ("de_AT", "pt", "fr-CA.UTF-8", most preferred first) the
// game has a language for: the language part decides, and every Portuguese gets Brazilian
// Portuguese. English when none of them matches.
std::string PickLanguage(const std::vector<std::string>& locales);
// HOPHEIST_LOCALES ("pl:de_DE", for tests and for players who want another language than their
// system's at the first start), or else the system's preferred locales.
std::vector<std::string> PreferredLocales();

// At start-up: the language the player chose in the settings, or while there is none the one
// PickLanguage finds. Reads its catalogue from <contentDir>/lang and logs "Language: Deutsch (de)".
void StartLanguage(const std::string& contentDir);
// Switches now and stores the choice: every text made with Tr shows in the new language from
// its next layout on. False, changing nothing, for a code the game does not have.
bool SetLanguage(std::string_view code);
// The language in use (English before StartLanguage).
const Language& CurrentLanguage();

}  // namespace hh
