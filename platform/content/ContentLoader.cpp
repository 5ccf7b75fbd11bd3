/*
 * Turns JSON content into registered templates and records, and builds object trees from those
 * templates on demand. Parser first turns each file's text into definitions; LoadParsed then
 * registers the templates of the whole batch, hands each record to its reader and lets
 * CheckInstances look for missing and cyclic references. Building comes later, when a Template's
 * build function calls BuildTemplate, which recurses through BuildInstance and FillNode.
 * LoaderState remembers earlier loads until Clear, so a path defined twice is refused across loads
 * too. Component types and record readers must be registered before a load, because the parser
 * drops entries of unknown type.
 */
#include "platform/content/ContentLoader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "platform/content/BuildContext.h"
#include "platform/content/ContentFaults.h"
#include "platform/content/ContentValues.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"

namespace hh {
namespace {

using json = nlohmann::json;
using content::BuildContext;
using content::FaultCount;
using content::FaultLine;
using content::FiniteFloat;
using content::Indexed;
using content::ParseVector;
using content::Quoted;
using content::ReportFault;

// The fields are a copy, because the parsed document is gone by the time a template is built.
struct ComponentDef {
    std::string type;
    bool enabled = true;
    json fields;
};

// One object of a template's tree. An optional stays empty when its key is absent or bad, and the
// build then leaves what the object already has, which for an instance comes from its base
// template.
struct NodeDef {
    std::string name;
    // Path below the template root, for error lines ("" is the root).
    std::string path;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vector3> position;
    std::optional<float> rotation;
    std::optional<Vector3> scale;
    std::string instance;
    // An unnamed instance keeps its base root's name.
    bool named = false;
    std::vector<ComponentDef> components;
    std::vector<NodeDef> children;
};

// Kept in a flat list beside the tree, so CheckInstances can follow references without walking the
// nodes.
struct InstanceRef {
    std::string target;
    std::string object;  // display path of the node that names it
};

// Shared between the table in LoaderState and the build function of the registered Template, so it
// lives as long as either holds it.
struct TemplateDef {
    std::string file;
    std::string path;
    bool active = true;
    NodeDef root;
    std::vector<InstanceRef> instances;
    // On a cycle reported at load; building it again stops there without another line.
    bool inCycle = false;
    // Lines already logged for this template, so a template built every round reports a fault once.
    std::set<std::string> reported;
};

// Unlike a template, a record is read once, during the load, and its definition is dropped
// afterwards.
struct RecordDef {
    std::string file;
    std::string type;
    std::string path;
    json fields;
};

// What one file yields before anything is registered: duplicate paths are still in it, records of
// unknown type are not.
struct ParsedFile {
    std::string file;
    std::vector<std::shared_ptr<TemplateDef>> templates;
    std::vector<RecordDef> records;
};

// The comparators are transparent, so the maps can be searched with a string_view without making a
// string first.
struct LoaderState {
    std::map<std::string, std::shared_ptr<TemplateDef>, std::less<>> templates;
    std::map<std::string, std::string, std::less<>> recordFiles;  // type + '\n' + path -> file
    std::map<std::string, ContentLoader::RecordReader, std::less<>> readers;
};

// Created on first use, so a record type can be registered even during static initialisation of
// another source file. There is no lock, so loads, builds and registrations must not overlap on
// different threads.
LoaderState& State() {
    static LoaderState s;
    return s;
}

// Templates being built right now, innermost last: a template met again here is a cycle.
std::vector<const TemplateDef*>& BuildStack() {
    static std::vector<const TemplateDef*> stack;
    return stack;
}

// "Maps/Docks" with the node path "Crane/Hook" gives "Maps/Docks/Crane/Hook"; the root's empty
// node path gives "Maps/Docks" alone.
std::string DisplayPath(std::string_view templatePath, std::string_view nodePath) {
    return nodePath.empty() ? std::string(templatePath) : std::string(templatePath) + "/" + std::string(nodePath);
}

// ---- Parsing --------------------------------------------------------------------------------

class Parser {
public:
    explicit Parser(std::string file) : file_(std::move(file)) {}

