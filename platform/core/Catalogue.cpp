/*
 * Reads gettext .po text into a catalogue of translations and picks the right plural form for a
 * number. Catalogue::Parse feeds lines to an EntryReader, which gathers entries and faults; Parse
 * then splits off the header, drops duplicates and calls Finish. Finish must run last, since it
 * takes the plural rule from the header and uses its form count to decide which entries lookups
 * may return. The rule itself is compiled by ExprParser into a flat list of nodes that
 * PluralRule::Eval walks. Faults are collected with their line numbers, so one bad entry does not
 * stop the rest.
 */
#include "platform/core/Catalogue.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/core/Files.h"

namespace hh {

// ---- plural forms ----

namespace {

// Hand-written catalogues can be of any size; an expression nested deeper than this is a fault,
// not a reason to run out of stack.
constexpr int kMaxDepth = 64;
// No language has more; a larger count is a typing error.
constexpr int kMaxPluralForms = 8;

// Recursive-descent parser for the C-like plural expression, one method per precedence level from
// Ternary (loosest) down to Primary. The methods append nodes and return the index of their
// result, or -1 after a failure, which callers must pass on. Operands are added before their
// operator: "n%10==1 ? 0 : 1" gives n, 10, Mod(0,1), 1, Eq(2,3), 0, 1, Choose(4,5,6), with root 7.
class ExprParser {
public:
    ExprParser(std::string_view s, std::vector<PluralRule::Node>& nodes) : s_(s), nodes_(nodes) {}

    int ParseAll(std::string* error) {
        const int root = Ternary(0);
        Skip();
        // A valid expression followed by leftovers, such as "n 2", is a fault too. The check is
        // skipped after a failure, where the position says nothing new.
        if (root >= 0 && pos_ != s_.size()) Fail("unexpected '" + std::string(1, s_[pos_]) + "'");
        if (!error_.empty()) {
            if (error) *error = error_;
            return -1;
        }
        return root;
    }

private:
    using Op = PluralRule::Node::Op;

    void Skip() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    // Matches a prefix of the remaining text, so callers must try longer operators before shorter
    // ones that begin them. On a mismatch only the leading space has been consumed.
    bool Eat(std::string_view tok) {
        Skip();
        if (s_.substr(pos_, tok.size()) != tok) return false;
        pos_ += tok.size();
        return true;
    }
    void Fail(std::string why) {
        // The first reason is kept because it lies closest to the actual mistake.
        if (error_.empty()) error_ = std::move(why);
    }
    int Add(Op op, int a = -1, int b = -1, int c = -1, unsigned long v = 0) {
        PluralRule::Node node;
        node.op = op;
        node.a = a;
        node.b = b;
        node.c = c;
        node.value = v;
        nodes_.push_back(node);
        // Nodes refer to each other by index, not by pointer, because push_back may move the whole
        // vector.
        return static_cast<int>(nodes_.size()) - 1;
    }
    // Checked in Ternary and Unary, which the recursive paths (parentheses, '?:' branches and
    // repeated '!') run through with a raised depth.
    bool Deep(int depth) {
        if (depth <= kMaxDepth) return false;
        Fail("the expression is nested too deeply");
        return true;
    }

