// The translators' tool and the catalogue check, reading the catalogues with the game's own reader.
//
//   hh_catalogues template SOURCE_DIR
//       rewrites content/lang/hopheist.pot from the texts the code and the content show players
//       (tools/refresh-translations.sh then merges it into every .po with msgmerge)
//   hh_catalogues check SOURCE_DIR [--require-complete]
//       reports, per language, which texts are missing or untranslated, and fails for what is
//       wrong in form: a catalogue the reader cannot read in full, a text the template does not
//       have, placeholders that differ from the English, a character the game's font lacks.
//       With --require-complete a missing or untranslated text fails too.
//
// The code's texts come from xgettext with the lookup functions as keywords; the content's from
// the fields of its JSON files that players read (kContentFields below).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/core/Catalogue.h"
#include "platform/core/Log.h"
#include "platform/core/Translation.h"
#include "platform/ui/Font.h"

namespace fs = std::filesystem;
using hh::Catalogue;

namespace {

constexpr const char* kTemplate = "content/lang/hopheist.pot";
constexpr const char* kKeywords =
    "--keyword --keyword=Tr:1 --keyword=TrC:1c,2 --keyword=TrN:1,2 --keyword=TrNC:1c,2,3 --keyword=TrNoop:1 "
    "--keyword=TrNoopC:1c,2";

// Texts of the content files that players read, and the context each is translated in.
struct ContentField {
    const char* files;    // a file, or a folder's *.json
    const char* list;     // the array holding the objects ("records", "characters")
    const char* type;     // the objects' "type", or "" for any
    const char* field;
    const char* context;  // "" for none
    const char* comment;  // for the translators
};
constexpr ContentField kContentFields[] = {
    {"content/maps", "records", "MapData", "mapName", "map", "The name of a map."},
    {"content/maps", "records", "MapData", "getawayName", "getaway",
     "The vehicle or exit that ends a map; shown alone and in sentences."},
    {"content/art/characters.json", "characters", "", "name", "character", "A character's name; keep puns if you can."},
    {"content/art/characters.json", "characters", "", "summary", "", "A character's one-line description."},
};

struct Key {
    std::string context, id;
    auto operator<=>(const Key&) const = default;
};

std::string Show(const Key& k) {
    std::string s = "\"" + k.id + "\"";
    for (std::size_t i = 0; (i = s.find('\n', i)) != std::string::npos;) s.replace(i, 1, "\\n");
    return k.context.empty() ? s : s + " [" + k.context + "]";
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

std::optional<std::string> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WriteFile(const fs::path& p, const std::string& text) {
    const fs::path tmp = p.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!(out << text)) return false;
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);
    return !ec;
}

std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() / ("hh-catalogues-" + std::to_string(getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// The header entry of a catalogue's text ends at the first blank line.
std::string BodyOf(const std::string& pot) {
    const std::size_t at = pot.find("\n\n");
    return at == std::string::npos ? std::string() : pot.substr(at + 2);
}

// The code's texts as xgettext finds them: the body of a .pot, without its header.
std::optional<std::string> ExtractCode(const fs::path& src, const TempDir& tmp) {
    std::vector<std::string> files;
    for (const char* top : {"game", "platform"})
        for (const auto& e : fs::recursive_directory_iterator(src / top)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(fs::relative(e.path(), src).string());
        }
    // Sorted, so the template lists texts in the same order on every machine.
    std::sort(files.begin(), files.end());
    std::string list;
    for (const std::string& f : files) list += f + "\n";
    const fs::path listFile = tmp.Path() / "files.txt", out = tmp.Path() / "code.pot";
    if (!WriteFile(listFile, list)) return std::nullopt;
    const std::string cmd = "xgettext --language=C++ --from-code=UTF-8 " + std::string(kKeywords) +
                            " --add-comments=TRANSLATORS: --sort-by-file --add-location=file --directory=" +
                            ShellQuote(src.string()) + " --files-from=" + ShellQuote(listFile.string()) +
                            " --output=" + ShellQuote(out.string());
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "xgettext failed (is gettext installed?): %s\n", cmd.c_str());
        return std::nullopt;
    }
    // No texts at all leaves no file. The header is xgettext's own: with it, xgettext keeps a
    // text that is not plain ASCII ("Connecting…") as the code has it.
    if (!fs::exists(out)) return std::string();
    std::optional<std::string> pot = ReadFile(out);
    if (!pot) return std::nullopt;
    return BodyOf(*pot);
}

struct ContentText {
    Key key;
    std::string comment;
    std::set<std::string> refs;
};

