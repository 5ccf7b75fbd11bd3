#pragma once
// Texts a player reads, in the language in use.
//
//   Tr("Settings")                           looked up by its English text
//   TrC("difficulty", "Normal")              the same English word with its own translation
//   TrN("{0} Getaway", "{0} Getaways", n)    plural forms; {0} is n
//   Tr("{0} beat {1}", winner, loser)        numbered placeholders, which a translation may
//                                            reorder: never paste translated fragments together
//
// Each returns a LocalText, which remembers the key and its arguments, so a text given to
// Text::SetText shows again in the new language when the player switches. Log lines and
// command-line output stay English and never go through these.
//
// The English texts are found in the code by xgettext with the keywords Tr:1, TrC:1c,2,
// TrN:1,2, TrNC:1c,2,3, TrNoop:1 and TrNoopC:1c,2 (see tools/i18n/).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace hh {

class Catalogue;

class LocalText {
public:
    LocalText() = default;
    // A text shown as it is in every language: a name, a number, a key's label.
    LocalText(std::string plain) : id_(std::move(plain)) {}
    LocalText(const char* plain) : id_(plain ? plain : "") {}
    LocalText(std::string_view plain) : id_(plain) {}

    // The text in the language in use, with its arguments filled in.
    std::string Str() const;
    // The same text in English, whatever the language in use: for log lines.
    std::string English() const;
    bool IsPlain() const { return kind_ == Kind::Plain; }
    bool Empty() const { return kind_ == Kind::Plain && id_.empty(); }
    bool operator==(const LocalText&) const = default;

    // The pieces behind Tr and its kin.
    static LocalText Lookup(std::string_view context, std::string_view id, std::vector<LocalText> args);
    static LocalText LookupPlural(std::string_view context, std::string_view one, std::string_view many, long long n,
                                  std::vector<LocalText> args);

private:
    enum class Kind : std::uint8_t { Plain, Single, Plural };
    Kind kind_ = Kind::Plain;
    std::string context_, id_, plural_;
    long long n_ = 0;
    std::vector<LocalText> args_;
};

namespace detail {
template <class A>
LocalText ArgText(const A& a) {
    if constexpr (std::is_same_v<A, LocalText>) {
        return a;
    } else if constexpr (std::is_same_v<A, bool>) {
        static_assert(!std::is_same_v<A, bool>, "say what a true or false means in words");
        return {};
    } else if constexpr (std::is_integral_v<A>) {
        return LocalText(std::to_string(a));
    } else {
        // Numbers with a fraction are formatted by the caller: how many digits is theirs to say.
        static_assert(std::is_convertible_v<const A&, std::string_view>, "arguments are texts or whole numbers");
        return LocalText(std::string_view(a));
    }
}
}  // namespace detail

template <class... A>
LocalText Tr(std::string_view id, const A&... args) {
    return LocalText::Lookup({}, id, {detail::ArgText(args)...});
}
template <class... A>
LocalText TrC(std::string_view context, std::string_view id, const A&... args) {
    return LocalText::Lookup(context, id, {detail::ArgText(args)...});
}
// {0} is n; further arguments are {1}, {2}...
template <class... A>
LocalText TrN(std::string_view one, std::string_view many, long long n, const A&... args) {
    return LocalText::LookupPlural({}, one, many, n, {detail::ArgText(args)...});
}
template <class... A>
LocalText TrNC(std::string_view context, std::string_view one, std::string_view many, long long n, const A&... args) {
    return LocalText::LookupPlural(context, one, many, n, {detail::ArgText(args)...});
}
// Marks a text kept in a table for the extraction, to be given to Tr where it is shown.
constexpr const char* TrNoop(const char* id) { return id; }
constexpr const char* TrNoopC(const char*, const char* id) { return id; }

// What a text element shows and where it came from: after a language switch the element looks
// its LocalText up again, unless code replaced the shown string in the meantime, in which case
// that string stays (and the LocalText is forgotten).
class ShownText {
public:
    // Puts t in the language in use into shown and remembers it.
    void Set(LocalText t, std::string& shown);
    // True when shown changed because the language did.
    bool Refresh(std::string& shown);
    const LocalText& Source() const { return source_; }

private:
    LocalText source_;
    std::string resolved_;
    std::uint64_t revision_ = 0;
};

// The catalogue in use and the lookups behind LocalText.
class Translations {
public:
    // Texts are looked up in this catalogue from now on; null shows English.
    static void Use(std::shared_ptr<const Catalogue> catalogue);
    static const Catalogue* Current();
    // Changes whenever Use is called, so texts know to look themselves up again.
    static std::uint64_t Revision();

    // The translation, or the English text when the catalogue has none.
    static std::string Find(std::string_view context, std::string_view id);
    static std::string FindPlural(std::string_view context, std::string_view one, std::string_view many, long long n);

    // Puts args[i] where the pattern says {i}; "{{" and "}}" are a brace. A placeholder with
    // no argument stays as it is written.
    static std::string Format(std::string_view pattern, const std::vector<std::string>& args);
    // Every {i} a pattern names, each once, in increasing order.
    static std::vector<int> Placeholders(std::string_view pattern);

    // The system's preferred languages, most preferred first, as SDL reports them: "de_DE",
    // "pt", "en_US". Empty when the system says nothing.
    static std::vector<std::string> SystemLocales();
};

}  // namespace hh