    int Ternary(int depth) {
        if (Deep(depth)) return -1;
        const int cond = Or(depth);
        if (cond < 0 || !Eat("?")) return cond;
        const int yes = Ternary(depth + 1);
        if (yes < 0) return -1;
        if (!Eat(":")) {
            Fail("'?' without ':'");
            return -1;
        }
        // Recursing for the last branch makes '?:' group to the right: a ? b : c ? d : e reads as
        // a ? b : (c ? d : e).
        const int no = Ternary(depth + 1);
        return no < 0 ? -1 : Add(Op::Choose, cond, yes, no);
    }
    int Or(int depth) {
        int l = And(depth);
        // The loop makes the running result the left operand of the next node, so operators of
        // equal rank group to the left. The binary levels below work the same way; for them 8-2-1
        // means (8-2)-1.
        while (l >= 0 && Eat("||")) {
            const int r = And(depth);
            l = r < 0 ? -1 : Add(Op::Or, l, r);
        }
        return l;
    }
    int And(int depth) {
        int l = Equality(depth);
        while (l >= 0 && Eat("&&")) {
            const int r = Equality(depth);
            l = r < 0 ? -1 : Add(Op::And, l, r);
        }
        return l;
    }
    int Equality(int depth) {
        int l = Relation(depth);
        while (l >= 0) {
            Op op;
            if (Eat("==")) op = Op::Eq;
            else if (Eat("!=")) op = Op::NotEq;
            else break;
            const int r = Relation(depth);
            l = r < 0 ? -1 : Add(op, l, r);
        }
        return l;
    }
    int Relation(int depth) {
        int l = Sum(depth);
        while (l >= 0) {
            Op op;
            // "<=" and ">=" come first; otherwise "<" would match and leave a stray "=" to fail as
            // an operand.
            if (Eat("<=")) op = Op::LessEq;
            else if (Eat(">=")) op = Op::GreaterEq;
            else if (Eat("<")) op = Op::Less;
            else if (Eat(">")) op = Op::Greater;
            else break;
            const int r = Sum(depth);
            l = r < 0 ? -1 : Add(op, l, r);
        }
        return l;
    }
    int Sum(int depth) {
        int l = Product(depth);
        while (l >= 0) {
            Op op;
            if (Eat("+")) op = Op::Add;
            else if (Eat("-")) op = Op::Sub;
            else break;
            const int r = Product(depth);
            l = r < 0 ? -1 : Add(op, l, r);
        }
        return l;
    }
    int Product(int depth) {
        int l = Unary(depth);
        while (l >= 0) {
            Op op;
            if (Eat("*")) op = Op::Mul;
            else if (Eat("/")) op = Op::Div;
            else if (Eat("%")) op = Op::Mod;
            else break;
            const int r = Unary(depth);
            l = r < 0 ? -1 : Add(op, l, r);
        }
        return l;
    }
    int Unary(int depth) {
        if (Deep(depth)) return -1;
        Skip();
        // "!=" is an operator of its own, never a negation.
        if (s_.substr(pos_, 1) == "!" && s_.substr(pos_, 2) != "!=") {
            ++pos_;
            const int a = Unary(depth + 1);
            return a < 0 ? -1 : Add(Op::Not, a);
        }
        return Primary(depth);
    }
    int Primary(int depth) {
        Skip();
        if (pos_ >= s_.size()) {
            Fail("the expression ends too early");
            return -1;
        }
        const char c = s_[pos_];
        if (c == 'n') {
            ++pos_;
            return Add(Op::N);
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            unsigned long v = 0;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
                const unsigned long d = static_cast<unsigned long>(s_[pos_] - '0');
                // Tests for overflow before it can happen. With a maximum of 255, v = 25 and d = 5
                // pass, as 25 is not above (255-5)/10 = 25, while d = 6 fails against 24.
                if (v > (std::numeric_limits<unsigned long>::max() - d) / 10) {
                    Fail("a number is too large");
                    return -1;
                }
                v = v * 10 + d;
                ++pos_;
            }
            return Add(Op::Number, -1, -1, -1, v);
        }
        if (c == '(') {
            ++pos_;
            const int inner = Ternary(depth + 1);
            if (inner < 0) return -1;
            if (!Eat(")")) {
                Fail("'(' without ')'");
                return -1;
            }
            return inner;
        }
        Fail("unexpected '" + std::string(1, c) + "'");
        return -1;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    std::vector<PluralRule::Node>& nodes_;
    std::string error_;
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

// The rule used until a header supplies another: form 0 for n == 1 and form 1 for anything else.
// The root is node 2, whose operands are nodes 0 and 1.
PluralRule::PluralRule() {
    // n != 1
    nodes_ = {Node{Node::Op::N}, Node{Node::Op::Number, 1}, Node{Node::Op::NotEq, 0, 0, 1}};
    root_ = 2;
}

// Walks the header from left to right, cutting off what it has matched. A failure returns nothing
// and, if error is not null, stores the reason there.
std::optional<PluralRule> PluralRule::Parse(std::string_view header, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<PluralRule> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // "nplurals=N; plural=EXPR;" with spaces anywhere and the last ';' optional.
    std::string_view rest = Trim(header);
    if (rest.substr(0, 8) != "nplurals") return fail("expected 'nplurals=' first");
    rest = Trim(rest.substr(8));
    if (rest.empty() || rest.front() != '=') return fail("expected '=' after 'nplurals'");
    rest = Trim(rest.substr(1));
    int count = 0;
    std::size_t i = 0;
    // Stopping once count exceeds the limit keeps long digit strings from overflowing: "123" ends
    // at 12, which the range check then refuses.
    while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])) && count <= kMaxPluralForms)
        count = count * 10 + (rest[i++] - '0');
    if (i == 0) return fail("nplurals is not a number");
    if (count < 1 || count > kMaxPluralForms)
        return fail("nplurals must be 1 to " + std::to_string(kMaxPluralForms));
    rest = Trim(rest.substr(i));
    if (rest.empty() || rest.front() != ';') return fail("expected ';' after nplurals");
    rest = Trim(rest.substr(1));
    if (rest.substr(0, 6) != "plural") return fail("expected 'plural=' after nplurals");
    rest = Trim(rest.substr(6));
    if (rest.empty() || rest.front() != '=') return fail("expected '=' after 'plural'");
    rest = rest.substr(1);
    // No token of the expression contains ';', so the first one ends it. Without one, npos makes
    // substr take everything that is left.
    const std::size_t semi = rest.find(';');
    std::string_view expr = Trim(rest.substr(0, semi));
    if (semi != std::string_view::npos && !Trim(rest.substr(semi + 1)).empty())
        return fail("unexpected text after the plural expression");
    if (expr.empty()) return fail("the plural expression is empty");
    PluralRule rule;
    rule.count_ = count;
    // A new rule starts with the default's nodes, which must not stay in front of the parsed ones.
    rule.nodes_.clear();
    std::string why;
    ExprParser parser(expr, rule.nodes_);
    rule.root_ = parser.ParseAll(&why);
    if (rule.root_ < 0) return fail("plural expression: " + why);
    return rule;
}

