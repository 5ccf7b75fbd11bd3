/*
 * Loads JSON content and checks the object trees, references, events and records that come out,
 * along with the exact report for broken input. Two small components do the observing: one
 * collects event calls, the other reads a field of each kind and copies in Awake what it could see
 * at that moment. Text or temporary files go through the loader into the resource registry, and
 * the tests fetch templates from there and instantiate them. Some faults appear at load and others
 * when a template is built, so the error tests do both and count the sum. Loader, registry, engine
 * and awakeCount are shared, and the fixture resets them for each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "tests/TestEngine.h"

namespace hh::test {
namespace {

using json = nlohmann::json;

// The target for component references and events. args keeps the event arguments in the order of
// the calls, and total can start from a configured value.
class Receiver : public Component {
public:
    int total = 0;
    std::vector<json> args;
};

// Reads one field of every kind and remembers what Awake saw.
class Probe : public Component {
public:
    // The defaults are values that the test data does not use, so a field that was skipped stands
    // out from one that was read.
    float f = -1;
    int i = -1;
    bool b = false;
    std::string s = "none";
    Vector2 v2{};
    Vector3 v3{};
    Color color = Color::White();
    int kind = -1;
    Handle<GameObject> target;
    std::vector<GameObject*> targets;
    Receiver* receiver = nullptr;
    std::shared_ptr<Template> tpl;
    std::vector<std::shared_ptr<Template>> tpls;
    Event onStart;

    // Shared by all probes, so it counts wakes across a whole tree, including objects the test
    // holds no pointer to. The fixture has to set it back to 0.
    static inline int awakeCount = 0;
    float awakeF = 0;
    std::string awakeTarget;
    // Stays at -1 when Awake ran without a receiver, which sets a missing reference apart from a
    // receiver whose total is still 0.
    int awakeTargetReceiverTotal = -1;
    bool awakeRootActive = false;

    // Copies what is visible now, because by the time a test looks, everything is configured and
    // resolved and a wrong order could no longer be seen.
    void Awake() override {
        ++awakeCount;
        awakeF = f;
        awakeTarget = target ? target->name : "";
        if (receiver) awakeTargetReceiverTotal = receiver->total;
        // Walks up to the root, since a component may wake only when its whole tree is in place
        // and active.
        awakeRootActive = GetTransform().GetRoot()->GetGameObject()->ActiveInHierarchy();
    }
};

// The registered names differ from the class names, and the JSON in the tests uses the registered
// ones.
void RegisterTestTypes() {
    ComponentRegistry::Register<Receiver>("LoaderReceiver", [](Receiver& r, const json& f, ContentContext& ctx) {
        r.total = ctx.Int(f, "total", 0);
    });
    ComponentRegistry::Method<Receiver>("LoaderReceiver", "Add", [](Receiver& r, const json& arg) {
        r.args.push_back(arg);
        // An integer argument adds its value and anything else adds 1, including null or an
        // object. Calls without a number therefore still show in total: 5 and then an object make
        // 6.
        r.total += arg.is_number_integer() ? arg.get<int>() : 1;
    });
    ComponentRegistry::Register<Probe>("LoaderProbe", [](Probe& p, const json& f, ContentContext& ctx) {
        p.f = ctx.Float(f, "f", -1);
        p.i = ctx.Int(f, "i", -1);
        p.b = ctx.Bool(f, "b", false);
        p.s = ctx.String(f, "s", "none");
        p.v2 = ctx.Vec2(f, "v2", {});
        p.v3 = ctx.Vec3(f, "v3", {});
        p.color = ctx.ColorValue(f, "color", Color::White());
        // Stores the position of the name in the list, so "Two" becomes 2; -1 is the fallback.
        p.kind = ctx.EnumValue(f, "kind", {"Zero", "One", "Two"}, -1);
        // Objects and components are handed over through a callback, not returned, and the
        // callback keeps a reference to p. It is good only for as long as the component lives.
        // Templates, further down, are returned directly.
        ctx.ObjectRef(f, "target", [&p](GameObject* o) { p.target = o; });
        ctx.ObjectRefs(f, "targets", [&p](std::vector<GameObject*> v) { p.targets = std::move(v); });
        ctx.ComponentRef<Receiver>(f, "receiver", [&p](Receiver* r) { p.receiver = r; });
        p.tpl = ctx.TemplateRef(f, "tpl");
        p.tpls = ctx.TemplateRefs(f, "tpls");
        ctx.Events(f, "onStart", p.onStart);
    });
}

class ContentLoaderTest : public ::testing::Test {
protected:
    // Types are registered before the content is cleared; clearing leaves the registrations in
    // place, and the tests load by those names.
    void SetUp() override {
        StartTestEngine();
        RegisterTestTypes();
        ContentLoader::Clear();
        Resources::Clear();
        Probe::awakeCount = 0;
    }
    void TearDown() override {
        Engine::Shutdown();
        ContentLoader::Clear();
        Resources::Clear();
    }
    // Uses EXPECT because ASSERT returns without a value and cannot be used in a function that
    // returns a pointer. A missing template therefore gives null, and the caller has to check for
    // it.
    static GameObject* Make(std::string_view path, Vector3 pos = {}) {
        auto t = Resources::Load<Template>(path);
        EXPECT_TRUE(t && *t) << path;
        return t && *t ? Instantiate(*t, pos) : nullptr;
    }
    // The path starts below o, so "PlayerGraphics/CarryHolder" names a grandchild. Null means
    // there is no such path.
    static GameObject* Child(GameObject* o, std::string_view path) {
        Transform* t = o->GetTransform().Find(path);
        return t ? t->GetGameObject() : nullptr;
    }
};

TEST_F(ContentLoaderTest, BuildsTheTreeInactiveAndAwakeSeesConfiguredFieldsAndReferences) {
    auto r = ContentLoader::LoadText(R"({
      // comments are allowed
      "templates": [{
        "path": "Players/Robber", "tag": "Player", "layer": 3,
        "components": [{"type": "LoaderProbe", "f": 2.5, "i": 7, "b": true, "s": "hi", "v2": [1, 2],
                        "v3": {"x": 1, "y": 2, "z": 3}, "color": "#ff000080", "kind": "Two",
                        "target": "PlayerGraphics/CarryHolder", "receiver": "PlayerGraphics"}],
        "children": [
          {"name": "PlayerGraphics", "position": [0, 0.5], "rotation": 90, "scale": 2,
           "components": [{"type": "LoaderReceiver", "total": 41}],
           "children": [{"name": "CharacterBody"}, {"name": "CarryHolder", "active": false, "layer": 8}]}
        ]
      }]
    })",
                                      "robber.json");
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.templates, 1);

    auto t = Resources::Load<Template>("Players/Robber");
    ASSERT_TRUE(t && *t);
    // Calls the template's builder directly, without Instantiate, to see the tree before anything
    // activates it.
    GameObject* built = t->build(nullptr);
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(built->ActiveSelf()) << "the root comes back inactive";
    EXPECT_EQ(Probe::awakeCount, 0) << "nothing wakes while the tree is being put together";
    // Removed at once, so the Make below produces the only probe that can wake and awakeCount can
    // be checked for exactly 1.
    Engine::Get().DestroyImmediate(built);

    GameObject* o = Make("Players/Robber", {5, 6, 0});
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->ActiveInHierarchy());
    EXPECT_EQ(o->name, "Robber") << "the root is named after the template";
    EXPECT_EQ(o->GetTag(), "Player");
    EXPECT_EQ(o->GetLayer(), 3);
    // The pose given to Instantiate is where the root ends up; the template itself names no
    // position.
    EXPECT_EQ(o->GetTransform().GetPosition(), Vector3(5, 6, 0));

    GameObject* g = Child(o, "PlayerGraphics");
    ASSERT_NE(g, nullptr);
    // Two numbers are enough for a position, and z is then 0. A single number for scale applies to
    // x and y and leaves z at 1, as the check on scale shows.
    EXPECT_EQ(g->GetTransform().GetLocalPosition(), Vector3(0, 0.5f, 0));
    EXPECT_FLOAT_EQ(g->GetTransform().GetLocalAngle(), 90);
    EXPECT_EQ(g->GetTransform().GetLocalScale(), Vector3(2, 2, 1));
    // Paths also reach inactive objects, both here and in the probe's "target" field, which names
    // this same child.
    GameObject* carry = Child(o, "PlayerGraphics/CarryHolder");
    ASSERT_NE(carry, nullptr);
    EXPECT_FALSE(carry->ActiveSelf());
    EXPECT_EQ(carry->GetLayer(), 8);
    EXPECT_EQ(o->GetTransform().GetChild(0)->GetChild(0)->GetGameObject()->name, "CharacterBody") << "child order kept";

    Probe* p = o->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->f, 2.5f);
    EXPECT_EQ(p->i, 7);
    EXPECT_TRUE(p->b);
    EXPECT_EQ(p->s, "hi");
    EXPECT_EQ(p->v2, Vector2(1, 2));
    EXPECT_EQ(p->v3, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(p->color.r, 1);
    // The last two digits of the colour are its alpha: hexadecimal 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(p->color.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->kind, 2);
    EXPECT_EQ(p->target.Get(), carry);
    // The JSON names an object by path, and the reference gives the component of the wanted type
    // on it.
    EXPECT_EQ(p->receiver, g->GetComponent<Receiver>());

    EXPECT_EQ(Probe::awakeCount, 1);
    EXPECT_FLOAT_EQ(p->awakeF, 2.5f);
    EXPECT_EQ(p->awakeTarget, "CarryHolder") << "references are resolved before anything wakes";
    // The receiver belongs to a child, yet the root's Awake already saw its 41. Waking each object
    // as soon as it was built would have shown a receiver without its value, or none.
    EXPECT_EQ(p->awakeTargetReceiverTotal, 41) << "other objects' components are configured before anything wakes";
    EXPECT_TRUE(p->awakeRootActive);
}

TEST_F(ContentLoaderTest, PathsResolveFromRootSelfAndScene) {
    // Made before the template is instantiated, because paths with a leading slash are looked up
    // among objects already in the scene.
    GameObject* scene = GameObject::Create("ScriptObj");
    GameObject::Create("Inner", &scene->GetTransform());
    ASSERT_TRUE(ContentLoader::LoadText(R"({"templates": [{
        "path": "Maps/Docks",
        "children": [
          {"name": "Waypoints", "children": [{"name": "W0"}, {"name": "W1"}],
           "components": [{"type": "LoaderProbe", "target": "./W1",
                           "targets": ["", ".", "Waypoints/W0", "/ScriptObj", "/ScriptObj/Inner"]}]}
        ]}]})",
                                        "docks.json")
                    .Ok());
    GameObject* o = Make("Maps/Docks");
    ASSERT_NE(o, nullptr);
    GameObject* wp = Child(o, "Waypoints");
    Probe* p = wp->GetComponent<Probe>();
    // The probe sits on Waypoints, so "./W1" starts there and not at the root of the template.
    EXPECT_EQ(p->target.Get(), Child(o, "Waypoints/W1"));
    ASSERT_EQ(p->targets.size(), 5u);
    // The empty path is the template's root and "." the object holding the component. A plain path
    // such as "Waypoints/W0" starts at the root even when written on a child, and a leading slash
    // leaves the template for the scene.
    EXPECT_EQ(p->targets[0], o);
    EXPECT_EQ(p->targets[1], wp);
    EXPECT_EQ(p->targets[2], Child(o, "Waypoints/W0"));
    EXPECT_EQ(p->targets[3], scene);
    EXPECT_EQ(p->targets[4], Child(scene, "Inner"));
}

TEST_F(ContentLoaderTest, EventListsCallNamedMethodsWithTheirArguments) {
    ASSERT_TRUE(ContentLoader::LoadText(R"({"templates": [{
        "path": "Maps/Bank",
        "components": [{"type": "LoaderReceiver"},
                       {"type": "LoaderProbe", "onStart": [
                          {"target": "Getaway", "component": "LoaderReceiver", "method": "Add", "arg": 5},
                          {"target": "", "component": "LoaderReceiver", "method": "Add"},
                          {"target": "Getaway", "component": "LoaderReceiver", "method": "Add", "arg": {"k": [1, 2]}}]}],
        "children": [{"name": "Getaway", "components": [{"type": "LoaderReceiver"}]}]}]})",
                                        "bank.json")
                    .Ok());
    GameObject* o = Make("Maps/Bank");
    ASSERT_NE(o, nullptr);
    Probe* p = o->GetComponent<Probe>();
    Receiver* self = o->GetComponent<Receiver>();
    Receiver* getaway = Child(o, "Getaway")->GetComponent<Receiver>();
    // Order matters to the checks below: the first and third calls go to Getaway, and the second,
    // with an empty target, goes to the root itself.
    ASSERT_EQ(p->onStart.Count(), 3u);
    p->onStart.Invoke();
    // 5 from the number and 1 for the object argument, which is no integer.
    EXPECT_EQ(getaway->total, 6);
    ASSERT_EQ(getaway->args.size(), 2u);
    // A structured argument arrives whole, with its nested array, and is not reduced to text or a
    // number.
    EXPECT_EQ(getaway->args[1], json({{"k", {1, 2}}}));
    EXPECT_EQ(self->total, 1);
    EXPECT_TRUE(self->args[0].is_null()) << "no arg passes null";

    // A target destroyed later is reported when called, once, and the other calls still run.
    Engine::Get().DestroyImmediate(Child(o, "Getaway"));
    Log::BeginCapture();
    // Invoked twice to show that a lost call is reported on the first run only. Two of the three
    // calls pointed at Getaway, so two lines are expected and not four.
    p->onStart.Invoke();
    p->onStart.Invoke();
    auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 2u) << "one line per lost call";
    EXPECT_NE(lines[0].text.find("lost its target"), std::string::npos) << lines[0].text;
    // 1 from before and 1 from each of the two runs: the calls to the missing target do not stop
    // the one between them.
    EXPECT_EQ(self->total, 3);
}

TEST_F(ContentLoaderTest, VariantsAndNestedInstancesTakeOverridesAndReferencesReachInside) {
    // Two files of one call refer to each other in either direction.
    std::string dir = (std::filesystem::temp_directory_path() / ("hh-content-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/a.json") << R"({"templates": [
        {"path": "Players/Computer", "instance": "Players/Human", "components": [{"type": "LoaderReceiver", "total": 2}]},
        {"path": "Maps/Yard", "children": [
            {"instance": "Players/Human", "name": "P1", "position": [3, 0], "active": false},
            {"instance": "Players/Human", "children": [{"name": "Extra"}]},
            {"name": "Ref", "components": [{"type": "LoaderProbe", "target": "P1/PlayerGraphics"}]}]}]})";
    std::ofstream(dir + "/b.json") << R"({"templates": [
        {"path": "Players/Human", "name": "HumanRoot", "position": [9, 9],
         "children": [{"name": "PlayerGraphics", "components": [{"type": "LoaderReceiver", "total": 1}]}]}]})";
    // Both files go into one call, because a.json builds on a template that only b.json defines,
    // and a name may point to a later file.
    auto r = ContentLoader::LoadFiles({dir + "/a.json", dir + "/b.json"});
    // The files are gone before anything is built, so what follows comes from what was loaded and
    // not from reading them again.
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.templates, 3);

    GameObject* c = Make("Players/Computer");
    ASSERT_NE(c, nullptr);
    // A variant is named after the last part of its own path, not after the "HumanRoot" of its
    // base.
    EXPECT_EQ(c->name, "Computer");
    EXPECT_NE(Child(c, "PlayerGraphics"), nullptr) << "a variant keeps its base's tree";
    // The base has no receiver on its root, so this one comes from the variant. Components it
    // lists are added to the tree it inherits.
    EXPECT_EQ(c->GetComponent<Receiver>()->total, 2);

    GameObject* yard = Make("Maps/Yard");
    ASSERT_NE(yard, nullptr);
    // This instance gives its own name, position and active flag, and all three win over the base.
    GameObject* p1 = Child(yard, "P1");
    ASSERT_NE(p1, nullptr);
    EXPECT_FALSE(p1->ActiveSelf());
    EXPECT_EQ(p1->GetTransform().GetLocalPosition(), Vector3(3, 0, 0)) << "the instance's own pose overrides the base";
    GameObject* second = Child(yard, "HumanRoot");
    ASSERT_NE(second, nullptr) << "an unnamed instance keeps the base root's name";
    EXPECT_TRUE(second->ActiveSelf());
    // Nothing was overridden here, so the pose written in the base, 9 and 9, carries through, and
    // the child listed on the instance joins the inherited one.
    EXPECT_EQ(second->GetTransform().GetLocalPosition(), Vector3(9, 9, 0));
    EXPECT_NE(Child(second, "Extra"), nullptr);
    // The reference leads through an inactive instance to an object that only the other file
    // describes.
    EXPECT_EQ(Child(yard, "Ref")->GetComponent<Probe>()->target.Get(), Child(yard, "P1/PlayerGraphics"));
}

TEST_F(ContentLoaderTest, InactiveTemplateRootStaysInactive) {
    ASSERT_TRUE(ContentLoader::LoadText(R"({"templates": [{"path": "PlayerGhost", "active": false,
                                             "components": [{"type": "LoaderProbe"}]}]})",
                                        "ghost.json")
                    .Ok());
    // Instantiate does not force the root active: "active": false in the template is respected,
    // and waking waits for the first SetActive(true).
    GameObject* o = Make("PlayerGhost");
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(Probe::awakeCount, 0);
    o->SetActive(true);
    EXPECT_EQ(Probe::awakeCount, 1);
}

// A template defined twice, within a file, across the files of one call or across two calls:
// the first definition is the one built (the second differs, so it would show) and the second
// is reported once, naming both files.
TEST_F(ContentLoaderTest, ATemplateDefinedTwiceKeepsTheFirstAndReportsTheSecondOnce) {
    const std::string first = R"({"path": "Props/Crate", "components": [{"type": "LoaderProbe", "f": 1, "s": "first"}]})";
    const std::string second =
        R"({"path": "Props/Crate", "tag": "Second", "components": [{"type": "LoaderProbe", "f": 2, "s": "second"}],
            "children": [{"name": "Lid"}]})";
    // Built on the doubled template, to show that instances resolve to the kept definition as well
    // as direct loads do.
    const std::string variant = R"({"path": "Props/BigCrate", "instance": "Props/Crate"})";
    // Wraps one or two template objects in a complete document; an empty b leaves out the comma,
    // which would otherwise be bad JSON.
    auto file = [](const std::string& a, const std::string& b = {}) {
        return R"({"templates": [)" + a + (b.empty() ? "" : ", " + b) + "]}";
    };
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("hh-content-twice-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    // The variant sits in the first file, so in the file cases it is loaded before or together
    // with the duplicate.
    std::ofstream(dir + "/a.json") << file(first, variant);
    std::ofstream(dir + "/b.json") << file(second);

    // One way of meeting the duplicate. load runs the calls and returns their errors added up, and
    // the two names say which file must be kept and which must be blamed.
    struct Case {
        const char* what;
        std::function<int()> load;  // error count of the load calls
        std::string firstFile, secondFile;
    };
    const Case cases[] = {
        {"one file", [&] { return ContentLoader::LoadText(file(first, second), "crates.json").errors +
                                  ContentLoader::LoadText(file(variant), "variant.json").errors; },
         "crates.json", "crates.json"},
        {"two files of one call", [&] { return ContentLoader::LoadFiles({dir + "/a.json", dir + "/b.json"}).errors; },
         dir + "/a.json", dir + "/b.json"},
        {"two calls", [&] { return ContentLoader::LoadFile(dir + "/a.json").errors +
                                   ContentLoader::LoadFile(dir + "/b.json").errors; },
         dir + "/a.json", dir + "/b.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case defines the same paths. Content left from the case before would turn even the
        // first definition into a duplicate.
        ContentLoader::Clear();
        Resources::Clear();
        Log::BeginCapture();
        const int errors = c.load();
        // Validated twice, because a duplicate reported again on building would appear in this sum
        // or in the captured lines.
        const int buildErrors = ContentLoader::ValidateTemplates() + ContentLoader::ValidateTemplates();
        GameObject* crate = Make("Props/Crate");
        GameObject* big = Make("Props/BigCrate");
        auto lines = Log::EndCapture();

        EXPECT_EQ(errors, 1);
        EXPECT_EQ(buildErrors, 0);
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines.back().text);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        // The line has to begin with the file of the second definition, while the file of the
        // first appears later in it, so a reader finds both places.
        EXPECT_EQ(lines[0].text.rfind(c.secondFile + ": object 'Props/Crate'", 0), 0u) << lines[0].text;
        EXPECT_NE(lines[0].text.find("already defined in " + c.firstFile), std::string::npos) << lines[0].text;
        EXPECT_EQ(ContentLoader::FileOf("Props/Crate"), c.firstFile);
        // The two definitions differ in f, s, tag and child. Checking them all shows that the
        // second was dropped whole and not merged into the first.
        for (GameObject* o : {crate, big}) {
            ASSERT_NE(o, nullptr);
            ASSERT_NE(o->GetComponent<Probe>(), nullptr);
            EXPECT_FLOAT_EQ(o->GetComponent<Probe>()->f, 1);
            EXPECT_EQ(o->GetComponent<Probe>()->s, "first");
            EXPECT_NE(o->GetTag(), "Second");
            EXPECT_EQ(Child(o, "Lid"), nullptr);
        }
    }
    std::filesystem::remove_all(dir);
}

// One faulty piece per file: exactly one error line naming file, object and field; no crash.
struct BadCase {
    const char* label;
    const char* text;
    // Pieces that must each appear somewhere in the one line. They are fragments so that a case
    // fixes the object, field or reason without fixing the whole sentence.
    std::vector<const char*> expect;
};

// Makes a failing case print its label, since GoogleTest would otherwise dump the struct as bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.label; }

class ContentLoaderErrors : public ContentLoaderTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ContentLoaderErrors, OneLineNamingFileObjectAndField) {
    const BadCase& c = GetParam();
    Log::BeginCapture();
    ContentLoadResult r = ContentLoader::LoadText(c.text, "bad.json");
    int buildErrors = ContentLoader::ValidateTemplates();
    // Building again (a template built every round) adds nothing.
    buildErrors += ContentLoader::ValidateTemplates();
    auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 1u) << c.label << ": " << (lines.empty() ? "" : lines[0].text + " / " + lines.back().text);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    // Load and build errors are added because either may find the fault, but not both.
    EXPECT_EQ(r.errors + buildErrors, 1);
    EXPECT_EQ(lines[0].text.rfind("bad.json: ", 0), 0u) << lines[0].text;
    for (const char* e : c.expect) EXPECT_NE(lines[0].text.find(e), std::string::npos) << c.label << ": " << lines[0].text;
}

// The position in the first case is that of the offending brace: in the second line, the comma
// after "T" is column 15 and the closing brace column 16. Faults are placed by full path, with
// list indexes where needed, as in tpls[1], whose first entry is valid: a template may refer to
// itself, while making an instance of itself is a cycle. The A and B cycle is reported once
// although both templates take part. An unnamed instance of a missing template is called by the
// last part of its path, hence 'T/Crate'.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentLoaderErrors,
    ::testing::Values(
        BadCase{"bad JSON", "{\"templates\": [\n  {\"path\": \"T\",}\n]}", {"line 2, column 16", "bad JSON"}},
        BadCase{"empty file", "", {"line 1, column 1", "bad JSON"}},
        BadCase{"not an object", "[1, 2]", {"must be an object"}},
        BadCase{"unknown top-level key", R"({"templates": [], "maps": []})", {"field 'maps'", "unknown key"}},
        BadCase{"template without path", R"({"templates": [{"name": "X"}]})", {"field 'templates[0].path'"}},
        BadCase{"unknown component type",
                R"({"templates": [{"path": "T", "children": [{"name": "C", "components": [{"type": "Nope"}]}]}]})",
                {"object 'T/C'", "field 'components[0]'", "unknown component type 'Nope'"}},
        BadCase{"wrong field type", R"({"templates": [{"path": "T", "components": [{"type": "LoaderProbe", "f": "fast"}]}]})",
                {"object 'T'", "field 'LoaderProbe.f'", "must be a finite number"}},
        BadCase{"int out of range", R"({"templates": [{"path": "T", "components": [{"type": "LoaderProbe", "i": 9999999999}]}]})",
                {"field 'LoaderProbe.i'", "out of range"}},
        BadCase{"bad colour", R"({"templates": [{"path": "T", "components": [{"type": "LoaderProbe", "color": "#12345"}]}]})",
                {"field 'LoaderProbe.color'"}},
        BadCase{"bad enum name", R"({"templates": [{"path": "T", "components": [{"type": "LoaderProbe", "kind": "Three"}]}]})",
                {"field 'LoaderProbe.kind'", "unknown value 'Three'"}},
        BadCase{"missing object reference",
                R"({"templates": [{"path": "T", "children": [{"name": "A", "components": [{"type": "LoaderProbe", "target": "B/C"}]}]}]})",
                {"object 'T/A'", "field 'LoaderProbe.target'", "no object at path 'B/C'"}},
        BadCase{"reference lacks component",
                R"({"templates": [{"path": "T", "components": [{"type": "LoaderProbe", "receiver": ""}]}]})",
                {"field 'LoaderProbe.receiver'", "lacks the component"}},
        BadCase{"missing template reference",
                R"({"templates": [{"path": "T", "components": [{"type": "LoaderProbe", "tpl": "Items/Nowhere"}]}]})",
                {"field 'LoaderProbe.tpl'", "no template named 'Items/Nowhere'"}},
        BadCase{"missing template in a list",
                R"({"templates": [{"path": "T", "components": [{"type": "LoaderProbe", "tpls": ["T", "Items/Nowhere"]}]}]})",
                {"field 'LoaderProbe.tpls[1]'", "no template named 'Items/Nowhere'"}},
        BadCase{"missing nested template", R"({"templates": [{"path": "T", "children": [{"instance": "Props/Crate"}]}]})",
                {"object 'T/Crate'", "field 'instance'", "no template named 'Props/Crate'"}},
        BadCase{"template cycle",
                R"({"templates": [{"path": "A", "children": [{"instance": "B"}]},
                                  {"path": "B", "children": [{"name": "Deep", "children": [{"instance": "A"}]}]}]})",
                {"object 'B/Deep/A'", "field 'instance'", "template cycle: A -> B -> A"}},
        BadCase{"self instance", R"({"templates": [{"path": "A", "instance": "A"}]})",
                {"object 'A'", "template cycle: A -> A"}},
        BadCase{"event with unknown method",
                R"({"templates": [{"path": "T", "components": [{"type": "LoaderProbe",
                    "onStart": [{"target": "", "component": "LoaderReceiver", "method": "Nope"}]}]}]})",
                {"field 'LoaderProbe.onStart[0].method'", "component 'LoaderReceiver' has no method 'Nope'"}},
        BadCase{"event target lacks component",
                R"({"templates": [{"path": "T", "components": [{"type": "LoaderProbe",
                    "onStart": [{"component": "LoaderReceiver", "method": "Add"}]}]}]})",
                {"field 'LoaderProbe.onStart[0].component'", "has no component 'LoaderReceiver'"}},
        BadCase{"event to missing object",
                R"({"templates": [{"path": "T", "components": [{"type": "LoaderReceiver"}, {"type": "LoaderProbe",
                    "onStart": [{"target": "Gone", "component": "LoaderReceiver", "method": "Add"}]}]}]})",
                {"field 'LoaderProbe.onStart[0].target'", "no object at path 'Gone'"}},
        BadCase{"misspelt object key", R"({"templates": [{"path": "T", "children": [{"name": "C", "positon": [1, 2]}]}]})",
                {"object 'T/C'", "field 'positon'", "unknown key"}},
        BadCase{"bad position", R"({"templates": [{"path": "T", "position": [1, "x"]}]})",
                {"object 'T'", "field 'position'"}},
        BadCase{"bad layer", R"({"templates": [{"path": "T", "layer": 40}]})", {"field 'layer'", "0 to 31"}},
        BadCase{"template defined twice", R"({"templates": [{"path": "T"}, {"path": "T"}]})",
                {"object 'T'", "already defined in bad.json"}},
        BadCase{"unknown record type", R"({"records": [{"type": "Weapon", "path": "PowerUps/Gun"}]})",
                {"object 'PowerUps/Gun'", "field 'type'", "unknown record type 'Weapon'"}}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
        std::string n;
        // Turns a label such as "bad JSON" into bad_JSON, as test names allow only letters, digits
        // and underscores. Labels must still differ after that, because test names have to be
        // unique.
        for (char ch : std::string(info.param.label)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

TEST_F(ContentLoaderTest, TheRestOfABadFileStillLoads) {
    Log::BeginCapture();
    auto r = ContentLoader::LoadText(R"({"templates": [
        {"path": "Good", "components": [{"type": "LoaderProbe", "f": 3}]},
        {"path": "Bad", "components": [{"type": "Nope"}, {"type": "LoaderProbe", "f": "x", "i": 4}]}]})",
                                     "mixed.json");
    EXPECT_EQ(r.templates, 2);
    // "Bad" holds two faults, an unknown component and a mistyped f, but the load itself counts
    // one. The capture stays open through Make because building the object may log as well.
    EXPECT_EQ(r.errors, 1);
    GameObject* bad = Make("Bad");
    Log::EndCapture();
    ASSERT_NE(bad, nullptr);
    Probe* p = bad->GetComponent<Probe>();
    ASSERT_NE(p, nullptr) << "the unknown component is skipped, the rest built";
    EXPECT_FLOAT_EQ(p->f, -1) << "a bad value keeps the default";
    // The field after the bad one is still read, so a fault costs only the value it is in.
    EXPECT_EQ(p->i, 4);
    EXPECT_FLOAT_EQ(Make("Good")->GetComponent<Probe>()->f, 3);
}

TEST_F(ContentLoaderTest, UnreadableFilesAndDirectoriesAreOneLineEach) {
    Log::BeginCapture();
    // A path that cannot be read is a result with one error and one logged line, not an exception,
    // so the second call runs and the lines keep the order of the calls.
    auto r1 = ContentLoader::LoadFile("/nonexistent/content.json");
    auto r2 = ContentLoader::LoadDirectory("/nonexistent/content");
    auto lines = Log::EndCapture();
    EXPECT_EQ(r1.errors, 1);
    EXPECT_EQ(r2.errors, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].text.find("/nonexistent/content.json"), std::string::npos);
}

// A record with a template reference, used to see when records are read relative to templates.
struct Note {
    std::string name;
    std::string text;
    std::shared_ptr<Template> tpl;
};

TEST_F(ContentLoaderTest, RecordsReadAfterAllTemplatesInPathOrder) {
    std::vector<std::string> order;
    ContentLoader::RegisterRecordType<Note>("Note", [&order](Note& n, const json& f, ContentContext& ctx) {
        n.text = ctx.String(f, "text", "");
        n.tpl = ctx.TemplateRef(f, "tpl");
        ctx.ObjectRef(f, "obj", [](GameObject*) {});
        // Notes the order in which records are read. The name is already filled in at this point,
        // with the last part of the record's path.
        order.push_back(n.name);
    });
    std::string dir = (std::filesystem::temp_directory_path() / ("hh-contentdir-" + std::to_string(getpid()))).string();
    // Clears away leftovers first: a stray file from an earlier run under the same process id
    // would change the counts.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/a");
    std::filesystem::create_directories(dir + "/b");
    // Written first although it sorts last, so the order of creation cannot pass for the order of
    // paths. It also holds the template that the record in a.json, the first file, refers to.
    std::ofstream(dir + "/b/x.json") << R"({"records": [{"type": "Note", "path": "Notes/Third", "text": "3"}],
                                           "templates": [{"path": "Items/Gun"}]})";
    std::ofstream(dir + "/a.json") << R"({"records": [{"type": "Note", "path": "Notes/First", "tpl": "Items/Gun"}]})";
    // Asks for a scene object, which a record cannot have. That is the one error expected, and the
    // record is still read and counted.
    std::ofstream(dir + "/a/z.json") << R"({"records": [{"type": "Note", "path": "Notes/Second", "obj": "X"}]})";
    std::ofstream(dir + "/readme.txt") << "not content";
    Log::BeginCapture();
    auto r = ContentLoader::LoadDirectory(dir);
    auto lines = Log::EndCapture();
    std::filesystem::remove_all(dir);

    EXPECT_EQ(r.files, 3);
    // Four files are in the tree, but readme.txt is neither counted nor reported.
    EXPECT_EQ(r.records, 3);
    // The order is that of the whole path as text. A dot sorts before a slash, so a.json comes
    // ahead of a/z.json; comparing folder by folder would put the folder a first.
    EXPECT_EQ(order, (std::vector<std::string>{"First", "Second", "Third"})) << "a.json, a/z.json, b/x.json";
    auto first = Resources::Load<Note>("Notes/First");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->tpl, nullptr);
    // The pointer and the template behind it are checked separately, since a reference could exist
    // without a definition to build from.
    EXPECT_TRUE(*first->tpl) << "a record may name a template from a later file of the same load";
    EXPECT_EQ(Resources::Load<Note>("Notes/Third")->text, "3");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("object 'Notes/Second': field 'Note.obj': records cannot refer to scene objects"),
              std::string::npos)
        << lines[0].text;
}

}  // namespace
}  // namespace hh::test