    // Faults inside a node pass the template's reported set as once, so two siblings with the same
    // name and the same fault share a single line.
    void Err(std::string_view object, std::string_view field, std::string_view message,
             std::set<std::string>* once = nullptr) {
        ReportFault(FaultLine(file_, object, field, message), once);
    }

    // Empty only when the text does not parse as JSON. Past that point bad entries are reported
    // and dropped one by one, so a faulty template or record does not cost the file its others,
    // and a document of the wrong shape comes back as an empty result.
    std::optional<ParsedFile> Parse(std::string_view text) {
        json doc;
        try {
            doc = json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
        } catch (const json::parse_error& e) {
            ReportFault(file_ + ": " + ParseErrorText(e, text), nullptr);
            return std::nullopt;
        }
        ParsedFile out;
        out.file = file_;
        if (!doc.is_object()) {
            Err("", "", "must be an object with \"templates\" and \"records\"");
            return out;
        }
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "templates" && it.key() != "records") Err("", it.key(), "unknown key");
        if (auto it = doc.find("templates"); it != doc.end()) {
            if (!it->is_array()) Err("", "templates", "must be a list");
            else
                for (size_t i = 0; i < it->size(); ++i)
                    if (auto t = ParseTemplate((*it)[i], i)) out.templates.push_back(std::move(t));
        }
        if (auto it = doc.find("records"); it != doc.end()) {
            if (!it->is_array()) Err("", "records", "must be a list");
            else
                for (size_t i = 0; i < it->size(); ++i) ParseRecord((*it)[i], i, out);
        }
        return out;
    }

private:
    static std::string ParseErrorText(const json::parse_error& e, std::string_view text) {
        // Our own line and column from the byte offset; the library's text after them.
        size_t upto = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        int line = 1, col = 1;
        for (size_t i = 0; i < upto; ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        std::string what = e.what();
        // The library's message opens with its exception id and its own position. The first ": "
        // after "parse error" ends that part, and what follows is the reason; if the text has
        // another form, it is kept whole.
        size_t colon = what.find(": ", what.find("parse error"));
        std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
        return "line " + std::to_string(line) + ", column " + std::to_string(col) + ": bad JSON: " + reason;
    }

    // Null means the entry has no usable path: without one it could be neither registered nor
    // named in a fault line.
    std::shared_ptr<TemplateDef> ParseTemplate(const json& j, size_t index) {
        std::string where = Indexed("templates", index);
        if (!j.is_object()) {
            Err("", where, "must be an object");
            return nullptr;
        }
        auto p = j.find("path");
        if (p == j.end() || !p->is_string() || p->get_ref<const std::string&>().empty()) {
            Err("", where + ".path", "needs the template's resource path, like \"Maps/Docks\"");
            return nullptr;
        }
        auto def = std::make_shared<TemplateDef>();
        def->file = file_;
        def->path = p->get<std::string>();
        // ParseNode and ParseComponents reach the template through this pointer, so it has to be
        // set before the first node is read.
        current_ = def.get();
        // A default that a "name" key may replace: "Maps/Docks" calls its root "Docks". Being set
        // already, it also keeps a variant's root from taking the name of its base.
        def->root.name = ContentLoader::AssetNameOf(def->path);
        ParseNode(j, "", def->root, true);
        // The root's own flag travels on the Template, because a built root is always handed back
        // inactive.
        def->active = def->root.active.value_or(true);
        current_ = nullptr;
        return def;
    }

    // Reads one node and, through "children", the tree below it. Name and instance are settled
    // before the main loop, since the node's path depends on them and every later fault line uses
    // that path. A bad value is reported and skipped, and the rest of the node is still read.
    void ParseNode(const json& j, const std::string& parentPath, NodeDef& node, bool isRoot) {
        TemplateDef& t = *current_;
        auto* once = &t.reported;
        // The name first: every other line about this node names it.
        if (auto it = j.find("name"); it != j.end()) {
            if (it->is_string() && !it->get_ref<const std::string&>().empty()) {
                node.name = it->get<std::string>();
                node.named = true;
            } else Err(DisplayPath(t.path, parentPath), "name", "must be a non-empty text", once);
        }
        if (auto it = j.find("instance"); it != j.end()) {
            if (it->is_string() && !it->get_ref<const std::string&>().empty()) {
                node.instance = it->get<std::string>();
                // An unnamed instance borrows the last part of its template's path, for node paths
                // and fault lines only; named stays false, so the built object is not renamed.
                if (node.name.empty()) node.name = ContentLoader::AssetNameOf(node.instance);
            } else {
                Err(DisplayPath(t.path, parentPath), "instance", "must be a template name", once);
            }
        }
        if (node.name.empty()) node.name = "GameObject";
        // The root adds nothing to the path: its child "Crane" is at "Crane", and that child's
        // "Hook" is at "Crane/Hook".
        node.path = isRoot ? "" : (parentPath.empty() ? node.name : parentPath + "/" + node.name);
        std::string display = DisplayPath(t.path, node.path);
        if (!node.instance.empty()) t.instances.push_back({node.instance, display});

        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const json& v = it.value();
            std::string why;
            if (k == "name" || k == "instance" || (isRoot && k == "path")) {
                continue;
            } else if (k == "tag") {
                if (v.is_string()) node.tag = v.get<std::string>();
                else Err(display, k, "must be a text", once);
            } else if (k == "layer") {
                // The range is checked in 64 bits before narrowing to int; 4294967296 would
                // otherwise be able to turn into layer 0.
                if (v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= 31)
                    node.layer = v.get<int>();
                else Err(display, k, "must be a whole number from 0 to 31", once);
            } else if (k == "active") {
                if (v.is_boolean()) node.active = v.get<bool>();
                else Err(display, k, "must be true or false", once);
            } else if (k == "position") {
                if (auto p = ParseVector(v, 0, false, why)) node.position = *p;
                else Err(display, k, why, once);
            } else if (k == "rotation") {
                float r;
                if (FiniteFloat(v, r)) node.rotation = r;
                else Err(display, k, "must be a number of degrees", once);
            } else if (k == "scale") {
                if (auto p = ParseVector(v, 1, true, why)) node.scale = *p;
                else Err(display, k, why, once);
            } else if (k == "components") {
                ParseComponents(v, display, node);
            } else if (k == "children") {
                if (!v.is_array()) {
                    Err(display, k, "must be a list of objects", once);
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    if (!v[i].is_object()) {
                        Err(display, Indexed(k, i), "must be an object", once);
                        continue;
                    }
                    // The child is appended first and filled in place. The recursion only grows
                    // the child's own list, never this one, so the reference from back() stays
                    // valid throughout the call.
                    node.children.emplace_back();
                    ParseNode(v[i], node.path, node.children.back(), false);
                }
            } else {
                Err(display, k, "unknown key", once);
            }
        }
    }