// Operands are evaluated through lambdas, on demand, so '&&', '||' and '?:' skip the sides they do
// not need, as in C. Comparisons and logic yield 0 or 1. Arithmetic is unsigned and wraps: n-2 for
// n = 1 is a huge number, not -1.
unsigned long PluralRule::Eval(int i, unsigned long n) const {
    const Node& x = nodes_[static_cast<std::size_t>(i)];
    auto a = [&] { return Eval(x.a, n); };
    auto b = [&] { return Eval(x.b, n); };
    switch (x.op) {
        case Node::Op::N: return n;
        case Node::Op::Number: return x.value;
        case Node::Op::Not: return !a();
        case Node::Op::Mul: return a() * b();
        case Node::Op::Div: {
            // The divisor is computed first so that a zero gives 0 instead of undefined behaviour;
            // Mod does the same.
            const unsigned long d = b();
            return d == 0 ? 0 : a() / d;
        }
        case Node::Op::Mod: {
            const unsigned long d = b();
            return d == 0 ? 0 : a() % d;
        }
        case Node::Op::Add: return a() + b();
        case Node::Op::Sub: return a() - b();
        case Node::Op::Less: return a() < b();
        case Node::Op::Greater: return a() > b();
        case Node::Op::LessEq: return a() <= b();
        case Node::Op::GreaterEq: return a() >= b();
        case Node::Op::Eq: return a() == b();
        case Node::Op::NotEq: return a() != b();
        case Node::Op::And: return a() && b();
        case Node::Op::Or: return a() || b();
        case Node::Op::Choose: return a() ? b() : Eval(x.c, n);
    }
    return 0;
}

// A result outside the declared count falls back to form 0, so with a positive count the return
// value is a valid index into that many forms.
int PluralRule::Index(unsigned long n) const {
    const unsigned long v = Eval(root_, n);
    return v < static_cast<unsigned long>(count_) ? static_cast<int>(v) : 0;
}

// ---- the .po reader ----

