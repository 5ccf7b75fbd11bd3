/*
 * Reads and writes object graphs as a flat stream of little-endian records. The writing half
 * appends records to one string in the order it is called and checks nothing, so the caller must
 * supply ids and member values in stream order. The reading half walks the input once by recursive
 * descent, fills the graph's class metadata, nodes and id table, and gives the graph out only if
 * the whole stream was accepted and holds no cycle. A caller then starts at the root value and
 * moves down by taking values, which is when references are resolved. Taking changes the graph's
 * bookkeeping, and the node pointers it returns point into the graph, which must outlive them.
 */
#include "game/timetrial/Nrbf.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace hh::nrbf {
namespace {

// The byte that starts a record. Numbers missing here end in the default branch of Parser::Record,
// and so does a second stream header, since only Run accepts one.
enum RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithIdRecord = 1,
    SystemClassWithMembersAndTypesRecord = 4,
    ClassWithMembersAndTypesRecord = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEndRecord = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
};

// Deeper nesting than this is never written by a real serializer for our files; refusing it keeps
// the recursive descent's stack small whatever the input.
constexpr int kMaxDepth = 32;
// NormalizeType calls itself once per level of nested generic arguments. The outermost name is
// depth 0, so arguments nested 16 deep pass and the 17th level is refused.
constexpr int kMaxTypeNameDepth = 16;

// Decodes each sequence to its code point so that the value can be checked as well as the byte
// pattern. For E2 82 AC, cp goes from 2 to 0x82 to 0x20AC. An empty string is valid.
bool ValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        std::uint32_t cp;
        // C0 and C1 could only start overlong two-byte forms, so the range begins at C2 and the
        // later range check needs no case for extra == 1. Leads above F4 would exceed U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1Fu; }
        else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0Fu; }
        else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07u; }
        else return false;
        // The bytes left include the lead byte, so a count equal to extra is already one short.
        // This keeps the loop below from reading past the end.
        if (s.size() - i <= static_cast<size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Refuses longer encodings than needed, such as E0 80 80 for 0, values past U+10FFFF, and
        // surrogates: ED A0 80 has a correct byte pattern but decodes to 0xD800.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Type      := Simple ('[' Arg (',' Arg)* ']')? ("[]")*
// Arg       := '[' Type (',' assembly text)? ']'
bool NormalizeType(std::string_view s, size_t& i, std::string& out, int depth) {
    // Advances i past one type and appends its short form to out. "List`1[[T, Lib]][]" becomes
    // "List`1[[T]][]": the inner call copies T and stops at the comma, and the text up to the
    // bracket is dropped. On failure out holds a partial name that must be discarded.
    if (depth > kMaxTypeNameDepth) return false;
    size_t start = i;
    while (i < s.size() && s[i] != '[' && s[i] != ']' && s[i] != ',') ++i;
    if (i == start) return false;
    out.append(s.substr(start, i - start));
    // Two opening brackets start an argument list, while "[]" is an array suffix handled further
    // down. For "T[,]" neither applies, so i stays at the bracket and NormalizeTypeName refuses
    // the name for its unread rest.
    if (i + 1 < s.size() && s[i] == '[' && s[i + 1] == '[') {
        ++i;
        out += '[';
        for (bool first = true;; first = false) {
            if (!first) out += ',';
            if (i >= s.size() || s[i] != '[') return false;
            ++i;
            out += '[';
            if (!NormalizeType(s, i, out, depth + 1)) return false;
            // The assembly text may hold commas of its own, so it is skipped up to the closing
            // bracket and not to the next comma. An opening bracket inside it makes the name
            // malformed.
            if (i < s.size() && s[i] == ',') {
                while (i < s.size() && s[i] != ']') {
                    if (s[i] == '[') return false;
                    ++i;
                }
            }
            if (i >= s.size() || s[i] != ']') return false;
            ++i;
            out += ']';
            // After a comma the loop demands an opening bracket at once, so "[[A],[B]]" passes but
            // a space after the comma fails.
            if (i < s.size() && s[i] == ',') {
                ++i;
                continue;
            }
            if (i < s.size() && s[i] == ']') {
                ++i;
                out += ']';
                break;
            }
            return false;
        }
    }
    while (i + 1 < s.size() && s[i] == '[' && s[i + 1] == ']') {
        i += 2;
        out += "[]";
    }
    return true;
}

// Shifting the value instead of copying its memory gives the same bytes on any host: 0x01020304 is
// written as 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFFu);
}

}  // namespace