    // Component order in the list is kept, and the build creates them in that order. An entry
    // without a known type is dropped here, while a bad "enabled" only falls back to true.
    void ParseComponents(const json& v, const std::string& display, NodeDef& node) {
        auto* once = &current_->reported;
        if (!v.is_array()) {
            Err(display, "components", "must be a list", once);
            return;
        }
        for (size_t i = 0; i < v.size(); ++i) {
            const json& c = v[i];
            std::string where = Indexed("components", i);
            auto type = c.is_object() ? c.find("type") : c.end();
            if (!c.is_object() || type == c.end() || !type->is_string()) {
                Err(display, where, "must be an object with a \"type\"", once);
                continue;
            }
            ComponentDef def;
            def.type = type->get<std::string>();
            if (!ComponentRegistry::Find(def.type)) {
                Err(display, where, "unknown component type " + Quoted(def.type), once);
                continue;
            }
            if (auto e = c.find("enabled"); e != c.end()) {
                if (e->is_boolean()) def.enabled = e->get<bool>();
                else Err(display, def.type + ".enabled", "must be true or false", once);
            }
            // Readers see the component's own fields only.
            def.fields = c;
            // Left in, these two keys would be reported as unknown fields by a component table
            // that does not name them.
            def.fields.erase("type");
            def.fields.erase("enabled");
            node.components.push_back(std::move(def));
        }
    }

