#pragma once
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// MS-NRBF, the binary object-graph format of the .NET serializer, which the time-trial files have
// always used. Only what those files need is supported: class records with member types, strings,
// single-dimension arrays, references and nulls. The reader takes untrusted bytes: it rejects every
// other record kind, never allocates beyond what the input's length can back, and reports failure
// instead of crashing.
namespace hh::nrbf {

enum class PrimitiveType : std::uint8_t {
    Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9,
    SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16,
    Null = 17, String = 18,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, ObjectArray = 5, StringArray = 6,
    PrimitiveArray = 7,
};

// Bytes per element of the fixed-size primitives; 0 for those we do not read (Char, Decimal, ...).
int PrimitiveSize(PrimitiveType t);

// The element types of the primitive arrays the time-trial files hold.
template <typename T>
concept ArrayElement = std::same_as<T, std::int32_t> || std::same_as<T, std::int16_t> || std::same_as<T, std::uint8_t>;

// Emits records; the caller is responsible for a well-formed graph (ids, order, member values).
class Writer {
public:
    struct Member {
        std::string_view name;
        BinaryType type;
        PrimitiveType primitive = PrimitiveType::Int32;  // for Primitive and PrimitiveArray
        std::string_view className = {};                 // for SystemClass and Class
        std::int32_t libraryId = 0;                      // for Class
    };

    void Header(std::int32_t rootId);
    void Library(std::int32_t id, std::string_view name);
    void ClassWithMembersAndTypes(std::int32_t id, std::string_view name, std::span<const Member> members,
                                  std::int32_t libraryId);
    void SystemClassWithMembersAndTypes(std::int32_t id, std::string_view name, std::span<const Member> members);
    void ClassWithId(std::int32_t id, std::int32_t metadataId);
    void ObjectString(std::int32_t id, std::string_view value);
    void Reference(std::int32_t id);
    void Null();
    // Single-dimension, zero-based array of class instances; elements follow as records.
    void ClassArray(std::int32_t id, std::int32_t length, BinaryType elementType, std::string_view className,
                    std::int32_t libraryId);
    // Single-dimension array of primitives, elements little-endian.
    template <ArrayElement T>
    void PrimitiveArray(std::int32_t id, std::span<const T> values);
    void MessageEnd();

    // Raw member values of primitive members.
    void Int32(std::int32_t v);
    void Int16(std::int16_t v);
    void Byte(std::uint8_t v);
    void Single(float v);

    const std::string& Bytes() const { return out; }
    std::string Take() { return std::move(out); }

private:
    void String(std::string_view s);
    void MemberInfo(std::int32_t id, std::string_view name, std::span<const Member> members);
    std::string out;
};

// A member or array element as found in the stream.
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Reference, Inline };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::Null;
    std::int32_t id = 0;      // Reference: the object id; Inline: the node index
    std::uint64_t bits = 0;   // Primitive: little-endian value bits

    std::int32_t AsInt32() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)); }
    float AsSingle() const;
};

struct ClassMeta {
    std::string name;               // as written, generic arguments assembly-qualified
    std::string normalizedName;     // without assembly identities; empty when malformed
    std::vector<std::string> memberNames;
    std::vector<BinaryType> memberTypes;
    std::vector<PrimitiveType> memberPrimitives;
};

struct Node {
    enum class Kind : std::uint8_t { Class, String, PrimitiveArray, ObjectArray };
    Kind kind = Kind::Class;
    std::int32_t id = 0;
    std::uint32_t meta = 0;         // Class
    std::vector<Value> members;     // Class, in metadata order
    std::string text;               // String
    PrimitiveType elementType = PrimitiveType::Null;  // PrimitiveArray
    std::string raw;                // PrimitiveArray: little-endian element bytes
    std::int32_t length = 0;        // arrays
    // ObjectArray: runs of elements; only null runs have count > 1, so the size tracks the input.
    struct Run {
        Value value;
        std::int32_t count = 1;
    };
    std::vector<Run> runs;
};

// A parsed stream. Graphs that reach an object from several places are valid (the platform's
// serializer writes one shared empty array for every empty list), so an object may be taken more
// than once; a cycle is refused when parsing, so a caller walking the graph always ends. Every
// repeated take is charged against the input's size, so sharing cannot make a caller build more
// data than the file could hold written out in full.
class Graph {
public:
    // Parses a whole stream; on failure returns nothing and sets `error`.
    static std::optional<Graph> Parse(std::string_view bytes, std::string& error);

    // The root object, to be taken like any member value.
    Value Root() const;
    // Takes the object `v` designates. A null gives nullptr and, unless allowNull, an error.
    const Node* Take(const Value& v, bool allowNull, std::string& error);
    // Takes a class instance whose normalized name is `typeName`, having every `required` member,
    // any of the `optional` ones and nothing else, in any order.
    const Node* TakeClass(const Value& v, std::string_view typeName, std::span<const std::string_view> required,
                          std::span<const std::string_view> optional, bool allowNull, std::string& error);

    const ClassMeta& Meta(const Node& n) const { return metas[n.meta]; }
    // The member named `name` of a class node, or nullptr.
    const Value* Member(const Node& n, std::string_view name) const;

    // Type name without assembly identities: "List`1[[T, Lib, Version=...]]" -> "List`1[[T]]".
    // Nothing when the name is malformed.
    static std::optional<std::string> NormalizeTypeName(std::string_view name);

private:
    friend class Parser;
    std::vector<ClassMeta> metas;
    std::vector<Node> nodes;
    std::vector<bool> taken;
    std::unordered_map<std::int32_t, std::uint32_t> byId;
    // What repeated takes may still hand out, in the units of Weight(); starts at the input's size.
    std::uint64_t shareBudget = 0;
    static std::uint64_t Weight(const Node& n);
    // The node a member or element designates, or nullptr for nulls, primitives and dangling references.
    const Node* Target(const Value& v) const;
    bool HasCycle() const;
    std::int32_t rootId = 0;
};

}  // namespace hh::nrbf