namespace {

// Decodes each sequence rather than just checking bit patterns, since some well-formed patterns
// are still not valid text. For C3 A9 the lead byte gives 3, and (3 << 6) | 0x29 is 0xE9.
bool ValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
        else return false;
        // A sequence cut off by the end of the text is refused here, before the loop reads past
        // it.
        if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not text.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by the number of continuation bytes: C0 80 decodes to 0, below the 0x80
        // that a two-byte form must reach, so it is overlong.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// A quoted string with C escapes; false with the reason for anything else.
bool ReadQuoted(std::string_view s, std::string& out, std::string& why) {
    s = Trim(s);
    if (s.empty() || s.front() != '"') {
        why = "expected a quoted string";
        return false;
    }
    std::size_t i = 1;
    while (true) {
        if (i >= s.size()) {
            why = "the string has no closing quote";
            return false;
        }
        char c = s[i++];
        if (c == '"') break;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= s.size()) {
            why = "the string has no closing quote";
            return false;
        }
        // The character after a backslash is consumed here, which is why an escaped quote does not
        // end the string.
        c = s[i++];
        switch (c) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case '\'': out += '\''; break;
            case '?': out += '?'; break;
            case 'x': {
                int v = 0, digits = 0;
                // At most two digits are taken, so "\x41B" is 'A' (4*16 + 1 = 65) followed by a
                // plain 'B'.
                while (i < s.size() && digits < 2 && std::isxdigit(static_cast<unsigned char>(s[i]))) {
                    const char h = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i++])));
                    v = v * 16 + (h <= '9' ? h - '0' : h - 'a' + 10);
                    ++digits;
                }
                if (digits == 0) {
                    why = "'\\x' without hex digits";
                    return false;
                }
                out += static_cast<char>(v);
                break;
            }
            default:
                if (c >= '0' && c <= '7') {
                    int v = c - '0', digits = 1;
                    while (i < s.size() && digits < 3 && s[i] >= '0' && s[i] <= '7') v = v * 8 + (s[i++] - '0'), ++digits;
                    // Three octal digits can reach 511, so the value is cut to one byte; "\101" is
                    // 65, or 'A'.
                    out += static_cast<char>(v & 0xFF);
                    break;
                }
                why = std::string("unknown escape '\\") + c + "'";
                return false;
        }
    }
    if (!Trim(s.substr(i)).empty()) {
        why = "text after the closing quote";
        return false;
    }
    return true;
}

// What a line of the file starts with.
enum class LineKind { Blank, Comment, Flags, Obsolete, Context, Id, IdPlural, Str, StrIndexed, Continuation, Other };

// Sets rest to the text after the keyword, marker or index, and index for msgstr[N]; kinds that
// need neither leave both untouched. The "#~" and "#," tests must precede the general '#' test, or
// those lines would pass as plain comments.
LineKind Classify(std::string_view line, std::string_view& rest, int& index) {
    std::string_view t = Trim(line);
    if (t.empty()) return LineKind::Blank;
    if (t.substr(0, 2) == "#~") return LineKind::Obsolete;
    if (t.substr(0, 2) == "#,") {
        rest = t.substr(2);
        return LineKind::Flags;
    }
    if (t.front() == '#') return LineKind::Comment;
    if (t.front() == '"') {
        rest = t;
        return LineKind::Continuation;
    }
    auto keyword = [&](std::string_view k) {
        if (t.substr(0, k.size()) != k) return false;
        const std::string_view after = t.substr(k.size());
        // Requiring a space after the keyword keeps "msgid" from matching "msgid_plural" and
        // "msgstr" from matching "msgstr[0]".
        if (after.empty() || !std::isspace(static_cast<unsigned char>(after.front()))) return false;
        rest = after;
        return true;
    };
    if (keyword("msgctxt")) return LineKind::Context;
    if (keyword("msgid")) return LineKind::Id;
    if (keyword("msgid_plural")) return LineKind::IdPlural;
    if (keyword("msgstr")) return LineKind::Str;
    if (t.substr(0, 7) == "msgstr[") {
        const std::size_t close = t.find(']');
        if (close == std::string_view::npos || close == 7) return LineKind::Other;
        int v = 0;
        for (std::size_t k = 7; k < close; ++k) {
            // The bound is tested before the next digit is added, so v cannot overflow: nothing
            // above 1009 gets through.
            if (!std::isdigit(static_cast<unsigned char>(t[k])) || v > 100) return LineKind::Other;
            v = v * 10 + (t[k] - '0');
        }
        index = v;
        rest = t.substr(close + 1);
        return LineKind::StrIndexed;
    }
    return LineKind::Other;
}

// These are the kinds whose rest must be one quoted string; Line decodes it before acting on the
// line.
bool TakesString(LineKind kind) {
    return kind == LineKind::Context || kind == LineKind::Id || kind == LineKind::IdPlural || kind == LineKind::Str ||
           kind == LineKind::StrIndexed || kind == LineKind::Continuation;
}