// The 0 result is also the reader's test for support: Parser::Primitive casts a raw byte to the
// enum, and a number with no enumerator lands in the default branch too.
int PrimitiveSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte: return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        default: return 0;
    }
}

// Reinterprets the low 32 bits as a float, so 0x3F800000 gives 1.0f. Neither the kind nor the
// primitive type is checked; the caller must know that the value is a Single.
float Value::AsSingle() const {
    auto u = static_cast<std::uint32_t>(bits);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// ---- Writer ----

void Writer::Int32(std::int32_t v) { PutU32(out, static_cast<std::uint32_t>(v)); }

// Going through the unsigned type makes the shift well defined for negative numbers: -2 becomes
// 0xFFFE and is written as FE FF.
void Writer::Int16(std::int16_t v) {
    auto u = static_cast<std::uint16_t>(v);
    out += static_cast<char>(u & 0xFFu);
    out += static_cast<char>(u >> 8);
}

void Writer::Byte(std::uint8_t v) { out += static_cast<char>(v); }

void Writer::Single(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    PutU32(out, u);
}

// The length prefix counts bytes, not characters, in groups of seven bits, lowest first, with the
// high bit set while more follow. 300 gives AC 02. The do loop runs once even for an empty string,
// which needs its single 0 byte.
void Writer::String(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    do {
        std::uint8_t b = n & 0x7Fu;
        n >>= 7;
        if (n) b |= 0x80u;
        Byte(b);
    } while (n);
    out.append(s);
}

// Must be the first call. The values after the root id are the header id, the major version and
// the minor version; Parser::Run ignores the first and insists on 1 and 0 for the others.
void Writer::Header(std::int32_t rootId) {
    Byte(SerializedStreamHeader);
    Int32(rootId);
    Int32(-1);
    Int32(1);
    Int32(0);
}

// Has to come before the first class record that names this id, because the reader checks library
// ids as it meets them.
void Writer::Library(std::int32_t id, std::string_view name) {
    Byte(BinaryLibrary);
    Int32(id);
    String(name);
}

// The format stores this by column, hence three passes: every name, then every type byte, then the
// extra details. An Int32 member adds the byte 8 in the last pass, while String, Object,
// ObjectArray and StringArray members add nothing.
void Writer::MemberInfo(std::int32_t id, std::string_view name, std::span<const Member> members) {
    Int32(id);
    String(name);
    Int32(static_cast<std::int32_t>(members.size()));
    for (const Member& m : members) String(m.name);
    for (const Member& m : members) Byte(static_cast<std::uint8_t>(m.type));
    for (const Member& m : members) {
        switch (m.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: Byte(static_cast<std::uint8_t>(m.primitive)); break;
            case BinaryType::SystemClass: String(m.className); break;
            case BinaryType::Class:
                String(m.className);
                Int32(m.libraryId);
                break;
            default: break;
        }
    }
}

// Writes the metadata only. The caller must follow with one value per member, in the order of the
// span: raw bytes for a Primitive member, a record for the others.
void Writer::ClassWithMembersAndTypes(std::int32_t id, std::string_view name, std::span<const Member> members,
                                      std::int32_t libraryId) {
    Byte(ClassWithMembersAndTypesRecord);
    MemberInfo(id, name, members);
    Int32(libraryId);
}

// Differs from the library class record in its type byte and in having no library id at the end;
// the member values follow in the same way.
void Writer::SystemClassWithMembersAndTypes(std::int32_t id, std::string_view name, std::span<const Member> members) {
    Byte(SystemClassWithMembersAndTypesRecord);
    MemberInfo(id, name, members);
}

// Reuses the layout of an earlier object, so the member values follow directly. metadataId is that
// object's id, and it must be one written with full metadata: the reader does not accept the id of
// an object that was itself written by this method.
void Writer::ClassWithId(std::int32_t id, std::int32_t metadataId) {
    Byte(ClassWithIdRecord);
    Int32(id);
    Int32(metadataId);
}

void Writer::ObjectString(std::int32_t id, std::string_view value) {
    Byte(BinaryObjectString);
    Int32(id);
    String(value);
}

// The target may be written later in the stream, since the reader looks it up only when the value
// is taken or the finished graph is checked for cycles.
void Writer::Reference(std::int32_t id) {
    Byte(MemberReference);
    Int32(id);
}

void Writer::Null() { Byte(ObjectNull); }

// The length counts elements, not records. After this call the caller writes records that fill
// exactly that many slots. For a SystemClass element type libraryId is ignored.
void Writer::ClassArray(std::int32_t id, std::int32_t length, BinaryType elementType, std::string_view className,
                        std::int32_t libraryId) {
    Byte(BinaryArray);
    Int32(id);
    Byte(0);  // single dimension
    Int32(1);
    Int32(length);
    Byte(static_cast<std::uint8_t>(elementType));
    String(className);
    if (elementType == BinaryType::Class) Int32(libraryId);
}

// One type code serves the whole array and the elements follow as bare values, so no records come
// after this call. An empty span gives a valid array of length 0.
template <ArrayElement T>
void Writer::PrimitiveArray(std::int32_t id, std::span<const T> values) {
    // The last branch can stand for Byte only because ArrayElement admits exactly three types.
    // Another type added to the concept would be labelled Byte here unless it gets its own branch.
    constexpr PrimitiveType type = std::same_as<T, std::int32_t>   ? PrimitiveType::Int32
                                   : std::same_as<T, std::int16_t> ? PrimitiveType::Int16
                                                                   : PrimitiveType::Byte;
    Byte(ArraySinglePrimitive);
    Int32(id);
    Int32(static_cast<std::int32_t>(values.size()));
    Byte(static_cast<std::uint8_t>(type));
    for (T v : values) {
        if constexpr (type == PrimitiveType::Int32) Int32(v);
        else if constexpr (type == PrimitiveType::Int16) Int16(v);
        else Byte(v);
    }
}

// The template's body is visible only in this source file, so callers elsewhere link against these
// instantiations. Each type that ArrayElement allows needs one.
template void Writer::PrimitiveArray(std::int32_t, std::span<const std::int32_t>);
template void Writer::PrimitiveArray(std::int32_t, std::span<const std::int16_t>);
template void Writer::PrimitiveArray(std::int32_t, std::span<const std::uint8_t>);

// Must be the last call: the reader needs this record to finish and refuses bytes after it.
void Writer::MessageEnd() { Byte(MessageEndRecord); }

// ---- Reader ----

class Parser {
public:
    // Keeps a pointer to the input, which must stay alive while Run works. Strings and array bytes
    // are copied into the graph, so the finished graph no longer depends on it.
    Parser(std::string_view bytes, Graph& graph)
        : data(reinterpret_cast<const std::uint8_t*>(bytes.data())), size(bytes.size()), g(graph) {}

    bool Run() {
        std::uint8_t type = 0;
        std::int32_t headerId = 0, major = 0, minor = 0;
        if (!U8(type)) return false;
        if (type != SerializedStreamHeader) return Fail("stream does not start with a header");
        if (!I32(g.rootId) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
        if (major != 1 || minor != 0) return Fail("unsupported format version");
        for (;;) {
            Value v;
            std::int32_t nulls = 0;
            bool end = false;
            // The value is dropped because AddNode has already stored the object in the graph.
            // Only a MessageEnd record ends the loop; running out of input first fails as
            // truncated.
            if (!Record(Context::Top, 0, v, nulls, end)) return false;
            if (end) break;
        }
        if (pos != size) return Fail("trailing bytes after the end of the graph");
        // This and the cycle check wait for the whole stream, since the root may be any object in
        // it and references may point forward.
        if (!g.byId.count(g.rootId)) return Fail("root object missing");
        if (g.HasCycle()) return Fail("cyclic graph: an object contains itself");
        // Take indexes this without a bounds check, so it must have one entry per node and be
        // sized after the last node was added.
        g.taken.assign(g.nodes.size(), false);
        g.shareBudget = size;
        return true;
    }

    std::string error;

private:
    // Where a record stands decides what it may be: MessageEnd only at Top, references and single
    // nulls only inside an object or array, null runs only among array elements.
    enum class Context { Top, Member, Element };

    size_t Left() const { return size - pos; }

    // Keeps the first message, so an outer caller that also fails cannot hide the cause. The
    // offset is the read position at that moment, usually just past the bytes that were refused.
    // Returning false lets callers write it as their return value.
    bool Fail(std::string_view what) {
        if (error.empty()) error = std::string(what) + " (offset " + std::to_string(pos) + ")";
        return false;
    }

    bool U8(std::uint8_t& v) {
        if (Left() < 1) return Fail("truncated");
        v = data[pos++];
        return true;
    }

    // Assembles n bytes, at most 8, lowest first: 2C 01 gives 300. When too few are left, pos does
    // not move.
    bool Bits(int n, std::uint64_t& v) {
        if (Left() < static_cast<size_t>(n)) return Fail("truncated");
        v = 0;
        for (int k = 0; k < n; ++k) v |= static_cast<std::uint64_t>(data[pos + static_cast<size_t>(k)]) << (8 * k);
        pos += static_cast<size_t>(n);
        return true;
    }

    bool I32(std::int32_t& v) {
        std::uint64_t b = 0;
        if (!Bits(4, b)) return false;
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(b));
        return true;
    }

    bool Count(std::int32_t& v, const char* what) {
        if (!I32(v)) return false;
        if (v < 0) return Fail(std::string("negative ") + what);
        return true;
    }

    // Reverses Writer::String: AC 02 gives 44 + (2 << 7) = 300. Four bytes supply 28 bits and the
    // fifth may add only three more, so the length stays below 2^31 and the shift cannot lose
    // bits.
    bool Str(std::string& s) {
        std::uint32_t len = 0;
        for (int k = 0;; ++k) {
            std::uint8_t b = 0;
            if (!U8(b)) return false;
            if (k == 4 && b > 0x07) return Fail("bad string length");
            len |= static_cast<std::uint32_t>(b & 0x7Fu) << (7 * k);
            if (!(b & 0x80u)) break;
            if (k == 4) return Fail("bad string length");
        }
        // Checked before the copy, so a huge claimed length cannot cause an allocation larger than
        // the remaining input.
        if (len > Left()) return Fail("string longer than the file");
        s.assign(reinterpret_cast<const char*>(data + pos), len);
        pos += len;
        if (!ValidUtf8(s)) return Fail("string is not UTF-8");
        return true;
    }

    bool Primitive(std::uint8_t code, bool forArray, PrimitiveType& t) {
        t = static_cast<PrimitiveType>(code);
        if (PrimitiveSize(t) == 0) return Fail(forArray ? "unsupported array element type" : "unsupported primitive type");
        return true;
    }

    bool KnownLibrary(std::int32_t id) {
        if (!libraries.count(id)) return Fail("class refers to an undeclared library");
        return true;
    }

    // The index is the node's lasting position, whereas a pointer or reference into g.nodes may
    // dangle after the next push_back. Callers therefore keep the index across nested records.
    // Negative ids are accepted; 0 and repeats are not.
    bool AddNode(Node&& n, std::uint32_t& index) {
        if (n.id == 0) return Fail("object id 0");
        if (g.byId.count(n.id)) return Fail("duplicate object id");
        index = static_cast<std::uint32_t>(g.nodes.size());
        g.byId.emplace(n.id, index);
        g.nodes.push_back(std::move(n));
        return true;
    }

    // Library ids have their own set, so a library and an object may share a number.
    bool Library() {
        std::int32_t id = 0;
        std::string name;
        if (!I32(id) || !Str(name)) return false;
        if (id == 0 || !libraries.insert(id).second) return Fail("bad or duplicate library id");
        return true;
    }

    bool ClassMetaRecord(std::uint8_t type, ClassMeta& meta) {
        std::int32_t count = 0;
        if (!Str(meta.name) || !Count(count, "member count")) return false;
        // Every member costs at least one byte of names and one of types.
        if (static_cast<size_t>(count) > Left() / 2) return Fail("member count larger than the file");
        meta.memberNames.resize(static_cast<size_t>(count));
        for (auto& name : meta.memberNames)
            if (!Str(name)) return false;
        // Sorting puts equal names side by side, which avoids comparing every pair in a long list.
        // The views point into memberNames, which must not change until the check is done. Without
        // it Member would find only the first of two equal names.
        std::vector<std::string_view> sorted(meta.memberNames.begin(), meta.memberNames.end());
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return Fail("duplicate member name");
        meta.memberTypes.resize(static_cast<size_t>(count));
        meta.memberPrimitives.assign(static_cast<size_t>(count), PrimitiveType::Null);
        for (auto& t : meta.memberTypes) {
            std::uint8_t b = 0;
            if (!U8(b)) return false;
            if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) return Fail("bad member type");
            t = static_cast<BinaryType>(b);
        }
        // A second loop is needed because the details start only after the last type byte. Class
        // names and library ids of members are read to move past them and to check them, but are
        // not kept.
        for (size_t k = 0; k < meta.memberTypes.size(); ++k) {
            std::uint8_t b = 0;
            std::string className;
            std::int32_t lib = 0;
            switch (meta.memberTypes[k]) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    if (!U8(b) || !Primitive(b, meta.memberTypes[k] == BinaryType::PrimitiveArray, meta.memberPrimitives[k]))
                        return false;
                    break;
                case BinaryType::SystemClass:
                    if (!Str(className)) return false;
                    break;
                case BinaryType::Class:
                    if (!Str(className) || !I32(lib) || !KnownLibrary(lib)) return false;
                    break;
                default: break;
            }
        }
        if (type == ClassWithMembersAndTypesRecord) {
            std::int32_t lib = 0;
            if (!I32(lib) || !KnownLibrary(lib)) return false;
        }
        // A malformed name does not fail the parse. It leaves an empty normalized name, which
        // TakeClass cannot match to any non-empty type name.
        meta.normalizedName = Graph::NormalizeTypeName(meta.name).value_or(std::string());
        return true;
    }

    bool ClassRecord(std::uint8_t type, int depth, std::uint32_t& index) {
        Node n;
        n.kind = Node::Kind::Class;
        if (!I32(n.id)) return false;
        if (type == ClassWithIdRecord) {
            std::int32_t metaId = 0;
            if (!I32(metaId)) return false;
            auto it = metaByObject.find(metaId);
            if (it == metaByObject.end()) return Fail("class record refers to unknown metadata");
            n.meta = it->second;
        } else {
            ClassMeta meta;
            if (!ClassMetaRecord(type, meta)) return false;
            n.meta = static_cast<std::uint32_t>(g.metas.size());
            g.metas.push_back(std::move(meta));
        }
        const std::uint32_t metaIndex = n.meta;
        const std::int32_t id = n.id;
        // The object and its metadata are registered before its members are read, so a nested
        // member can already name them. Object 1 may contain a ClassWithId record for object 2
        // whose metadata id is 1.
        if (!AddNode(std::move(n), index)) return false;
        if (type != ClassWithIdRecord) metaByObject.emplace(id, metaIndex);

        // Each member value takes at least one byte, so this reservation is backed by the input.
        const size_t count = g.metas[metaIndex].memberTypes.size();
        if (count > Left()) return Fail("truncated");
        std::vector<Value> members;
        members.reserve(count);
        for (size_t k = 0; k < count; ++k) {
            // The metadata is looked up by index on every pass because a nested Record call can
            // add to g.metas and move its contents; a reference held across the loop could dangle.
            const BinaryType bt = g.metas[metaIndex].memberTypes[k];
            Value v;
            // Primitive members have no record type byte in the stream. Sending them through
            // Record would misread their first data byte as one.
            if (bt == BinaryType::Primitive) {
                v.kind = Value::Kind::Primitive;
                v.primitive = g.metas[metaIndex].memberPrimitives[k];
                if (!Bits(PrimitiveSize(v.primitive), v.bits)) return false;
            } else {
                std::int32_t nulls = 0;
                bool end = false;
                if (!Record(Context::Member, depth + 1, v, nulls, end)) return false;
            }
            members.push_back(v);
        }
        g.nodes[index].members = std::move(members);
        return true;
    }

    // Expects a length already known not to be negative. The product is taken in 64 bits, as 2^31
    // - 1 elements of 8 bytes would overflow 32. Ten Int32 elements need 40 bytes, which are
    // copied undecoded.
    bool PrimitiveArrayBody(Node& n, PrimitiveType t) {
        n.kind = Node::Kind::PrimitiveArray;
        n.elementType = t;
        const auto bytes = static_cast<std::uint64_t>(n.length) * static_cast<std::uint64_t>(PrimitiveSize(t));
        if (bytes > Left()) return Fail("array longer than the file");
        n.raw.assign(reinterpret_cast<const char*>(data + pos), static_cast<size_t>(bytes));
        pos += static_cast<size_t>(bytes);
        return true;
    }

    bool ArrayRecord(std::uint8_t type, int depth, std::uint32_t& index) {
        Node n;
        if (!I32(n.id)) return false;
        if (type == ArraySinglePrimitive) {
            std::uint8_t code = 0;
            PrimitiveType t = PrimitiveType::Null;
            if (!Count(n.length, "array length") || !U8(code) || !Primitive(code, true, t)) return false;
            if (!PrimitiveArrayBody(n, t)) return false;
            return AddNode(std::move(n), index);
        }
        std::uint8_t shape = 0, elem = 0;
        std::int32_t rank = 0;
        if (!U8(shape) || !I32(rank)) return false;
        if (shape != 0 || rank != 1) return Fail("only single-dimension arrays are supported");
        if (!Count(n.length, "array length") || !U8(elem)) return false;
        std::string className;
        std::int32_t lib = 0;
        switch (static_cast<BinaryType>(elem)) {
            // Primitive elements end up in the same kind of node as an ArraySinglePrimitive record
            // gives, so callers need not know which record was used.
            case BinaryType::Primitive: {
                std::uint8_t code = 0;
                PrimitiveType t = PrimitiveType::Null;
                if (!U8(code) || !Primitive(code, true, t)) return false;
                if (!PrimitiveArrayBody(n, t)) return false;
                return AddNode(std::move(n), index);
            }
            case BinaryType::SystemClass:
                if (!Str(className)) return false;
                break;
            case BinaryType::Class:
                if (!Str(className) || !I32(lib) || !KnownLibrary(lib)) return false;
                break;
            default: return Fail("unsupported array element type");
        }
        n.kind = Node::Kind::ObjectArray;
        if (!AddNode(std::move(n), index)) return false;
        std::vector<Node::Run> runs;
        std::int32_t left = g.nodes[index].length;
        // Nothing is reserved from the claimed length, since one null run can cover many elements.
        // Memory grows with the records actually read. A length of 5 filled by one object and a
        // null run of 4 stores two runs and brings left from 5 to 4 to 0.
        while (left > 0) {
            Node::Run run;
            std::int32_t nulls = 0;
            bool end = false;
            if (!Record(Context::Element, depth + 1, run.value, nulls, end)) return false;
            // nulls stays 0 for a value that is not null, which leaves run.count at its default of
            // 1.
            if (nulls > 0) {
                if (nulls > left) return Fail("null run past the end of the array");
                run.count = nulls;
            }
            left -= run.count;
            runs.push_back(run);
        }
        g.nodes[index].runs = std::move(runs);
        return true;
    }

    // Reads one record (after any library records). At the top level, `end` reports MessageEnd.
    bool Record(Context ctx, int depth, Value& out, std::int32_t& nulls, bool& end) {
        // Depth grows by one for each class or array entered, and top-level records have depth 0.
        // Checking here covers both kinds of nesting, as both recurse through this method.
        if (depth > kMaxDepth) return Fail("nesting too deep");
        for (;;) {
            std::uint8_t type = 0;
            if (!U8(type)) return false;
            std::uint32_t index = 0;
            switch (type) {
                case BinaryLibrary:
                    if (!Library()) return false;
                    // A library record fills no slot, so the loop goes on to the record that does.
                    continue;
                case MessageEndRecord:
                    if (ctx != Context::Top) return Fail("graph ends inside an object");
                    end = true;
                    return true;
                case MemberReference:
                    if (ctx == Context::Top) return Fail("reference outside an object");
                    out.kind = Value::Kind::Reference;
                    if (!I32(out.id)) return false;
                    if (out.id == 0) return Fail("reference to id 0");
                    return true;
                case ObjectNull:
                    if (ctx == Context::Top) return Fail("null outside an object");
                    out.kind = Value::Kind::Null;
                    nulls = 1;
                    return true;
                case ObjectNullMultiple256:
                case ObjectNullMultiple: {
                    // A run can stand for several slots, but a member is exactly one.
                    if (ctx != Context::Element) return Fail("null run outside an array");
                    out.kind = Value::Kind::Null;
                    if (type == ObjectNullMultiple256) {
                        std::uint8_t c = 0;
                        if (!U8(c)) return false;
                        nulls = c;
                    } else if (!I32(nulls)) {
                        return false;
                    }
                    // A count of 0 must not get through: ArrayRecord would take it for a value
                    // that is not a null run and count it as one element.
                    if (nulls <= 0) return Fail("empty null run");
                    return true;
                }
                case ClassWithIdRecord:
                case SystemClassWithMembersAndTypesRecord:
                case ClassWithMembersAndTypesRecord:
                    if (!ClassRecord(type, depth, index)) return false;
                    break;
                case BinaryObjectString: {
                    Node n;
                    n.kind = Node::Kind::String;
                    if (!I32(n.id) || !Str(n.text) || !AddNode(std::move(n), index)) return false;
                    break;
                }
                case BinaryArray:
                case ArraySinglePrimitive:
                    if (!ArrayRecord(type, depth, index)) return false;
                    break;
                default: return Fail("unexpected record type " + std::to_string(type));
            }
            // An inline object is named by its node index and not by its object id. Both are kept
            // in the same field, so readers must look at kind first.
            out.kind = Value::Kind::Inline;
            out.id = static_cast<std::int32_t>(index);
            return true;
        }
    }

    const std::uint8_t* data;
    size_t size;
    size_t pos = 0;
    Graph& g;
    std::unordered_set<std::int32_t> libraries;
    // Maps the id of an object written with full metadata to its index in g.metas. Objects from
    // ClassWithId records are not entered.
    std::unordered_map<std::int32_t, std::uint32_t> metaByObject;
};