    // Appends to out only when type and path are both usable and a reader exists for the type.
    // These faults have no reported set, since a record is parsed once per load.
    void ParseRecord(const json& j, size_t index, ParsedFile& out) {
        std::string where = Indexed("records", index);
        if (!j.is_object()) {
            Err("", where, "must be an object");
            return;
        }
        auto type = j.find("type");
        auto path = j.find("path");
        if (type == j.end() || !type->is_string()) {
            Err("", where + ".type", "needs the record type, like \"CharacterItem\"");
            return;
        }
        if (path == j.end() || !path->is_string() || path->get_ref<const std::string&>().empty()) {
            Err("", where + ".path", "needs the record's resource path, like \"Characters/Robbie\"");
            return;
        }
        RecordDef r{file_, type->get<std::string>(), path->get<std::string>(), j};
        r.fields.erase("type");
        r.fields.erase("path");
        if (!ContentLoader::HasRecordType(r.type)) {
            Err(r.path, "type", "unknown record type " + Quoted(r.type));
            return;
        }
        out.records.push_back(std::move(r));
    }

    std::string file_;
    // Not owned, and set only while ParseTemplate is reading a node tree.
    TemplateDef* current_ = nullptr;
};

// ---- Building -------------------------------------------------------------------------------

GameObject* BuildTemplate(const std::shared_ptr<TemplateDef>& def, Transform* parent);

// Builds the template that a node names and applies the node's name and active flag; FillNode
// applies the rest. Null tells the caller to create a plain object instead. A null from build gets
// no line here, because a cycle has been reported by then.
GameObject* BuildInstance(const NodeDef& node, Transform* parent, BuildContext& ctx) {
    auto t = Resources::Load<Template>(node.instance);
    GameObject* o = nullptr;
    if (!t || !*t) ctx.Error("instance", "no template named " + Quoted(node.instance));
    else o = t->build(parent);
    if (!o) return nullptr;
    if (node.named) o->name = node.name;
    // The node's own flag wins over the template's. It must be set explicitly, since BuildTemplate
    // returns its root inactive.
    o->SetActive(node.active.value_or(t->active));
    return o;
}

// Applies a node to an object that already exists, whether freshly created or the root of an
// instance. For an instance the components and children are therefore added to those its template
// brought along.
void FillNode(const NodeDef& node, GameObject* o, const TemplateDef& def, BuildContext& ctx) {
    std::string display = DisplayPath(def.path, node.path);
    Transform& tr = o->GetTransform();
    if (node.tag) o->SetTag(*node.tag);
    if (node.layer) o->SetLayer(*node.layer);
    if (node.position) tr.SetLocalPosition(*node.position);
    if (node.rotation) tr.SetLocalAngle(*node.rotation);
    if (node.scale) tr.SetLocalScale(*node.scale);

    for (const ComponentDef& cs : node.components) {
        // Moves the context to this component before anything can fail, so that errors from create
        // or configure name the right object and type.
        ctx.At(display, cs.type, o);
        const ComponentTypeInfo* info = ComponentRegistry::Find(cs.type);
        if (!info || !info->create) continue;  // reported when the file was read
        // Declared outside the try block: if configure throws, the component already exists, and
        // the enabled flag below must still reach it.
        Component* c = nullptr;
        try {
            c = info->create(*o);
            if (c && info->configure) info->configure(*c, cs.fields, ctx);
        } catch (const std::exception& e) {
            // Readers that pick values out of the fields themselves may meet the wrong type.
            ctx.Error("", std::string("unreadable data: ") + e.what());
        }
        // Done after configure, so the content's flag has the last word over anything the reader
        // did.
        if (c && !cs.enabled) c->SetEnabled(false);
    }

    for (const NodeDef& child : node.children) {
        // The child does not exist yet, so the context gets its path together with the parent
        // object; an error from BuildInstance then names the child.
        ctx.At(DisplayPath(def.path, child.path), "", o);
        GameObject* co = nullptr;
        if (!child.instance.empty()) co = BuildInstance(child, &tr, ctx);
        // A missing instance leaves an empty stand-in, so paths through it still resolve.
        if (!co) {
            co = GameObject::Create(child.name, &tr);
            if (child.active && !*child.active) co->SetActive(false);
        }
        FillNode(child, co, def, ctx);
    }
}

// Builds one complete tree and returns its root inactive, or null when the template is already
// being built further up. Nested instances come back through here with a context of their own, so
// their references are resolved before those of the outer tree.
GameObject* BuildTemplate(const std::shared_ptr<TemplateDef>& def, Transform* parent) {
    auto& stack = BuildStack();
    if (std::find(stack.begin(), stack.end(), def.get()) != stack.end()) {
        std::string chain;
        // The chain starts at the first occurrence, leaving out templates that merely lead into
        // the cycle. With A, B, C on the stack and B met again, it reads "B -> C -> B".
        for (auto it = std::find(stack.begin(), stack.end(), def.get()); it != stack.end(); ++it)
            chain += (*it)->path + " -> ";
        if (!def->inCycle)
            ReportFault(FaultLine(def->file, def->path, "instance", "template cycle: " + chain + def->path), &def->reported);
        return nullptr;
    }
    stack.push_back(def.get());
    // Takes the entry off on every way out, exceptions included. A leftover entry would make the
    // next build of this template look like a cycle.
    struct Pop {
        ~Pop() { BuildStack().pop_back(); }
    } pop;

    BuildContext ctx(BuildContext::Mode::Template, def->file, &def->reported);
    ctx.At(def->path, "", nullptr);
    GameObject* root = nullptr;
    if (!def->root.instance.empty()) {
        // A variant: the base template's tree, renamed, with this template's additions.
        root = BuildInstance(def->root, parent, ctx);
        // BuildInstance has just applied an active flag, which would leave a variant's root
        // active, unlike a root created below.
        if (root) root->SetActive(false);
    }
    if (!root) {
        root = GameObject::Create(def->root.name, parent);
        // Inactive before anything is attached: no call-in runs until Instantiate activates it.
        root->SetActive(false);
    }
    // A variant without a "name" key still carries its base root's name here; it takes the one
    // derived from its own path.
    root->name = def->root.name;
    FillNode(def->root, root, *def, ctx);
    // Has to come last, because a reference may point to an object anywhere in the tree, including
    // children created after the component that refers to it.
    ctx.Resolve(root);
    return root;
}

// Needs the whole batch registered first, so a template may name one that comes later or sits in
// another file. The missing-template text is the same as in BuildInstance and goes into the same
// reported set.
void CheckInstances(const std::vector<std::shared_ptr<TemplateDef>>& batch) {
    auto& all = State().templates;
    for (auto& def : batch)
        for (const InstanceRef& r : def->instances)
            if (!Resources::Load<Template>(r.target))
                ReportFault(FaultLine(def->file, r.object, "instance", "no template named " + Quoted(r.target)), &def->reported);

    // Cycles among content templates, each reported once where it closes.
    enum Mark { White, Grey, Black };
    // Looking up a template not seen yet inserts a zero, which is White, so nothing has to be
    // filled in beforehand.
    std::map<const TemplateDef*, Mark> mark;
    std::vector<const TemplateDef*> path;
    // Depth-first walk: Grey templates are on the current path, Black ones are finished and not
    // entered again. Targets outside the content table, such as templates registered from code,
    // are passed over.
    std::function<void(const TemplateDef*)> visit = [&](const TemplateDef* s) {
        mark[s] = Grey;
        path.push_back(s);
        for (const InstanceRef& r : s->instances) {
            auto it = all.find(r.target);
            if (it == all.end()) continue;
            const TemplateDef* next = it->second.get();
            // Meeting a Grey template closes a cycle. For A -> B -> C -> B the path is A, B, C; B
            // and C are marked and the line reads "B -> C -> B", while A, which only leads there,
            // stays unmarked.
            if (mark[next] == Grey) {
                std::string chain;
                for (auto p = std::find(path.begin(), path.end(), next); p != path.end(); ++p) {
                    chain += (*p)->path + " -> ";
                    const_cast<TemplateDef*>(*p)->inCycle = true;
                }
                ReportFault(FaultLine(s->file, r.object, "instance", "template cycle: " + chain + next->path),
                     &const_cast<TemplateDef*>(s)->reported);
            } else if (mark[next] == White) {
                visit(next);
            }
        }
        path.pop_back();
        mark[s] = Black;
    };
    // Starting from the new templates is enough, since a cycle that did not exist before this load
    // must pass through one of them.
    for (auto& def : batch)
        if (mark[def.get()] == White) visit(def.get());
}

}  // namespace