// Turns the file's lines into entries, each as written: strings belong to the keyword above
// them, and a faulty entry is a fault that is skipped up to where the next entry begins.
class EntryReader {
public:
    using Entry = Catalogue::Entry;

    void Line(int lineNo, std::string_view line) {
        std::string_view rest;
        int index = -1;
        const LineKind kind = Classify(line, rest, index);
        // After a fault, lines that could belong to the same entry are swallowed, so one mistake
        // does not set off a chain of faults. The first line of another kind ends the skipping and
        // is itself handled normally below.
        if (broken_) {
            if (kind == LineKind::Continuation || kind == LineKind::IdPlural || kind == LineKind::Str ||
                kind == LineKind::StrIndexed || kind == LineKind::Other)
                return;
            broken_ = false;
        }
        std::string value;
        std::string why;
        if (TakesString(kind) && !ReadQuoted(rest, value, why)) {
            Break(lineNo, why);
            return;
        }
        switch (kind) {
            case LineKind::Blank:
            case LineKind::Obsolete:
            case LineKind::Comment: Finish(lineNo); break;
            case LineKind::Flags:
                Finish(lineNo);
                ReadFlags(rest);
                break;
            case LineKind::Context: Context(lineNo, std::move(value)); break;
            case LineKind::Id: Id(lineNo, std::move(value)); break;
            case LineKind::IdPlural: IdPlural(lineNo, std::move(value)); break;
            case LineKind::Str: Str(lineNo, std::move(value)); break;
            case LineKind::StrIndexed: StrIndexed(lineNo, index, std::move(value)); break;
            case LineKind::Continuation: Continuation(lineNo, value); break;
            case LineKind::Other: Break(lineNo, "expected msgctxt, msgid, msgstr, a string or a comment"); break;
        }
    }

    // The last entry, which ends with the file.
    void End(int lineNo) { Finish(lineNo); }

    std::vector<Entry> entries;
    std::vector<Catalogue::Fault> faults;

private:
    // Which part of the entry being read the last string went to.
    enum class Part { None, Context, Id, IdPlural, Str };

    void AddFault(int line, std::string why) { faults.push_back({line, std::move(why)}); }

    // Closes the entry being read, if there is one, and stores it or records a fault. It is
    // harmless to call between entries, so any line that may end an entry can call it.
    void Finish(int line) {
        if (part_ == Part::None) return;
        if (part_ != Part::Str) {
            // The line number is set by msgid, so an entry that has just a msgctxt is reported at
            // the line that ended it.
            AddFault(cur_.line ? cur_.line : line, "entry without msgstr");
        } else if (!ValidUtf8(cur_.context) || !ValidUtf8(cur_.id) || !ValidUtf8(cur_.plural) ||
                   !std::all_of(cur_.forms.begin(), cur_.forms.end(), [](const std::string& f) { return ValidUtf8(f); })) {
            AddFault(cur_.line, "text that is not UTF-8");
        } else {
            entries.push_back(std::move(cur_));
        }
        // Resets the entry but not pendingFuzzy_: a flag line may be followed by more comments
        // before its msgid, and those call Finish as well.
        cur_ = Entry{};
        part_ = Part::None;
    }

    void Break(int line, std::string why) {
        AddFault(line, std::move(why));
        cur_ = Entry{};
        // With no part open, the next Finish does nothing and the same entry is not reported
        // twice.
        part_ = Part::None;
        broken_ = true;
        pendingFuzzy_ = false;
    }

    // "#, fuzzy, c-format": only fuzzy matters here, and it belongs to the entry that follows.
    void ReadFlags(std::string_view flags) {
        for (std::size_t at = 0; at < flags.size();) {
            std::size_t comma = flags.find(',', at);
            if (comma == std::string_view::npos) comma = flags.size();
            if (Trim(flags.substr(at, comma - at)) == "fuzzy") pendingFuzzy_ = true;
            at = comma + 1;
        }
    }

    void Context(int lineNo, std::string value) {
        Finish(lineNo);
        cur_.context = std::move(value);
        // The flag is used up by the first line of the entry, whether msgctxt or msgid, so it
        // cannot reach the entry after it.
        cur_.fuzzy = pendingFuzzy_;
        pendingFuzzy_ = false;
        part_ = Part::Context;
    }