// Sets error only on failure, and then the partly filled graph is dropped.
std::optional<Graph> Graph::Parse(std::string_view bytes, std::string& error) {
    Graph g;
    Parser p(bytes, g);
    if (!p.Run()) {
        error = p.error;
        return std::nullopt;
    }
    return g;
}

std::optional<std::string> Graph::NormalizeTypeName(std::string_view name) {
    std::string out;
    size_t i = 0;
    // The helper stops after one complete type, so leftover text, as in "T]", has to be refused
    // here.
    if (!NormalizeType(name, i, out, 0) || i != name.size()) return std::nullopt;
    return out;
}

// An allowed null also returns nullptr but leaves error as it was. A caller that allows null
// should pass in an empty error and look at it afterwards to tell null from failure.
const Node* Graph::Take(const Value& v, bool allowNull, std::string& error) {
    switch (v.kind) {
        case Value::Kind::Null:
            if (!allowNull) error = "unexpected null";
            return nullptr;
        case Value::Kind::Primitive: error = "expected an object, found a primitive"; return nullptr;
        default: break;
    }
    std::uint32_t index = 0;
    if (v.kind == Value::Kind::Reference) {
        auto it = byId.find(v.id);
        // Parsing does not refuse a reference whose target is absent; it comes to light here, when
        // the value is taken.
        if (it == byId.end()) {
            error = "reference to a missing object";
            return nullptr;
        }
        index = it->second;
    } else {
        index = static_cast<std::uint32_t>(v.id);
    }
    // The first take is free and later ones are charged. With a 1000-byte file and a node of
    // weight 401, the second and third takes leave 599 and then 198, so the fourth fails.
    if (taken[index]) {
        // Shared: fine, as long as the copies a caller makes stay within what the file could hold.
        const std::uint64_t w = Weight(nodes[index]);
        if (w > shareBudget) {
            error = "shared objects expand far beyond the file's size";
            return nullptr;
        }
        shareBudget -= w;
    }
    taken[index] = true;
    return &nodes[index];
}