// The content's texts, in file order, each once.
std::optional<std::vector<ContentText>> ExtractContent(const fs::path& src) {
    std::vector<ContentText> out;
    std::map<Key, std::size_t> at;
    for (const ContentField& f : kContentFields) {
        std::vector<fs::path> files;
        const fs::path where = src / f.files;
        if (fs::is_directory(where)) {
            for (const auto& e : fs::directory_iterator(where))
                if (e.path().extension() == ".json") files.push_back(e.path());
        } else {
            files.push_back(where);
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::optional<std::string> text = ReadFile(file);
            nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false, true) : nlohmann::json();
            if (!text || doc.is_discarded()) {
                std::fprintf(stderr, "%s: cannot read it as JSON\n", file.c_str());
                return std::nullopt;
            }
            if (!doc.is_object() || !doc.contains(f.list) || !doc[f.list].is_array()) continue;
            for (const nlohmann::json& o : doc[f.list]) {
                if (!o.is_object() || (*f.type && o.value("type", "") != f.type)) continue;
                if (!o.contains(f.field) || !o[f.field].is_string() || o[f.field].get<std::string>().empty()) continue;
                Key k{f.context, o[f.field].get<std::string>()};
                const std::string ref = fs::relative(file, src).string();
                auto [it, fresh] = at.emplace(k, out.size());
                if (fresh) out.push_back({k, f.comment, {}});
                out[it->second].refs.insert(ref);
            }
        }
    }
    return out;
}

std::string RenderContent(const std::vector<ContentText>& texts, const std::set<Key>& skip) {
    std::string s;
    for (const ContentText& t : texts) {
        if (skip.count(t.key)) continue;
        s += "#. " + t.comment + "\n#:";
        for (const std::string& r : t.refs) s += " " + r;
        s += "\n";
        if (!t.key.context.empty()) s += "msgctxt " + Quote(t.key.context) + "\n";
        s += "msgid " + Quote(t.key.id) + "\nmsgstr \"\"\n\n";
    }
    return s;
}

std::string Header(const std::string& creationDate) {
    return "# Hop Heist: the texts players read, in English. Do not edit by hand:\n"
           "# tools/refresh-translations.sh writes it from the code and the content.\n"
           "#, fuzzy\n"
           "msgid \"\"\n"
           "msgstr \"\"\n"
           "\"Project-Id-Version: Hop Heist\\n\"\n"
           "\"POT-Creation-Date: " + creationDate + "\\n\"\n"
           "\"MIME-Version: 1.0\\n\"\n"
           "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
           "\"Content-Transfer-Encoding: 8bit\\n\"\n\n";
}

// The template's entries, without the header: what the code and the content show now.
std::optional<std::string> BuildBody(const fs::path& src) {
    TempDir tmp;
    std::optional<std::string> code = ExtractCode(src, tmp);
    std::optional<std::vector<ContentText>> content = ExtractContent(src);
    if (!code || !content) return std::nullopt;
    std::set<Key> inCode;
    const Catalogue found = Catalogue::Parse(*code);
    for (const Catalogue::Entry& e : found.Entries()) inCode.insert({e.context, e.id});
    std::string body = *code;
    if (!body.empty() && body.back() != '\n') body += '\n';
    if (!body.empty()) body += '\n';
    return body + RenderContent(*content, inCode);
}

std::string Now() {
    char buf[64];
    const std::time_t t = std::time(nullptr);
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M+0000", std::gmtime(&t));
    return buf;
}

int WriteTemplate(const fs::path& src) {
    std::optional<std::string> body = BuildBody(src);
    if (!body) return 2;
    const fs::path path = src / kTemplate;
    // Unchanged texts keep the file as it is, date included, so a refresh changes nothing.
    if (std::optional<std::string> old = ReadFile(path); old && BodyOf(*old) == *body) {
        std::printf("%s is up to date\n", kTemplate);
        return 0;
    }
    fs::create_directories(path.parent_path());
    if (!WriteFile(path, Header(Now()) + *body)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 2;
    }
    std::printf("wrote %s: %zu texts\n", kTemplate, Catalogue::Parse(*body).Entries().size());
    return 0;
}

// ---- the check ----

struct Findings {
    int faults = 0;
    int gaps = 0;
    void Fault(const std::string& where, const std::string& what) {
        std::printf("FAULT %s: %s\n", where.c_str(), what.c_str());
        ++faults;
    }
};

std::set<Key> Keys(const Catalogue& c) {
    std::set<Key> out;
    for (const Catalogue::Entry& e : c.Entries()) out.insert({e.context, e.id});
    return out;
}

// How many counts of 0..9999 a plural form is used for (1 for a form that says only "one").
std::vector<int> FormUses(const hh::PluralRule& rule) {
    std::vector<int> uses(static_cast<std::size_t>(rule.Count()), 0);
    for (unsigned long n = 0; n < 10000; ++n) ++uses[static_cast<std::size_t>(rule.Index(n))];
    return uses;
}

