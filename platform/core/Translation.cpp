/*
 * Turns text keys into the words to show, using one catalogue held for the whole process. Str
 * picks a pattern through Find or FindPlural, resolves its arguments the same way and hands both
 * to Format. Format and Placeholders share one scanner, so they agree on what counts as a
 * placeholder. Use swaps the catalogue and raises a revision number, which ShownText compares with
 * its own to see whether its string is stale. That shared state has no lock, so Use must not run
 * alongside lookups.
 */
#include "platform/core/Translation.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Catalogue.h"

namespace hh {

namespace {

struct State {
    std::shared_ptr<const Catalogue> catalogue;
    // Starts above the 0 in a new ShownText, so the two differ until Set has run.
    std::uint64_t revision = 1;
};

// Built on first call, so lookups made during static initialisation find it ready.
State& Active() {
    static State s;
    return s;
}

// The lowest long long has no positive counterpart, so one is added before negating and again
// after: -5 becomes 4, then 5.
unsigned long Magnitude(long long n) {
    return n < 0 ? static_cast<unsigned long>(-(n + 1)) + 1 : static_cast<unsigned long>(n);
}

// Walks a pattern: calls text(piece) for literal text and slot(i, spelled) for each {i}.
template <class Text, class Slot>
void Scan(std::string_view p, Text text, Slot slot) {
    // Literal text from `from` up to i is still pending; flush hands it over before anything else
    // is reported, which keeps the pieces in order.
    std::size_t i = 0, from = 0;
    auto flush = [&](std::size_t to) {
        if (to > from) text(p.substr(from, to - from));
    };
    while (i < p.size()) {
        const char c = p[i];
        // Doubled braces are tested before placeholders, so "{{0}}" comes out as the literal text
        // "{0}" and fills no slot.
        if ((c == '{' || c == '}') && i + 1 < p.size() && p[i + 1] == c) {
            flush(i);
            text(p.substr(i, 1));
            i += 2;
            from = i;
            continue;
        }
        if (c == '{') {
            std::size_t j = i + 1;
            // At most four digits are read, so v stays within 9999 and cannot overflow; "{12345}"
            // remains literal text.
            int v = 0;
            while (j < p.size() && j - i <= 4 && p[j] >= '0' && p[j] <= '9') v = v * 10 + (p[j++] - '0');
            // Needs at least one digit and a closing brace: "{}", "{name}" and an unclosed "{1"
            // stay literal.
            if (j > i + 1 && j < p.size() && p[j] == '}') {
                flush(i);
                slot(v, p.substr(i, j + 1 - i));
                i = j + 1;
                from = i;
                continue;
            }
        }
        ++i;
    }
    flush(p.size());
}

}  // namespace

// Only stores copies of the key and arguments. The lookup waits for Str, so the text can follow a
// later change of language.
LocalText LocalText::Lookup(std::string_view context, std::string_view id, std::vector<LocalText> args) {
    LocalText t;
    t.kind_ = Kind::Single;
    t.context_ = context;
    t.id_ = id;
    t.args_ = std::move(args);
    return t;
}

LocalText LocalText::LookupPlural(std::string_view context, std::string_view one, std::string_view many, long long n,
                                  std::vector<LocalText> args) {
    LocalText t;
    t.kind_ = Kind::Plural;
    t.context_ = context;
    t.id_ = one;
    t.plural_ = many;
    t.n_ = n;
    t.args_.reserve(args.size() + 1);
    // The count goes in front, which makes it {0} and moves the caller's first argument to {1}.
    t.args_.emplace_back(std::to_string(n));
    for (LocalText& a : args) t.args_.push_back(std::move(a));
    return t;
}

std::string LocalText::Str() const {
    // Plain text skips Format, so braces in a name are shown untouched.
    if (kind_ == Kind::Plain) return id_;
    const std::string pattern =
        kind_ == Kind::Single ? Translations::Find(context_, id_) : Translations::FindPlural(context_, id_, plural_, n_);
    // Formatting is needed even without arguments, to turn "{{" into "{".
    if (args_.empty()) return Translations::Format(pattern, {});
    std::vector<std::string> args;
    args.reserve(args_.size());
    for (const LocalText& a : args_) args.push_back(a.Str());
    return Translations::Format(pattern, args);
}

std::string LocalText::English() const {
    if (kind_ == Kind::Plain) return id_;
    const std::string& pattern = kind_ == Kind::Plural && Magnitude(n_) != 1 ? plural_ : id_;
    std::vector<std::string> args;
    args.reserve(args_.size());
    for (const LocalText& a : args_) args.push_back(a.English());
    return Translations::Format(pattern, args);
}

void ShownText::Set(LocalText t, std::string& shown) {
    source_ = std::move(t);
    shown = source_.Str();
    revision_ = Translations::Revision();
    // A plain text never needs looking up again: nothing to compare later.
    if (source_.IsPlain()) resolved_.clear();
    else resolved_ = shown;
}

bool ShownText::Refresh(std::string& shown) {
    if (source_.IsPlain() || revision_ == Translations::Revision()) return false;
    // Recorded before the comparisons, so each language switch is handled once whatever the
    // outcome.
    revision_ = Translations::Revision();
    if (shown != resolved_) {
        // An empty LocalText is plain, so later calls return at the first test and leave the
        // replacement string alone.
        source_ = {};
        resolved_.clear();
        return false;
    }
    std::string now = source_.Str();
    if (now == shown) return false;
    shown = resolved_ = std::move(now);
    return true;
}

void Translations::Use(std::shared_ptr<const Catalogue> catalogue) {
    State& s = Active();
    s.catalogue = std::move(catalogue);
    ++s.revision;
}

// The pointer is borrowed: after another Use it is valid only if someone else still shares the
// catalogue.
const Catalogue* Translations::Current() { return Active().catalogue.get(); }

std::uint64_t Translations::Revision() { return Active().revision; }

std::string Translations::Find(std::string_view context, std::string_view id) {
    if (const Catalogue* c = Current())
        if (const std::string* s = c->Find(context, id)) return *s;
    return std::string(id);
}

std::string Translations::FindPlural(std::string_view context, std::string_view one, std::string_view many,
                                     long long n) {
    const unsigned long count = Magnitude(n);
    if (const Catalogue* c = Current())
        if (const std::string* s = c->FindPlural(context, one, count)) return *s;
    // The English rule goes by magnitude: 1 and -1 take the singular, 0 takes the plural.
    return std::string(count == 1 ? one : many);
}

std::string Translations::Format(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    Scan(
        pattern, [&](std::string_view t) { out += t; },
        [&](int i, std::string_view spelled) {
            if (i >= 0 && static_cast<std::size_t>(i) < args.size()) out += args[static_cast<std::size_t>(i)];
            else out += spelled;
        });
    return out;
}

std::vector<int> Translations::Placeholders(std::string_view pattern) {
    std::vector<int> out;
    Scan(
        pattern, [](std::string_view) {},
        [&](int i, std::string_view) {
            if (std::find(out.begin(), out.end(), i) == out.end()) out.push_back(i);
        });
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> Translations::SystemLocales() {
    std::vector<std::string> out;
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) return out;
    // SDL ends the list with an entry whose language is null. The country may be missing, which
    // leaves just "pt".
    for (const SDL_Locale* l = list; l->language; ++l) {
        std::string s = l->language;
        if (l->country && *l->country) s += std::string("_") + l->country;
        out.push_back(std::move(s));
    }
    SDL_free(list);
    return out;
}

}  // namespace hh