// The 1 gives an empty object a cost too, so its repeats are also limited. Children are not
// included; they are charged when they are taken themselves.
std::uint64_t Graph::Weight(const Node& n) {
    // What a caller walks or copies when it takes the node: members, element runs, bytes.
    return 1 + n.members.size() + n.runs.size() + n.raw.size() + n.text.size();
}

// Resolves a value as Take does but charges nothing and marks nothing, which lets HasCycle use it
// before the taken flags exist.
const Node* Graph::Target(const Value& v) const {
    if (v.kind == Value::Kind::Inline) return &nodes[static_cast<std::uint32_t>(v.id)];
    if (v.kind != Value::Kind::Reference) return nullptr;
    auto it = byId.find(v.id);
    return it == byId.end() ? nullptr : &nodes[it->second];
}

bool Graph::HasCycle() const {
    // Iterative depth-first walk with three colours; the input decides the depth, not our stack.
    enum : std::uint8_t { White, Grey, Black };
    // White is not yet visited, Grey is on the current path, Black is finished. Meeting a Grey
    // node means that the path has returned to one of its own ancestors. Meeting a Black one is
    // plain sharing and is allowed.
    std::vector<std::uint8_t> colour(nodes.size(), White);
    struct Frame {
        std::uint32_t node;
        std::size_t next;  // members first, then runs
    };
    std::vector<Frame> stack;
    auto child = [&](const Node& n, std::size_t k) -> const Value* {
        if (k < n.members.size()) return &n.members[k];
        k -= n.members.size();
        return k < n.runs.size() ? &n.runs[k].value : nullptr;
    };
    // Starts from every node and not just from the root, so a cycle that the root does not reach
    // is refused as well.
    for (std::uint32_t start = 0; start < nodes.size(); ++start) {
        if (colour[start] != White) continue;
        colour[start] = Grey;
        stack.push_back({start, 0});
        while (!stack.empty()) {
            Frame& f = stack.back();
            const Value* v = child(nodes[f.node], f.next);
            if (!v) {
                colour[f.node] = Black;
                stack.pop_back();
                continue;
            }
            // Must come before the push below, which can move the stack's storage and leave f
            // dangling.
            ++f.next;
            const Node* t = Target(*v);
            if (!t) continue;
            const auto ti = static_cast<std::uint32_t>(t - nodes.data());
            if (colour[ti] == Grey) return true;
            if (colour[ti] == White) {
                colour[ti] = Grey;
                stack.push_back({ti, 0});
            }
        }
    }
    return false;
}