    void Id(int lineNo, std::string value) {
        // A msgid right after a msgctxt continues that entry, which has already taken its fuzzy
        // flag; any other msgid starts a new one.
        if (part_ != Part::Context) {
            Finish(lineNo);
            cur_.fuzzy = pendingFuzzy_;
            pendingFuzzy_ = false;
        }
        cur_.id = std::move(value);
        cur_.line = lineNo;
        part_ = Part::Id;
    }

    void IdPlural(int lineNo, std::string value) {
        if (part_ != Part::Id) {
            Break(lineNo, "msgid_plural without msgid");
            return;
        }
        cur_.plural = std::move(value);
        cur_.hasPlural = true;
        part_ = Part::IdPlural;
    }

    void Str(int lineNo, std::string value) {
        if (part_ != Part::Id) {
            Break(lineNo, part_ == Part::IdPlural ? "an entry with msgid_plural needs msgstr[0], msgstr[1]..."
                                                  : "msgstr without msgid");
            return;
        }
        cur_.forms.push_back(std::move(value));
        part_ = Part::Str;
    }

    // Indices must run 0, 1, 2 without gaps, so that a form's position in forms equals its msgstr
    // index. The next index allowed is therefore the current size of forms.
    void StrIndexed(int lineNo, int index, std::string value) {
        if (part_ == Part::IdPlural && index == 0) {
            cur_.forms.push_back(std::move(value));
            part_ = Part::Str;
        } else if (part_ == Part::Str && cur_.hasPlural && index == static_cast<int>(cur_.forms.size())) {
            cur_.forms.push_back(std::move(value));
        } else {
            Break(lineNo, cur_.hasPlural ? "msgstr[" + std::to_string(index) + "] out of order"
                                         : "msgstr[" + std::to_string(index) + "] without msgid_plural");
        }
    }

    // Appends to the part that got the last string, so msgid "" followed by "Hello " and "world"
    // gives "Hello world".
    void Continuation(int lineNo, const std::string& value) {
        switch (part_) {
            case Part::None: Break(lineNo, "a string outside any entry"); break;
            case Part::Context: cur_.context += value; break;
            case Part::Id: cur_.id += value; break;
            case Part::IdPlural: cur_.plural += value; break;
            // Part::Str is set right after a form has been pushed, so back() has an element here.
            case Part::Str: cur_.forms.back() += value; break;
        }
    }

    Entry cur_;
    Part part_ = Part::None;
    bool pendingFuzzy_ = false;
    bool broken_ = false;  // skipping the rest of a faulty entry
};

}  // namespace

// Decides whether lookups may return the entry, and they rely on it: forms is not empty, and a
// plural entry has exactly pluralCount forms. One empty form rules out the whole entry, as an
// empty msgstr means untranslated.
bool Catalogue::Entry::Usable(int pluralCount) const {
    if (fuzzy || forms.empty()) return false;
    if (hasPlural && static_cast<int>(forms.size()) != pluralCount) return false;
    for (const std::string& f : forms)
        if (f.empty()) return false;
    return true;
}

std::string Catalogue::Key(std::string_view context, std::string_view id) {
    // gettext's own separator between context and id: a byte no text contains.
    std::string k(context);
    // Added for an empty context as well, so context "menu" with id "Open" gives "menu\x04Open"
    // and no context gives "\x04Open".
    k += '\x04';
    k += id;
    return k;
}

void Catalogue::AddFault(int line, std::string message) { faults_.push_back({line, std::move(message)}); }

Catalogue Catalogue::Parse(std::string_view text) {
    Catalogue cat;
    // Drops a UTF-8 byte order mark, which would otherwise keep the first line's keyword from
    // being recognised.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    EntryReader reader;
    int lineNo = 0;
    std::size_t pos = 0;
    // The <= lets text that ends in a newline yield one last empty line; when the last line has
    // been taken, pos is size + 1 and the loop ends.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Files with CRLF line ends leave a '\r' here, since the text is split at '\n'.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        reader.Line(lineNo, line);
    }
    reader.End(lineNo);
    for (Fault& f : reader.faults) cat.AddFault(f.line, std::move(f.message));
    std::vector<Entry>& read = reader.entries;
    bool sawHeader = false;

    // The header comes first; it decides the plural forms for the entries after it.
    std::unordered_map<std::string, int> seen;
    for (Entry& e : read) {
        // In a .po file the entry with an empty msgid and no context is the header, and its msgstr
        // holds "Field: value" lines. It is kept out of entries_, so Find cannot return it as a
        // translation.
        if (e.id.empty() && e.context.empty()) {
            if (sawHeader) {
                cat.AddFault(e.line, "a second header entry");
                continue;
            }
            sawHeader = true;
            cat.header_ = e.forms.empty() ? std::string() : e.forms[0];
            continue;
        }
        const std::string key = Key(e.context, e.id);
        // The first entry with a key wins, even if it later proves unusable; the fault names the
        // line of that first one.
        if (auto [it, fresh] = seen.emplace(key, e.line); !fresh) {
            cat.AddFault(e.line, "duplicate of the entry at line " + std::to_string(it->second));
            continue;
        }
        cat.entries_.push_back(std::move(e));
    }
    cat.Finish();
    return cat;
}