std::string Names(const std::vector<int>& v) {
    std::string s;
    for (int i : v) s += (s.empty() ? "{" : ", {") + std::to_string(i) + "}";
    return s.empty() ? "none" : s;
}

void CheckPlaceholders(const std::string& where, const Catalogue::Entry& e, const hh::PluralRule& rule, Findings& out) {
    using hh::Translations;
    if (!e.hasPlural) {
        const auto want = Translations::Placeholders(e.id), got = Translations::Placeholders(e.forms[0]);
        if (want != got)
            out.Fault(where, Show({e.context, e.id}) + " has placeholders " + Names(want) + ", its translation " + Names(got));
        return;
    }
    std::vector<int> want = Translations::Placeholders(e.id);
    for (int p : Translations::Placeholders(e.plural))
        if (std::find(want.begin(), want.end(), p) == want.end()) want.push_back(p);
    std::sort(want.begin(), want.end());
    const std::vector<int> uses = FormUses(rule);
    for (std::size_t i = 0; i < e.forms.size() && i < uses.size(); ++i) {
        const auto got = Translations::Placeholders(e.forms[i]);
        std::vector<int> need;
        for (int p : want)
            // A form used for one count only may spell the count out ("eine Münze").
            if (!(p == 0 && uses[i] == 1)) need.push_back(p);
        const bool extra = std::any_of(got.begin(), got.end(),
                                       [&](int p) { return std::find(want.begin(), want.end(), p) == want.end(); });
        const bool missing = std::any_of(need.begin(), need.end(),
                                         [&](int p) { return std::find(got.begin(), got.end(), p) == got.end(); });
        if (extra || missing)
            out.Fault(where, Show({e.context, e.id}) + " form " + std::to_string(i) + " has placeholders " + Names(got) +
                                 " where the English has " + Names(want));
    }
}

std::string Utf8(std::uint32_t c) {
    auto byte = [](std::uint32_t v) { return static_cast<char>(v); };
    if (c < 0x80) return {byte(c)};
    if (c < 0x800) return {byte(0xC0 | (c >> 6)), byte(0x80 | (c & 0x3F))};
    if (c < 0x10000) return {byte(0xE0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))};
    return {byte(0xF0 | (c >> 18)), byte(0x80 | ((c >> 12) & 0x3F)), byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))};
}

struct Faces {
    hh::Font* regular = nullptr;
    hh::Font* bold = nullptr;
    std::string file;
};

void CheckGlyphs(const std::string& where, const std::string& language, const Key& key, const std::string& text,
                 const Faces& faces, Findings& out) {
    std::set<std::uint32_t> reported;
    for (std::uint32_t cp : hh::DecodeUtf8(text)) {
        if (cp < 0x20 || cp == ' ' || reported.count(cp)) continue;
        if (faces.regular->HasGlyph(cp) && faces.bold->HasGlyph(cp)) continue;
        reported.insert(cp);
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        const std::string ch = Utf8(cp);
        out.Fault(where, language + ": " + Show(key) + ": the font (" + faces.file + ") has no '" + ch + "' (" + code + ")");
    }
}

void PrintList(const char* what, const std::vector<Key>& keys) {
    if (keys.empty()) return;
    std::printf("  %s (%zu):\n", what, keys.size());
    for (const Key& k : keys) std::printf("    %s\n", Show(k).c_str());
}

// The game's font in both weights it draws texts in; false when it is not installed.
bool LoadFaces(Faces& faces) {
    hh::Log::SetQuiet(true);
    faces.regular = &hh::FontLibrary::Get(hh::FontLibrary::kDefaultFamily, 32, false, false);
    faces.bold = &hh::FontLibrary::Get(hh::FontLibrary::kDefaultFamily, 32, true, false);
    faces.file = hh::FontLibrary::FindFontFile(hh::FontLibrary::kDefaultFamily, false, false);
    hh::Log::SetQuiet(false);
    return faces.regular->HasFace() && faces.bold->HasFace();
}