// ---- ContentLoader --------------------------------------------------------------------------

void ContentLoader::RegisterRecordType(std::string type, RecordReader reader) {
    // Registering a type again replaces its reader. It has to happen before the load, as records
    // of unknown type are dropped while parsing.
    State().readers[std::move(type)] = std::move(reader);
}

bool ContentLoader::HasRecordType(std::string_view type) { return State().readers.count(type) > 0; }

// "Maps/Docks" gives "Docks", and a path without a slash is returned whole. A trailing slash gives
// an empty name, which ParseNode replaces with its own fallback.
std::string ContentLoader::AssetNameOf(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

namespace {

// The caller takes errorsBefore ahead of parsing, so the result's errors include parse faults as
// well as those found here.
ContentLoadResult LoadParsed(std::vector<ParsedFile>& files, long errorsBefore) {
    ContentLoadResult result;
    auto& st = State();
    std::vector<std::shared_ptr<TemplateDef>> batch;
    for (ParsedFile& f : files) {
        ++result.files;
        for (auto& def : f.templates) {
            // The first definition stays and the later one is dropped without being counted, so
            // the order of files decides which one is used.
            if (auto it = st.templates.find(def->path); it != st.templates.end()) {
                ReportFault(FaultLine(f.file, def->path, "path", "template already defined in " + it->second->file), nullptr);
                continue;
            }
            st.templates[def->path] = def;
            auto t = std::make_shared<Template>();
            t->name = def->path;
            t->active = def->active;
            // Capturing the shared pointer keeps the definition alive for as long as the Template
            // exists, even after Clear.
            t->build = [def](Transform* parent) { return BuildTemplate(def, parent); };
            Resources::Register<Template>(def->path, t);
            batch.push_back(def);
            ++result.templates;
        }
    }
    // A second pass over the files, so a record's reader can already load any template of the
    // batch.
    for (ParsedFile& f : files) {
        for (RecordDef& r : f.records) {
            // The type is part of the key, so records of different types may share a path; only
            // the same type and path together count as a duplicate.
            std::string key = r.type + "\n" + r.path;
            if (auto it = st.recordFiles.find(key); it != st.recordFiles.end()) {
                ReportFault(FaultLine(f.file, r.path, "path", r.type + " record already defined in " + it->second), nullptr);
                continue;
            }
            auto reader = st.readers.find(r.type);
            if (reader == st.readers.end()) continue;  // reported while parsing
            // Entered before the reader runs: a record whose reader throws still holds its key,
            // and it is still counted below.
            st.recordFiles[key] = f.file;
            BuildContext ctx(BuildContext::Mode::Record, f.file, nullptr);
            ctx.At(r.path, r.type, nullptr);
            try {
                reader->second(r.path, r.fields, ctx);
            } catch (const std::exception& e) {
                ctx.Error("", std::string("unreadable data: ") + e.what());
            }
            ++result.records;
        }
    }
    CheckInstances(batch);
    result.errors = static_cast<int>(FaultCount() - errorsBefore);
    return result;
}

// Empty when the file is missing, cannot be read within the size limit or is not JSON; each case
// has logged its line by then.
std::optional<ParsedFile> ReadAndParse(const std::string& path) {
    if (!Files::Exists(path)) {
        ReportFault(path + ": no such content file", nullptr);
        return std::nullopt;
    }
    auto text = Files::ReadAll(path, ContentLoader::maxFileBytes);
    if (!text) {
        ReportFault(path + ": unreadable, or larger than " + std::to_string(ContentLoader::maxFileBytes) + " bytes", nullptr);
        return std::nullopt;
    }
    return Parser(path).Parse(*text);
}

}  // namespace

// Parses every file before registering anything. Files that gave no result never reach LoadParsed,
// so they are added to the file count afterwards.
ContentLoadResult ContentLoader::LoadFiles(const std::vector<std::string>& paths) {
    long before = FaultCount();
    std::vector<ParsedFile> parsed;
    int unreadable = 0;
    for (const std::string& p : paths) {
        if (auto f = ReadAndParse(p)) parsed.push_back(std::move(*f));
        else ++unreadable;
    }
    ContentLoadResult r = LoadParsed(parsed, before);
    r.files += unreadable;
    return r;
}

ContentLoadResult ContentLoader::LoadFile(const std::string& path) { return LoadFiles({path}); }

ContentLoadResult ContentLoader::LoadText(std::string_view text, const std::string& fileName) {
    long before = FaultCount();
    std::vector<ParsedFile> parsed;
    if (auto f = Parser(fileName).Parse(text)) parsed.push_back(std::move(*f));
    ContentLoadResult r = LoadParsed(parsed, before);
    // Text that failed to parse still counts as one file, as it does in LoadFiles.
    if (parsed.empty()) r.files = 1;
    return r;
}

// Searches subdirectories too and passes all files on as one batch. A missing directory gives a
// result with no files and one error.
ContentLoadResult ContentLoader::LoadDirectory(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        long before = FaultCount();
        ReportFault(dir + ": no such content directory", nullptr);
        ContentLoadResult r;
        r.errors = static_cast<int>(FaultCount() - before);
        return r;
    }
    std::vector<std::pair<std::string, std::string>> found;  // relative, full
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        found.emplace_back(fs::relative(it->path(), dir, ec).generic_string(), it->path().string());
    }
    // Directory iteration has no fixed order. Sorting by relative path with forward slashes makes
    // the load order, and with it the winner among duplicates, the same wherever the directory
    // lies.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [rel, full] : found) paths.push_back(full);
    return LoadFiles(paths);
}