// The plural rule has to be settled before the loop over the entries, which compares their form
// counts with it. If Plural-Forms is absent or faulty, the default rule stays.
void Catalogue::Finish() {
    const std::string forms = Header("Plural-Forms");
    if (!forms.empty()) {
        std::string why;
        if (std::optional<PluralRule> rule = PluralRule::Parse(forms, &why)) plurals_ = std::move(*rule);
        else AddFault(1, "Plural-Forms: " + why);
    }
    const std::string type = Header("Content-Type");
    const std::size_t at = type.find("charset=");
    if (at != std::string::npos) {
        std::string charset(Trim(std::string_view(type).substr(at + 8)));
        for (char& c : charset) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Compared in upper case, so "utf-8" passes. CHARSET is the placeholder gettext writes
        // into new templates and is not reported.
        if (charset != "UTF-8" && charset != "CHARSET") AddFault(1, "charset " + charset + " is not UTF-8");
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        // A plural entry whose first form is empty counts as not yet translated, so its form count
        // is not reported. forms[0] exists because the reader stores no entry without a msgstr.
        if (e.hasPlural && static_cast<int>(e.forms.size()) != plurals_.Count() && !e.forms[0].empty())
            AddFault(e.line, std::to_string(e.forms.size()) + " plural forms where the header says " +
                                 std::to_string(plurals_.Count()));
        // The map holds positions in entries_ rather than pointers, so it stays correct when the
        // catalogue is copied or moved.
        if (e.Usable(plurals_.Count())) usable_.emplace(Key(e.context, e.id), i);
    }
    // Faults were added in separate passes over the text, the entries and the header. A stable
    // sort puts them in line order and keeps the order found within a line.
    std::stable_sort(faults_.begin(), faults_.end(), [](const Fault& a, const Fault& b) { return a.line < b.line; });
}

std::optional<Catalogue> Catalogue::Load(const std::string& path) {
    // A catalogue is a few hundred kilobytes at most; anything far larger is not one.
    std::optional<std::string> text = Files::ReadAll(path, 16u << 20);
    if (!text) return std::nullopt;
    return Parse(*text);
}

// Null means no usable translation, or an entry that has plural forms and must be asked for
// through FindPlural. The pointer refers into this catalogue and must not outlive it.
const std::string* Catalogue::Find(std::string_view context, std::string_view id) const {
    auto it = usable_.find(Key(context, id));
    if (it == usable_.end()) return nullptr;
    const Entry& e = entries_[it->second];
    return e.hasPlural ? nullptr : &e.forms[0];
}

const std::string* Catalogue::FindPlural(std::string_view context, std::string_view id, unsigned long n) const {
    auto it = usable_.find(Key(context, id));
    if (it == usable_.end()) return nullptr;
    const Entry& e = entries_[it->second];
    if (!e.hasPlural) return nullptr;
    // In range without a check: usable plural entries have exactly Count() forms, and Index stays
    // below that.
    return &e.forms[static_cast<std::size_t>(plurals_.Index(n))];
}

// Returns the first line whose trimmed name matches exactly, including case, or an empty string if
// there is none. Splitting at the first ':' leaves later colons in the value.
std::string Catalogue::Header(std::string_view field) const {
    std::string_view h = header_;
    while (!h.empty()) {
        std::size_t end = h.find('\n');
        std::string_view line = h.substr(0, end);
        h = end == std::string_view::npos ? std::string_view() : h.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && Trim(line.substr(0, colon)) == field)
            return std::string(Trim(line.substr(colon + 1)));
    }
    return {};
}

}  // namespace hh