const Node* Graph::TakeClass(const Value& v, std::string_view typeName, std::span<const std::string_view> required,
                             std::span<const std::string_view> optional, bool allowNull, std::string& error) {
    // The take is charged and recorded before the class is checked, so an object of the wrong type
    // still counts as taken.
    const Node* n = Take(v, allowNull, error);
    if (!n) return nullptr;
    if (n->kind != Node::Kind::Class) {
        error = "expected " + std::string(typeName) + ", found a non-class object";
        return nullptr;
    }
    const ClassMeta& meta = metas[n->meta];
    if (meta.normalizedName != typeName) {
        error = "expected " + std::string(typeName) + ", found class " + meta.name.substr(0, 200);
        return nullptr;
    }
    for (std::string_view m : required) {
        if (!Member(*n, m)) {
            error = "member " + std::string(m) + " missing in " + std::string(typeName);
            return nullptr;
        }
    }
    // Refusing unknown members means that a class with a new field fails to load until the caller
    // lists it, instead of losing the field silently. Names in these messages are cut to 200 bytes
    // because they come from the input.
    for (const std::string& m : meta.memberNames) {
        if (std::find(required.begin(), required.end(), m) == required.end() &&
            std::find(optional.begin(), optional.end(), m) == optional.end()) {
            error = "unexpected member " + m.substr(0, 200) + " in " + std::string(typeName);
            return nullptr;
        }
    }
    return n;
}

// Built as a reference, so it is looked up by id like any other. After a successful parse the
// lookup finds a node, because Run has checked for it.
Value Graph::Root() const {
    Value v;
    v.kind = Value::Kind::Reference;
    v.id = rootId;
    return v;
}

// Only for class nodes: other kinds leave meta at 0, so their lookup would use metadata that is
// not theirs. It compares names one by one, so the cost grows with the number of members.
const Value* Graph::Member(const Node& n, std::string_view name) const {
    const ClassMeta& meta = metas[n.meta];
    for (size_t k = 0; k < meta.memberNames.size() && k < n.members.size(); ++k)
        if (meta.memberNames[k] == name) return &n.members[k];
    return nullptr;
}

}  // namespace hh::nrbf