// Builds each content template once to bring out faults that only show during a build. Lines a
// template has already reported are not counted again, so a second call may return 0 while the
// faults remain; FaultsOf still lists them.
int ContentLoader::ValidateTemplates() {
    long before = FaultCount();
    // Copies: building may log, and nothing here must change the table under the loop.
    auto defs = State().templates;
    // Each tree is destroyed before the next one is built; a null root leaves nothing to destroy.
    for (auto& [path, def] : defs)
        if (GameObject* root = BuildTemplate(def, nullptr)) Engine::Get().DestroyImmediate(root);
    return static_cast<int>(FaultCount() - before);
}

// Sorted by path, because the table is an ordered map.
std::vector<std::string> ContentLoader::TemplatePaths() {
    std::vector<std::string> out;
    for (auto& [path, def] : State().templates) out.push_back(path);
    return out;
}

// An unknown path gives an empty string rather than an error.
std::string ContentLoader::FileOf(std::string_view templatePath) {
    auto it = State().templates.find(templatePath);
    return it == State().templates.end() ? std::string() : it->second->file;
}

// Returns the lines in text order, not in the order they were logged. Faults logged without the
// template's set, such as a duplicate path, are not among them.
std::vector<std::string> ContentLoader::FaultsOf(std::string_view templatePath) {
    auto it = State().templates.find(templatePath);
    if (it == State().templates.end()) return {};
    return {it->second->reported.begin(), it->second->reported.end()};
}

// Frees the paths for a new load. Record readers stay registered, and this does not touch
// Resources: a Template still held there can go on building from its captured definition.
void ContentLoader::Clear() {
    State().templates.clear();
    State().recordFiles.clear();
}

}  // namespace hh