// The template against what the code and the content show now. Gives the template's texts,
// or the exit code when there is no template to check the languages against.
int CheckTemplate(const fs::path& src, const Faces& faces, Findings& out, std::set<Key>& templ) {
    std::optional<std::string> body = BuildBody(src);
    if (!body) return 2;
    const std::set<Key> current = Keys(Catalogue::Parse(*body));
    std::optional<Catalogue> pot = Catalogue::Load((src / kTemplate).string());
    if (!pot) {
        std::printf("FAULT %s: missing; run tools/refresh-translations.sh\n", kTemplate);
        return 1;
    }
    for (const Catalogue::Fault& f : pot->Faults()) out.Fault(std::string(kTemplate) + ":" + std::to_string(f.line), f.message);
    templ = Keys(*pot);
    std::vector<Key> notInTemplate, stale;
    std::set_difference(current.begin(), current.end(), templ.begin(), templ.end(), std::back_inserter(notInTemplate));
    std::set_difference(templ.begin(), templ.end(), current.begin(), current.end(), std::back_inserter(stale));
    std::printf("%s: %zu texts; the code and the content show %zu\n", kTemplate, templ.size(), current.size());
    PrintList("shown but not in the template yet (run tools/refresh-translations.sh)", notInTemplate);
    PrintList("in the template but no longer shown", stale);
    out.gaps += static_cast<int>(notInTemplate.size() + stale.size());
    for (const Catalogue::Entry& e : pot->Entries()) {
        CheckGlyphs(kTemplate, "English", {e.context, e.id}, e.id, faces, out);
        CheckGlyphs(kTemplate, "English", {e.context, e.id}, e.plural, faces, out);
    }
    return 0;
}

// One language's catalogue: its header, its faults, its glyphs and placeholders, and what it
// lacks of the template.
void CheckLanguage(const fs::path& src, const fs::path& file, const std::set<Key>& templ, const Faces& faces,
                   Findings& out) {
    const std::string rel = fs::relative(file, src).string();
    const std::string code = file.stem().string();
    std::optional<Catalogue> cat = Catalogue::Load(file.string());
    if (!cat) {
        out.Fault(rel, "cannot be read");
        return;
    }
    for (const Catalogue::Fault& f : cat->Faults()) out.Fault(rel + ":" + std::to_string(f.line), f.message);
    if (cat->Header("Language") != code)
        out.Fault(rel, "its header says Language: \"" + cat->Header("Language") + "\", its name " + code);
    if (cat->Header("Plural-Forms").empty()) out.Fault(rel, "no Plural-Forms in its header");
    std::vector<Key> foreign, untranslated, fuzzy, missing;
    const std::set<Key> have = Keys(*cat);
    for (const Catalogue::Entry& e : cat->Entries()) {
        const Key k{e.context, e.id};
        const std::string where = rel + ":" + std::to_string(e.line);
        if (!templ.count(k)) foreign.push_back(k);
        if (e.fuzzy) fuzzy.push_back(k);
        else if (!e.Usable(cat->Plurals().Count())) untranslated.push_back(k);
        if (e.fuzzy || e.forms.empty()) continue;
        for (const std::string& f : e.forms) {
            if (f.empty()) continue;
            CheckGlyphs(where, code, k, f, faces, out);
        }
        if (e.Usable(cat->Plurals().Count())) CheckPlaceholders(where, e, cat->Plurals(), out);
    }
    for (const Key& k : templ)
        if (!have.count(k)) missing.push_back(k);
    for (const Key& k : foreign) out.Fault(rel, Show(k) + " is not in the template (run tools/refresh-translations.sh)");
    std::printf("%s: %d of %zu texts translated\n", rel.c_str(), cat->TranslatedCount(), templ.size());
    PrintList("missing (run tools/refresh-translations.sh)", missing);
    PrintList("untranslated", untranslated);
    PrintList("fuzzy (shown in English until checked)", fuzzy);
    out.gaps += static_cast<int>(missing.size() + untranslated.size() + fuzzy.size());
}

int Check(const fs::path& src, bool requireComplete) {
    Findings out;
    Faces faces;
    if (!LoadFaces(faces)) {
        std::printf("FAULT: the game's font (%s) is not installed; the glyphs cannot be checked\n",
                    hh::FontLibrary::kDefaultFamily);
        return 1;
    }
    std::set<Key> templ;
    if (const int code = CheckTemplate(src, faces, out, templ)) return code;

    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(src / "content/lang"))
        if (e.path().extension() == ".po") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) CheckLanguage(src, file, templ, faces, out);

    if (out.faults) std::printf("%d faults\n", out.faults);
    if (out.gaps)
        std::printf("%d texts missing or untranslated%s\n", out.gaps,
                    requireComplete ? ", and every language must be complete" : " (allowed for now)");
    return out.faults || (requireComplete && out.gaps) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc >= 3 ? argv[1] : "";
    const bool strict = argc == 4 && std::string(argv[3]) == "--require-complete";
    if (cmd == "template" && argc == 3) return WriteTemplate(argv[2]);
    if (cmd == "check" && (argc == 3 || strict)) return Check(argv[2], strict);
    std::fprintf(stderr, "usage: hh_catalogues template SOURCE_DIR\n       hh_catalogues check SOURCE_DIR [--require-complete]\n");
    return 2;
}
