#pragma once
// Translation catalogues in gettext's .po format, read by our own small reader.
//
// We read the .po text ourselves rather than going through GNU libintl: libintl only switches
// language through the C library's locales, so a player whose system lacks the German locale
// (most minimal installs have only C.UTF-8) would never see the German catalogue, and switching
// language while the game runs means fighting setlocale's process-wide state. Reading the files
// directly makes the language a choice of the game alone, and lets the checks read exactly what
// the game reads.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hh {

// The header's "Plural-Forms": how many forms a language has and the C expression that picks
// one for a count.
class PluralRule {
public:
    // English's rule: one form for 1, another for everything else.
    PluralRule();
    // "nplurals=3; plural=(n==1 ? 0 : ...);" or nothing, with the reason in *error.
    static std::optional<PluralRule> Parse(std::string_view header, std::string* error = nullptr);

    int Count() const { return count_; }
    // The form for n; an expression that answers past the last form picks the first.
    int Index(unsigned long n) const;

    struct Node {
        enum class Op : std::uint8_t {
            N, Number, Not, Mul, Div, Mod, Add, Sub, Less, Greater, LessEq, GreaterEq, Eq, NotEq, And, Or, Choose
        } op = Op::Number;
        unsigned long value = 0;
        int a = -1, b = -1, c = -1;
    };

private:
    unsigned long Eval(int node, unsigned long n) const;
    int count_ = 2;
    std::vector<Node> nodes_;
    int root_ = -1;
};

class Catalogue {
public:
    // One entry as written in the file, translated or not.
    struct Entry {
        std::string context;
        std::string id;
        std::string plural;  // empty unless the entry has plural forms
        std::vector<std::string> forms;  // msgstr, or msgstr[0..]
        bool fuzzy = false;
        bool hasPlural = false;
        int line = 0;  // where its msgid is
        // Translated, not fuzzy, with every form filled in: the game shows it.
        bool Usable(int pluralCount) const;
    };
    struct Fault {
        int line = 0;
        std::string message;
    };

    // Reads what it can: a broken entry is a fault and is skipped, the entries around it stay.
    static Catalogue Parse(std::string_view text);
    // The file's text through Parse; nothing when the file cannot be read.
    static std::optional<Catalogue> Load(const std::string& path);

    // The translation of id in context, or null when the catalogue has none the game may show.
    const std::string* Find(std::string_view context, std::string_view id) const;
    // The form for n of a plural entry, or null.
    const std::string* FindPlural(std::string_view context, std::string_view id, unsigned long n) const;

    // A field of the header entry ("Language", "Plural-Forms"), "" when absent.
    std::string Header(std::string_view field) const;
    const PluralRule& Plurals() const { return plurals_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    const std::vector<Fault>& Faults() const { return faults_; }
    // The number of entries the game shows translated.
    int TranslatedCount() const { return static_cast<int>(usable_.size()); }

private:
    void AddFault(int line, std::string message);
    void Finish();
    static std::string Key(std::string_view context, std::string_view id);

    std::vector<Entry> entries_;
    std::vector<Fault> faults_;
    std::string header_;
    PluralRule plurals_;
    std::unordered_map<std::string, std::size_t> usable_;
};

}  // namespace hh
