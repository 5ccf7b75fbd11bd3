#pragma once
#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/content/ContentContext.h"
#include "platform/content/ContentRefs.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"

namespace hh {

// A type's fields in content: one entry per key, naming the key and where its value goes.
//
//     ComponentRegistry::Register<Zipline>("Zipline", {
//         Field("endPos", &Zipline::endPos),
//         Field("useGravity", &Zipline::useGravity),
//         Field("mode", &Zipline::mode, {"Slide", "Swing"}),   // an enumeration, by name or number
//     });
//
// Entries are read in table order, each only when its key is there and not null, so an absent
// field keeps what the object already holds. A key the table does not name is an error line of
// its own ("unknown field"): a misspelt field never passes silently as its default.
template <class T>
struct FieldEntry {
    // Reads fields[key] into the object. key is the entry's own, or the one the error lines of a
    // list element use ("pools[2].obj").
    using Reader = std::function<void(T&, const nlohmann::json& fields, std::string_view key, ContentContext& ctx)>;

    std::string key;
    // Empty for a key that another entry, or the type's extra reader, reads.
    Reader read;

    explicit FieldEntry(std::string k, Reader r = {}) : key(std::move(k)), read(std::move(r)) {}
    // An entry written for a base class reads that part of the object.
    template <class Base>
        requires(std::derived_from<T, Base> && !std::same_as<T, Base>)
    FieldEntry(FieldEntry<Base> base) : key(std::move(base.key)) {
        if (base.read)
            read = [r = std::move(base.read)](T& t, const nlohmann::json& f, std::string_view k, ContentContext& ctx) {
                r(t, f, k, ctx);
            };
    }
};

template <class T>
using FieldTable = std::vector<FieldEntry<T>>;

// What a table cannot say (a value computed from several fields, a check across fields, a
// default that depends on another field), run after the table on the same fields. It reads
// only keys its table names.
template <class T>
using ExtraReader = std::function<void(T&, const nlohmann::json& fields, ContentContext& ctx)>;

// An enumeration's names by value: names[i] is value i.
using EnumNames = std::vector<std::string_view>;

namespace field_detail {

template <class M>
concept Plain = std::same_as<M, float> || std::same_as<M, int> || std::same_as<M, bool> ||
                std::same_as<M, std::string> || std::same_as<M, Vector2> || std::same_as<M, Vector3> ||
                std::same_as<M, Color>;

template <class M>
M ReadPlain(ContentContext& ctx, const nlohmann::json& f, std::string_view key, const M& current) {
    if constexpr (std::same_as<M, float>) return ctx.Float(f, key, current);
    else if constexpr (std::same_as<M, int>) return ctx.Int(f, key, current);
    else if constexpr (std::same_as<M, bool>) return ctx.Bool(f, key, current);
    else if constexpr (std::same_as<M, std::string>) return ctx.String(f, key, current);
    else if constexpr (std::same_as<M, Vector2>) return ctx.Vec2(f, key, current);
    else if constexpr (std::same_as<M, Vector3>) return ctx.Vec3(f, key, current);
    else return ctx.ColorValue(f, key, current);
}

template <class M>
struct Pointee {};
template <class A>
struct Pointee<std::shared_ptr<A>> {
    using type = A;
};
template <class M>
struct ListPointee {};
template <class A>
struct ListPointee<std::vector<std::shared_ptr<A>>> {
    using type = A;
};
template <class M>
struct HandleTarget {};
template <class C>
struct HandleTarget<Handle<C>> {
    using type = C;
};

template <class M>
struct IsEventList : std::false_type {};
template <class... Args>
struct IsEventList<EventList<Args...>> : std::true_type {};

template <class M>
struct ListHandleTarget {};
template <class C>
struct ListHandleTarget<std::vector<Handle<C>>> {
    using type = C;
};

template <class M>
concept Resource = requires { typename Pointee<M>::type; };
template <class M>
concept ResourceList = requires { typename ListPointee<M>::type; };
template <class M>
concept ComponentHandle = requires { typename HandleTarget<M>::type; } && !std::same_as<M, Handle<GameObject>>;
template <class M>
concept ComponentHandleList =
    requires { typename ListHandleTarget<M>::type; } && !std::same_as<M, std::vector<Handle<GameObject>>>;

// A reader's result goes into the member; an empty optional leaves it as it is (the reader
// has said why).
template <class M, class V>
void Store(M& member, V&& value) {
    if constexpr (requires { value.has_value(); *value; } && !std::same_as<std::remove_cvref_t<V>, M>) {
        if (value) member = std::move(*value);
    } else {
        member = std::forward<V>(value);
    }
}

}  // namespace field_detail

// One line per key the table does not name, with prefix before the key ("skyCategories[1].").
void ReportUnknownFields(const nlohmann::json& fields, const std::vector<std::string_view>& known,
                         ContentContext& ctx, std::string_view prefix);

// Reads fields into object by table. A list element or a nested object passes its prefix, so
// its lines name "pools[2].obj" rather than a bare "obj".
template <class T>
void ReadFields(const FieldTable<T>& table, T& object, const nlohmann::json& fields, ContentContext& ctx,
                std::string_view prefix = {}) {
    if (!fields.is_object()) return;
    std::vector<std::string_view> known;
    known.reserve(table.size());
    for (const FieldEntry<T>& e : table) known.push_back(e.key);
    ReportUnknownFields(fields, known, ctx, prefix);
    if (prefix.empty()) {
        for (const FieldEntry<T>& e : table)
            if (e.read && ctx.Has(fields, e.key)) e.read(object, fields, e.key, ctx);
        return;
    }
    // The reads name their key in every line, so the element's fields are handed over under
    // their full names.
    nlohmann::json named = nlohmann::json::object();
    for (auto it = fields.begin(); it != fields.end(); ++it) named[std::string(prefix) + it.key()] = it.value();
    for (const FieldEntry<T>& e : table) {
        const std::string key = std::string(prefix) + e.key;
        if (e.read && ctx.Has(named, key)) e.read(object, named, key, ctx);
    }
}

// A member read by its type: a number, whole number, flag, text, 2D or 3D vector or colour; a
// template (std::shared_ptr<Template>) or a resource (std::shared_ptr<A>, any registered kind),
// or a list of either; an object of the same template by path (Handle<GameObject>) or a
// component on one (Handle<C>), or a list of components (std::vector<Handle<C>>, see
// content::ComponentRefs); an event list (Event, or an EventList whose arguments the calls do
// without).
template <class T, class M>
    requires(!std::is_function_v<M>)
FieldEntry<T> Field(std::string key, M T::*member) {
    using namespace field_detail;
    using json = nlohmann::json;
    typename FieldEntry<T>::Reader read;
    if constexpr (Plain<M>) {
        read = [member](T& t, const json& f, std::string_view k, ContentContext& ctx) {
            t.*member = ReadPlain(ctx, f, k, t.*member);
        };
    } else if constexpr (std::same_as<M, std::shared_ptr<Template>>) {
        read = [member](T& t, const json& f, std::string_view k, ContentContext& ctx) { t.*member = ctx.TemplateRef(f, k); };
    } else if constexpr (std::same_as<M, std::vector<std::shared_ptr<Template>>>) {
        read = [member](T& t, const json& f, std::string_view k, ContentContext& ctx) { t.*member = ctx.TemplateRefs(f, k); };
    } else if constexpr (Resource<M>) {
        read = [member](T& t, const json& f, std::string_view k, ContentContext& ctx) {
            t.*member = ctx.template Asset<typename Pointee<M>::type>(f, k);
        };
    } else if constexpr (ResourceList<M>) {
        read = [member](T& t, const json& f, std::string_view k, ContentContext& ctx) {
            t.*member = ctx.template Assets<typename ListPointee<M>::type>(f, k);
        };
    } else if constexpr (std::same_as<M, Event>) {
        read = [member](T& t, const json& f, std::string_view k, ContentContext& ctx) { ctx.Events(f, k, t.*member); };
    } else if constexpr (IsEventList<M>::value) {
        // Content calls name their own arguments; the event's are not handed on. The calls are
        // filled in once the whole tree is built, so the list lives on in the listener.
        read = [member](T& t, const json& f, std::string_view k, ContentContext& ctx) {
            auto calls = std::make_shared<Event>();
            ctx.Events(f, k, *calls);
            (t.*member).AddListener([calls](auto&&...) { calls->Invoke(); });
        };
    } else if constexpr (std::same_as<M, Handle<GameObject>> || ComponentHandle<M>) {
        static_assert(std::derived_from<T, Component>, "only components refer to objects of their template");
        // Resolved once the whole tree exists, after this read has returned: through a handle
        // to the owner, never a reference into it.
        read = [member](T& t, const json& f, std::string_view k, ContentContext& ctx) {
            Handle<T> self(&t);
            if constexpr (std::same_as<M, Handle<GameObject>>) {
                ctx.ObjectRef(f, k, [self, member](GameObject* o) {
                    if (T* owner = self.Get()) owner->*member = Handle<GameObject>(o);
                });
            } else {
                using C = typename HandleTarget<M>::type;
                ctx.template ComponentRef<C>(f, k, [self, member](C* c) {
                    if (T* owner = self.Get()) owner->*member = Handle<C>(c);
                });
            }
        };
    } else if constexpr (ComponentHandleList<M>) {
        read = [member](T& t, const json& f, std::string_view k, ContentContext& ctx) {
            content::ComponentRefs(t, member, f, k, ctx);
        };
    } else {
        static_assert(!sizeof(M), "no plain reading for this member's type: give the entry names or a reader");
    }
    return FieldEntry<T>(std::move(key), std::move(read));
}

// An enumeration, by name or by number.
template <class T, class E>
    requires std::is_enum_v<E>
FieldEntry<T> Field(std::string key, E T::*member, EnumNames names) {
    return FieldEntry<T>(std::move(key), [member, names = std::move(names)](T& t, const nlohmann::json& f,
                                                                            std::string_view k, ContentContext& ctx) {
        t.*member = static_cast<E>(ctx.EnumValue(f, k, names, static_cast<int>(t.*member)));
    });
}

// A member read by reader(fields, key, ctx, current), which returns the new value, or an empty
// std::optional to leave the member as it is.
template <class T, class M, class R>
    requires(!std::is_function_v<M> &&
             std::invocable<R&, const nlohmann::json&, std::string_view, ContentContext&, const M&>)
FieldEntry<T> Field(std::string key, M T::*member, R reader) {
    return FieldEntry<T>(std::move(key), [member, reader = std::move(reader)](T& t, const nlohmann::json& f,
                                                                              std::string_view k, ContentContext& ctx) mutable {
        field_detail::Store(t.*member, reader(f, k, ctx, std::as_const(t.*member)));
    });
}

// A nested object read by its own table: "colors": {"normalColor": "#fff", ...}. Its lines
// name the key inside ("colors.normalColor").
template <class T, class M>
    requires std::is_class_v<M>
FieldEntry<T> Field(std::string key, M T::*member, FieldTable<M> table) {
    return FieldEntry<T>(std::move(key), [member, table = std::move(table)](T& t, const nlohmann::json& f,
                                                                            std::string_view k, ContentContext& ctx) {
        const nlohmann::json& v = f.at(std::string(k));
        if (!v.is_object()) {
            ctx.Error(k, "must be an object of fields");
            return;
        }
        ReadFields(table, t.*member, v, ctx, std::string(k) + ".");
    });
}

// A value behind accessors: set(the value read, with get() as the default). The three forms
// mirror the member ones: plain, an enumeration by names, or through a reader (set is not
// called when the reader returns an empty optional).
template <class T, class G, class S>
    requires field_detail::Plain<std::remove_cvref_t<G>>
FieldEntry<T> Field(std::string key, G (T::*get)() const, void (T::*set)(S)) {
    return FieldEntry<T>(std::move(key), [get, set](T& t, const nlohmann::json& f, std::string_view k, ContentContext& ctx) {
        (t.*set)(field_detail::ReadPlain<std::remove_cvref_t<G>>(ctx, f, k, (t.*get)()));
    });
}

template <class T, class G, class S>
    requires std::is_enum_v<std::remove_cvref_t<G>>
FieldEntry<T> Field(std::string key, G (T::*get)() const, void (T::*set)(S), EnumNames names) {
    using E = std::remove_cvref_t<G>;
    return FieldEntry<T>(std::move(key), [get, set, names = std::move(names)](T& t, const nlohmann::json& f,
                                                                              std::string_view k, ContentContext& ctx) {
        (t.*set)(static_cast<E>(ctx.EnumValue(f, k, names, static_cast<int>((t.*get)()))));
    });
}

template <class T, class G, class S, class R>
    requires std::invocable<R&, const nlohmann::json&, std::string_view, ContentContext&, const std::remove_cvref_t<G>&>
FieldEntry<T> Field(std::string key, G (T::*get)() const, void (T::*set)(S), R reader) {
    return FieldEntry<T>(std::move(key), [get, set, reader = std::move(reader)](T& t, const nlohmann::json& f,
                                                                                std::string_view k, ContentContext& ctx) mutable {
        const std::remove_cvref_t<G> current = (t.*get)();
        auto value = reader(f, k, ctx, current);
        if constexpr (std::same_as<decltype(value), std::remove_cvref_t<G>>) (t.*set)(std::move(value));
        else if (value) (t.*set)(std::move(*value));
    });
}

// An entry of any other shape: read(object, fields, key, ctx), for the type whose table it
// joins (a lambda taking that type, or one of its bases).
template <class F>
struct CustomField {
    std::string key;
    F read;
    template <class T>
        requires std::invocable<const F&, T&, const nlohmann::json&, std::string_view, ContentContext&>
    operator FieldEntry<T>() const {
        return FieldEntry<T>(key, read);
    }
};

template <class F>
    requires(!std::is_member_pointer_v<F>)
CustomField<F> Field(std::string key, F read) {
    return {std::move(key), std::move(read)};
}

// A key the table knows whose value another entry, or the type's extra reader, reads.
struct KnownKey {
    std::string key;
    template <class T>
    operator FieldEntry<T>() const {
        return FieldEntry<T>(key);
    }
};

inline KnownKey Field(std::string key) { return {std::move(key)}; }

// A derived type's table: its base's entries first, then its own.
template <class T, class Base>
    requires std::derived_from<T, Base>
FieldTable<T> Extend(const FieldTable<Base>& base, std::initializer_list<FieldEntry<T>> own) {
    FieldTable<T> out(base.begin(), base.end());
    out.insert(out.end(), own.begin(), own.end());
    return out;
}

}  // namespace hh
