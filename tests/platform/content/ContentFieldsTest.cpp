/*
 * Checks how field tables fill components and records from JSON: what is read, what stays
 * untouched and how a fault is worded. A probe component has fields for the different kinds of
 * table entry. Build wraps a test's fields in a small template, loads it, instantiates it and
 * keeps the log, so tests compare the finished object and the captured lines. Loaded content is
 * shared static state, which is why it is cleared around each test and between two builds within
 * one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/content/ContentLoader.h"
#include "platform/core/Resources.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

using json = nlohmann::json;

// Starts away from every type's zero, so a field read when it was absent would show.
class FieldBase : public Component {
public:
    float speed = 7;
    int Level() const { return level_; }
    // Counts its calls, so a test can tell a setter that was never called from one called with the
    // value already held.
    void SetLevel(int v) {
        level_ = v;
        ++levelSets;
    }
    int levelSets = 0;

private:
    int level_ = 3;
};

// Holds fields for the table entries under test, and inherits speed and level to show that a
// derived type can take over the table of its base.
class FieldProbe : public FieldBase {
public:
    enum class Mode { Walk, Run, Swim };
    struct Part {
        float w = 1;
        bool on = false;
    };
    Mode mode = Mode::Run;
    std::string name = "start";
    int positive = 5;
    Part inner;
    std::vector<Part> parts;
    Handle<GameObject> target;
    Handle<FieldProbe> peer;
    Event onHit;
    int hits = 0;
    // Speed as the extra reader found it, before any scaling. It stays at -1 if that reader never
    // ran.
    float extraSawSpeed = -1;
};

// A record type, so no component and no scene object. Its defaults are distinct enough to show
// when a faulty field was left alone.
struct FieldNote {
    std::string name;
    std::string text = "none";
    int count = 2;
};

// One table serves both the single nested object and the elements of the list, so both report
// faults in the same words.
FieldTable<FieldProbe::Part> PartFields() {
    return {Field("w", &FieldProbe::Part::w), Field("on", &FieldProbe::Part::on)};
}

void RegisterFieldTypes() {
    // Written against FieldBase alone; Extend then makes its entries usable for the derived type
    // beside that type's own.
    const FieldTable<FieldBase> base = {
        Field("speed", &FieldBase::speed),
        Field("level", &FieldBase::Level, &FieldBase::SetLevel),
    };
    ComponentRegistry::Register<FieldProbe>(
        "FieldProbe",
        Extend<FieldProbe>(base, {
            Field("mode", &FieldProbe::mode, {"Walk", "Run", "Swim"}),
            Field("name", &FieldProbe::name),
            Field("positive", &FieldProbe::positive,
                  [](const json& f, std::string_view k, ContentContext& ctx, int current) -> std::optional<int> {
                      // The current value is the fallback, so a failed read comes back as what the
                      // field already held. Returning nullopt leaves the field alone: 0 logs the
                      // error and positive stays 5.
                      const int v = ctx.Int(f, k, current);
                      if (v >= 1) return v;
                      ctx.Error(k, "must be at least 1");
                      return std::nullopt;
                  }),
            Field("inner", &FieldProbe::inner, PartFields()),
            Field("parts", [](FieldProbe& p, const json& f, std::string_view k, ContentContext& ctx) {
                // at throws on a missing key, so this relies on the entry being called only when
                // the field is present.
                const json& list = f.at(std::string(k));
                for (std::size_t i = 0; i < list.size(); ++i) {
                    // A new Part for every element, so an element that gives only "on" has the
                    // default w of 1 and not the w of the one before.
                    FieldProbe::Part part;
                    // The prefix carries the path into the messages: a stray x in the second
                    // element is reported as parts[1].x. The element is still added after such a
                    // fault.
                    ReadFields(PartFields(), part, list[i], ctx, std::string(k) + "[" + std::to_string(i) + "].");
                    p.parts.push_back(part);
                }
            }),
            Field("target", &FieldProbe::target),
            Field("peer", &FieldProbe::peer),
            Field("onHit", &FieldProbe::onHit),
            Field("scale"),
        }),
        [](FieldProbe& p, const json& f, ContentContext& ctx) {
            // Runs after the table, so speed is already read. With speed 2.5 and scale 2, this
            // notes 2.5 and the next line makes speed 5. The table lists "scale" by name only,
            // which keeps it from being reported as unknown although no entry stores it.
            p.extraSawSpeed = p.speed;
            if (ctx.Has(f, "scale")) p.speed *= ctx.Float(f, "scale", 1);
        });
    // Gives the event test something to call; the count shows which object was reached.
    ComponentRegistry::Method<FieldProbe>("FieldProbe", "Hit", [](FieldProbe& p, const json&) { ++p.hits; });
    ContentLoader::RegisterRecordType<FieldNote>("FieldNote", {
        Field("text", &FieldNote::text),
        Field("count", &FieldNote::count),
    });
}

class ContentFields : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterFieldTypes();
        // Clears loaded content only. The types registered just above survive it, and the tests
        // depend on that.
        ContentLoader::Clear();
        Resources::Clear();
    }
    void TearDown() override {
        ContentLoader::Clear();
        Resources::Clear();
        EngineTest::TearDown();
    }
    // A template "Probe" whose root carries a FieldProbe with the given fields, beside a child
    // "Peer" with a plain one and a child "Bare" without; built once. lines holds what loading
    // and building logged.
    FieldProbe* Build(const json& fields) {
        // A copy, because the caller's fields are const and the type has to be added to them.
        json probe = fields;
        probe["type"] = "FieldProbe";
        json doc = json::parse(R"({"templates": [{"path": "Probe", "components": [],
            "children": [{"name": "Peer", "components": [{"type": "FieldProbe"}]}, {"name": "Bare"}]}]})");
        doc["templates"][0]["components"].push_back(probe);
        Log::BeginCapture();
        // The second argument is only the name used in messages; no such file is read.
        ContentLoader::LoadText(doc.dump(), "fields.json");
        auto t = Resources::Load<Template>("Probe");
        // The pointer may be null, or point to a template with nothing to build; either way the
        // result is null and the calling test stops at its ASSERT.
        GameObject* o = t && *t ? Instantiate(*t) : nullptr;
        lines = Log::EndCapture();
        return o ? o->GetComponent<FieldProbe>() : nullptr;
    }
    std::vector<Log::Line> lines;
};

TEST_F(ContentFields, AbsentAndNullFieldsKeepWhatTheObjectHolds) {
    // An absent field and an explicit null must behave alike: neither is read, and neither is an
    // error.
    for (const json& fields : {json::object(), json{{"speed", nullptr}, {"level", nullptr}, {"mode", nullptr}}}) {
        SCOPED_TRACE(fields.dump());
        FieldProbe* p = Build(fields);
        ASSERT_NE(p, nullptr);
        // The message is evaluated only when the check fails, and then there is at least one line,
        // so front() has something to return.
        EXPECT_TRUE(lines.empty()) << lines.front().text;
        EXPECT_EQ(p->speed, 7);
        EXPECT_EQ(p->Level(), 3);
        EXPECT_EQ(p->levelSets, 0) << "an accessor is not called for a field that is not there";
        EXPECT_EQ(p->mode, FieldProbe::Mode::Run);
        EXPECT_EQ(p->name, "start");
        EXPECT_EQ(p->positive, 5);
        EXPECT_EQ(p->inner.w, 1);
        EXPECT_TRUE(p->parts.empty());
        EXPECT_EQ(p->extraSawSpeed, 7) << "the extra reader runs for every object";
        // The next pass defines "Probe" again. If the first definition were still loaded, it would
        // be kept and the second reported as a duplicate.
        ContentLoader::Clear();
        Resources::Clear();
    }
}

TEST_F(ContentFields, EveryKindOfEntryReadsItsField) {
    FieldProbe* p = Build({{"speed", 2.5},
                           {"level", 9},
                           {"mode", "Swim"},
                           {"name", "Robbie"},
                           {"positive", 8},
                           {"inner", {{"w", 4}}},
                           {"parts", {{{"w", 2}}, {{"on", true}}}},
                           {"target", "Peer"},
                           {"peer", "Peer"},
                           {"onHit", {{{"target", "Peer"}, {"component", "FieldProbe"}, {"method", "Hit"}}}},
                           {"scale", 2}});
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(lines.empty()) << lines.front().text;
    EXPECT_EQ(p->extraSawSpeed, 2.5f) << "the extra reader runs after the table";
    EXPECT_EQ(p->speed, 5.0f);
    EXPECT_EQ(p->Level(), 9);
    EXPECT_EQ(p->levelSets, 1);
    EXPECT_EQ(p->mode, FieldProbe::Mode::Swim);
    EXPECT_EQ(p->name, "Robbie");
    EXPECT_EQ(p->positive, 8);
    EXPECT_EQ(p->inner.w, 4);
    EXPECT_FALSE(p->inner.on) << "a nested object keeps what it does not give";
    // The first element gives only w and the second only "on", so each shows one value read and
    // the other left at its default.
    ASSERT_EQ(p->parts.size(), 2u);
    EXPECT_EQ(p->parts[0].w, 2);
    EXPECT_EQ(p->parts[1].w, 1);
    EXPECT_TRUE(p->parts[1].on);
    // References are written as paths. The same path gives the object itself for one field and
    // that object's FieldProbe for the other.
    GameObject* peer = p->GetTransform().Find("Peer")->GetGameObject();
    EXPECT_EQ(p->target.Get(), peer);
    EXPECT_EQ(p->peer.Get(), peer->GetComponent<FieldProbe>());
    p->onHit.Invoke();
    EXPECT_EQ(peer->GetComponent<FieldProbe>()->hits, 1);

    ContentLoader::Clear();
    Resources::Clear();
    // A number is taken as an index into the listed names, so 0 is Walk. Run is the default, so
    // the change is visible.
    p = Build({{"mode", 0}});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mode, FieldProbe::Mode::Walk) << "an enumeration by number";
}

// One fault in the probe's fields: exactly one line, naming the file, the object and the field
// (nested ones by their path), and the field keeps its value.
struct FaultCase {
    const char* label;
    json fields;
    const char* field;
    const char* message;
    // Tells whether the probe is as it should be after the fault. For a nested or list fault it
    // may also check that the good fields beside the bad one were read.
    std::function<bool(const FieldProbe&)> kept;
};

// GoogleTest finds this by argument type and prints the label in place of the raw bytes of the
// struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.label; }

class ContentFieldFaults : public ContentFields, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ContentFieldFaults, OneLineNamingFileObjectAndField) {
    const FaultCase& c = GetParam();
    FieldProbe* p = Build(c.fields);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "no line" : lines[0].text + " / " + lines.back().text);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    const std::string where = std::string("fields.json: object 'Probe': field 'FieldProbe.") + c.field + "': ";
    // rfind from position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(lines[0].text.rfind(where, 0), 0u) << lines[0].text;
    EXPECT_NE(lines[0].text.find(c.message), std::string::npos) << lines[0].text;
    EXPECT_TRUE(c.kept(*p));
}

// Faults are local. An unknown q inside "inner" still lets w become 2, and a stray x in the second
// list element still leaves two elements. Bad numbers are told apart as well: mode 7 is outside
// 0..2, while 1.5 for level is not a whole number.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentFieldFaults,
    ::testing::Values(
        FaultCase{"unknown field", {{"sped", 2}}, "sped", "unknown field", [](const FieldProbe& p) { return p.speed == 7; }},
        FaultCase{"mistyped field", {{"speed", "fast"}}, "speed", "must be a finite number",
                  [](const FieldProbe& p) { return p.speed == 7; }},
        FaultCase{"mistyped accessor", {{"level", 1.5}}, "level", "must be a whole number",
                  [](const FieldProbe& p) { return p.Level() == 3; }},
        FaultCase{"unknown enumeration name", {{"mode", "Fly"}}, "mode",
                  "unknown value 'Fly' (expected one of Walk, Run, Swim)",
                  [](const FieldProbe& p) { return p.mode == FieldProbe::Mode::Run; }},
        FaultCase{"enumeration number out of range", {{"mode", 7}}, "mode", "outside 0..2",
                  [](const FieldProbe& p) { return p.mode == FieldProbe::Mode::Run; }},
        FaultCase{"a reader's refusal", {{"positive", 0}}, "positive", "must be at least 1",
                  [](const FieldProbe& p) { return p.positive == 5; }},
        FaultCase{"unknown field of a nested object", {{"inner", {{"w", 2}, {"q", 1}}}}, "inner.q", "unknown field",
                  [](const FieldProbe& p) { return p.inner.w == 2; }},
        FaultCase{"mistyped field of a nested object", {{"inner", {{"w", "heavy"}}}}, "inner.w", "must be a finite number",
                  [](const FieldProbe& p) { return p.inner.w == 1; }},
        FaultCase{"nested object that is not one", {{"inner", 3}}, "inner", "must be an object of fields",
                  [](const FieldProbe& p) { return p.inner.w == 1; }},
        FaultCase{"unknown field of a list element", {{"parts", {{{"w", 2}}, {{"x", 1}}}}}, "parts[1].x", "unknown field",
                  [](const FieldProbe& p) { return p.parts.size() == 2 && p.parts[0].w == 2; }},
        FaultCase{"reference to no object", {{"target", "Nowhere"}}, "target", "no object at path 'Nowhere'",
                  [](const FieldProbe& p) { return !p.target; }},
        FaultCase{"reference to an object without the component", {{"peer", "Bare"}}, "peer",
                  "lacks the component", [](const FieldProbe& p) { return !p.peer; }}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
        std::string n;
        // Test names may hold only letters, digits and underscores, so "a reader's refusal"
        // becomes a_reader_s_refusal. The cast is needed because isalnum is undefined for negative
        // char values.
        for (char ch : std::string(info.param.label)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

TEST_F(ContentFields, RecordsReportUnknownAndMistypedFieldsButNotTheirTypeAndPath) {
    Log::BeginCapture();
    auto r = ContentLoader::LoadText(R"({"records": [
        {"type": "FieldNote", "path": "Notes/Good", "text": "hello"},
        {"type": "FieldNote", "path": "Notes/Misspelt", "txt": "hello"},
        {"type": "FieldNote", "path": "Notes/Mistyped", "text": "hello", "count": "many"}]})",
                                     "notes.json");
    auto lines = Log::EndCapture();
    // A record with a faulty field still counts as loaded, so there are 3 records beside 2 errors.
    // The whole text is compared below, which shows that "type" and "path" draw no complaint
    // although the table does not list them.
    EXPECT_EQ(r.records, 3);
    EXPECT_EQ(r.errors, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "notes.json: object 'Notes/Misspelt': field 'FieldNote.txt': unknown field");
    EXPECT_EQ(lines[1].text, "notes.json: object 'Notes/Mistyped': field 'FieldNote.count': must be a whole number");
    EXPECT_EQ(Resources::Load<FieldNote>("Notes/Good")->text, "hello");
    // The misspelt key never reached text and the mistyped count was refused, so both fields show
    // the struct's defaults.
    EXPECT_EQ(Resources::Load<FieldNote>("Notes/Misspelt")->text, "none");
    EXPECT_EQ(Resources::Load<FieldNote>("Notes/Mistyped")->count, 2);
}

}  // namespace
}  // namespace hh::test
