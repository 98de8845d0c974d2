#pragma once
// Reflection for templates: component types register how to create them, which
// fields a template may set and which methods a callback list may call by name.
// Field values are read from JSON by FieldCodec<T>; plain structs describe their
// fields once (describeFields) and get reading and writing for free; enumerations
// registered with addEnum are read by name as well as by number.

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

class Asset;

// A malformed template or field value. The message names the file, the object
// path and the field.
class TemplateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where a value is being read from, for error messages and reference lookups.
struct ReadContext {
    std::string file;
    std::string objectPath;
    std::string field;
    // Where the template was included from, for messages about an included file.
    std::string includedFrom;
    // Object by path inside the template being read ("" = its root).
    std::function<GameObject*(std::string_view)> resolveObject;
    // Asset by {"asset": id} (template-local) or {"resource": path} (resource store).
    std::function<std::shared_ptr<Asset>(const Json&)> resolveAsset;

    [[noreturn]] void fail(const std::string& what) const;
};

// Object and component correspondence of a deep copy, for rewiring references.
struct RemapTable {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    GameObject* map(const GameObject* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? const_cast<GameObject*>(o) : it->second;
    }
    Component* map(const Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? const_cast<Component*>(c) : it->second;
    }
};

// Argument of a method called by name from a callback list.
using CallArg = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>>;

template <typename T, typename = void>
struct FieldCodec;

// ---- plain structs -----------------------------------------------------------

// FieldSet<T> lists a struct's fields in declaration order: each one can be read
// from JSON, written to JSON and have its references remapped.
template <typename T>
class FieldSet {
  public:
    struct Entry {
        std::string name;
        std::function<void(T&, const Json&, ReadContext&)> read;
        std::function<void(const T&, OrderedJson&)> write;
        std::function<void(T&, const RemapTable&)> remap;
    };
    template <typename M>
    FieldSet& field(std::string name, M T::*member) {
        entries_.push_back({name,
                            [member](T& obj, const Json& j, ReadContext& ctx) {
                                FieldCodec<M>::read(j, obj.*member, ctx);
                            },
                            [member, name](const T& obj, OrderedJson& out) {
                                out[name] = FieldCodec<M>::write(obj.*member);
                            },
                            [member](T& obj, const RemapTable& table) {
                                FieldCodec<M>::remap(obj.*member, table);
                            }});
        return *this;
    }
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    std::vector<Entry> entries_;
};

template <typename T, typename = void>
struct HasDescribe : std::false_type {};
template <typename T>
struct HasDescribe<T, std::void_t<decltype(T::describeFields(std::declval<FieldSet<T>&>()))>>
    : std::true_type {};

template <typename T>
const FieldSet<T>& fieldsOf() {
    static const FieldSet<T> set = [] {
        FieldSet<T> s;
        T::describeFields(s);
        return s;
    }();
    return set;
}

// ---- codecs --------------------------------------------------------------------

namespace detail {
inline std::string typeLabel(const Json& j) {
    return j.type_name();
}

// The largest magnitude a number of a template, level or table may have. Real
// content stays below 10,000 (positions, sizes in pixels, times in ms); this keeps
// any product of a few such numbers far from overflowing a float before it
// reaches physics or drawing.
inline constexpr double kMaxMagnitude = 1.0e6;

// A JSON number as a float, refused unless it is finite and within kMaxMagnitude.
inline float finiteFloat(const Json& j, ReadContext& ctx) {
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > kMaxMagnitude)
        ctx.fail("number " + j.dump() + " is out of range (at most 1e6 in magnitude)");
    return static_cast<float>(d);
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static void read(const Json& j, bool& v, ReadContext& ctx) {
        if (!j.is_boolean()) ctx.fail("expected a boolean, found " + detail::typeLabel(j));
        v = j.get<bool>();
    }
    static OrderedJson write(bool v) { return v; }
    static void remap(bool&, const RemapTable&) {}
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void read(const Json& j, T& v, ReadContext& ctx) {
        // Values that do not fit T are refused rather than wrapped.
        if (j.is_number_unsigned()) {
            uint64_t u = j.get<uint64_t>();
            if (!std::in_range<T>(u)) ctx.fail("integer " + std::to_string(u) + " is out of range");
            v = static_cast<T>(u);
            return;
        }
        if (j.is_number_integer()) {
            int64_t s = j.get<int64_t>();
            if (!std::in_range<T>(s)) ctx.fail("integer " + std::to_string(s) + " is out of range");
            v = static_cast<T>(s);
            return;
        }
        // A whole number written with a fraction part (3.0) still counts as an integer.
        if (j.is_number_float()) {
            double d = j.get<double>();
            if (std::trunc(d) == d && std::fabs(d) < 9.0e15 &&
                std::in_range<T>(static_cast<int64_t>(d))) {
                v = static_cast<T>(d);
                return;
            }
        }
        ctx.fail("expected an integer, found " + detail::typeLabel(j));
    }
    static OrderedJson write(T v) { return v; }
    static void remap(T&, const RemapTable&) {}
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void read(const Json& j, T& v, ReadContext& ctx) {
        if (!j.is_number()) ctx.fail("expected a number, found " + detail::typeLabel(j));
        v = static_cast<T>(detail::finiteFloat(j, ctx));
    }
    static OrderedJson write(T v) { return v; }
    static void remap(T&, const RemapTable&) {}
};

namespace detail {
// The value of an enumeration field: a name registered with
// ComponentRegistry::addEnum, or an integer.
long long readEnum(std::type_index type, const Json& j, ReadContext& ctx);
}  // namespace detail

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void read(const Json& j, T& v, ReadContext& ctx) {
        v = static_cast<T>(detail::readEnum(typeid(T), j, ctx));
    }
    static OrderedJson write(T v) { return static_cast<long long>(v); }
    static void remap(T&, const RemapTable&) {}
};

template <>
struct FieldCodec<std::string> {
    static void read(const Json& j, std::string& v, ReadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected a string, found " + detail::typeLabel(j));
        v = j.get<std::string>();
    }
    static OrderedJson write(const std::string& v) { return v; }
    static void remap(std::string&, const RemapTable&) {}
};

namespace detail {
inline void readFloats(const Json& j, float* out, size_t min, size_t max, ReadContext& ctx,
                       const char* what) {
    if (!j.is_array() || j.size() < min || j.size() > max)
        ctx.fail(std::string("expected ") + what + " as an array of " + std::to_string(min) +
                 (min == max ? "" : " to " + std::to_string(max)) + " numbers");
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) ctx.fail(std::string("expected numbers in ") + what);
        out[i] = finiteFloat(j[i], ctx);
    }
}
}  // namespace detail

template <>
struct FieldCodec<Vec2> {
    static void read(const Json& j, Vec2& v, ReadContext& ctx) {
        float f[2] = {0, 0};
        detail::readFloats(j, f, 2, 2, ctx, "a 2D vector");
        v = {f[0], f[1]};
    }
    static OrderedJson write(Vec2 v) { return OrderedJson::array({v.x, v.y}); }
    static void remap(Vec2&, const RemapTable&) {}
};

template <>
struct FieldCodec<Vec3> {
    static void read(const Json& j, Vec3& v, ReadContext& ctx) {
        float f[3] = {0, 0, 0};
        detail::readFloats(j, f, 2, 3, ctx, "a 3D vector");
        v = {f[0], f[1], f[2]};
    }
    static OrderedJson write(Vec3 v) { return OrderedJson::array({v.x, v.y, v.z}); }
    static void remap(Vec3&, const RemapTable&) {}
};

template <>
struct FieldCodec<Color> {
    static void read(const Json& j, Color& v, ReadContext& ctx) {
        if (j.is_string()) {
            // "#RRGGBB" or "#RRGGBBAA"
            std::string s = j.get<std::string>();
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
                try {
                    uint32_t x = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
                    v = Color::hex(x, s.size() == 9);
                    return;
                } catch (const std::exception&) {
                }
            }
            ctx.fail("expected a color \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
        }
        float f[4] = {0, 0, 0, 1};
        detail::readFloats(j, f, 3, 4, ctx, "a color");
        v = {f[0], f[1], f[2], f[3]};
    }
    static OrderedJson write(Color v) { return OrderedJson::array({v.r, v.g, v.b, v.a}); }
    static void remap(Color&, const RemapTable&) {}
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static void read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected an array, found " + detail::typeLabel(j));
        v.clear();
        v.resize(j.size());
        std::string field = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            FieldCodec<T>::read(j[i], v[i], ctx);
        }
        ctx.field = field;
    }
    static OrderedJson write(const std::vector<T>& v) {
        OrderedJson out = OrderedJson::array();
        for (auto& e : v) out.push_back(FieldCodec<T>::write(e));
        return out;
    }
    static void remap(std::vector<T>& v, const RemapTable& t) {
        for (auto& e : v) FieldCodec<T>::remap(e, t);
    }
};

// Lists of 2D vectors may also be written flat: [x0, y0, x1, y1, ...].
template <>
struct FieldCodec<std::vector<Vec2>> {
    static void read(const Json& j, std::vector<Vec2>& v, ReadContext& ctx) {
        if (!j.is_array())
            ctx.fail("expected an array of 2D vectors, found " + detail::typeLabel(j));
        v.clear();
        if (!j.empty() && j[0].is_number()) {
            if (j.size() % 2) ctx.fail("a flat list of 2D vectors needs an even count of numbers");
            v.reserve(j.size() / 2);
            for (size_t i = 0; i < j.size(); i += 2) {
                if (!j[i].is_number() || !j[i + 1].is_number())
                    ctx.fail("expected numbers in a flat 2D vector list");
                v.push_back({detail::finiteFloat(j[i], ctx), detail::finiteFloat(j[i + 1], ctx)});
            }
            return;
        }
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<Vec2>::read(j[i], v[i], ctx);
    }
    static OrderedJson write(const std::vector<Vec2>& v) {
        OrderedJson out = OrderedJson::array();
        for (auto& e : v) {
            out.push_back(e.x);
            out.push_back(e.y);
        }
        return out;
    }
    static void remap(std::vector<Vec2>&, const RemapTable&) {}
};

// A described struct.
template <typename T>
struct FieldCodec<T, std::enable_if_t<HasDescribe<T>::value>> {
    static void read(const Json& j, T& v, ReadContext& ctx) {
        if (!j.is_object()) ctx.fail("expected an object, found " + detail::typeLabel(j));
        std::string field = ctx.field;
        for (auto& e : fieldsOf<T>().entries()) {
            auto it = j.find(e.name);
            if (it == j.end()) continue;
            ctx.field = field + "." + e.name;
            e.read(v, *it, ctx);
        }
        ctx.field = field;
    }
    static OrderedJson write(const T& v) {
        OrderedJson out = OrderedJson::object();
        for (auto& e : fieldsOf<T>().entries()) e.write(v, out);
        return out;
    }
    static void remap(T& v, const RemapTable& t) {
        for (auto& e : fieldsOf<T>().entries()) e.remap(v, t);
    }
};

// Shared objects of a described class (settings shared by reference).
template <typename T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<HasDescribe<T>::value>> {
    static void read(const Json& j, std::shared_ptr<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        v = std::make_shared<T>();
        FieldCodec<T>::read(j, *v, ctx);
    }
    static OrderedJson write(const std::shared_ptr<T>& v) {
        return v ? FieldCodec<T>::write(*v) : OrderedJson();
    }
    static void remap(std::shared_ptr<T>& v, const RemapTable& t) {
        if (v) FieldCodec<T>::remap(*v, t);
    }
};

// Object references: {"ref": "path/inside/template"} or null.
template <>
struct FieldCodec<Ref<GameObject>> {
    static void read(const Json& j, Ref<GameObject>& v, ReadContext& ctx);
    static OrderedJson write(const Ref<GameObject>&) { return nullptr; }
    static void remap(Ref<GameObject>& v, const RemapTable& t) {
        if (GameObject* o = v.get()) v = Ref<GameObject>(t.map(o));
    }
};

namespace detail {
GameObject* readObjectRef(const Json& j, ReadContext& ctx);
}

// Component references: {"ref": "path", "component": "Type"}; without "component",
// the first component of the field's type on that object.
template <typename C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void read(const Json& j, Ref<C>& v, ReadContext& ctx) {
        GameObject* o = detail::readObjectRef(j, ctx);
        if (!o) {
            v = nullptr;
            return;
        }
        C* c = o->getComponent<C>();
        if (!c) ctx.fail("object '" + o->path() + "' has no component of the referenced type");
        v = Ref<C>(c);
    }
    static OrderedJson write(const Ref<C>&) { return nullptr; }
    static void remap(Ref<C>& v, const RemapTable& t) {
        if (C* c = v.get()) v = Ref<C>(dynamic_cast<C*>(t.map(static_cast<const Component*>(c))));
    }
};

// Assets: {"asset": "id"} local to the template, {"resource": "path"} from the store.
template <typename A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static void read(const Json& j, std::shared_ptr<A>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!ctx.resolveAsset) ctx.fail("asset references are not available here");
        auto a = ctx.resolveAsset(j);
        v = std::dynamic_pointer_cast<A>(a);
        if (a && !v) ctx.fail("the referenced asset has the wrong kind");
    }
    static OrderedJson write(const std::shared_ptr<A>&) { return nullptr; }
    static void remap(std::shared_ptr<A>&, const RemapTable&) {}
};

// ---- component types -----------------------------------------------------------

struct FieldInfo {
    std::string name;
    std::string caption;  // shown by tools instead of the name when set
    std::function<void(Component&, const Json&, ReadContext&)> read;
    std::function<void(Component&, const RemapTable&)> remap;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component&, const CallArg&)> call;
};

struct EnumValueName {
    std::string name;
    long long value = 0;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    std::function<std::shared_ptr<Component>(const Component&)> clone;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const MethodInfo* method(std::string_view n) const {
        for (auto& m : methods)
            if (m.name == n) return &m;
        return nullptr;
    }
};

namespace detail {
template <typename A>
A argAs(const CallArg& arg) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, int> || std::is_same_v<D, float>) {
        if (auto* b = std::get_if<bool>(&arg)) return static_cast<D>(*b);
        if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
        if (auto* f = std::get_if<float>(&arg)) return static_cast<D>(*f);
        return D{};
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        return {};
    } else if constexpr (std::is_same_v<D, GameObject*>) {
        if (auto* r = std::get_if<Ref<GameObject>>(&arg)) return r->get();
        return nullptr;
    } else if constexpr (std::is_pointer_v<D> &&
                         std::is_base_of_v<Component, std::remove_pointer_t<D>>) {
        if (auto* r = std::get_if<Ref<GameObject>>(&arg))
            if (GameObject* o = r->get()) return o->getComponent<std::remove_pointer_t<D>>();
        return nullptr;
    } else {
        static_assert(sizeof(D) == 0, "unsupported argument type for a bindable method");
    }
}
}  // namespace detail

template <typename T>
class ComponentTypeBuilder {
  public:
    explicit ComponentTypeBuilder(ComponentType& t) : type_(t) {}

    template <typename M, typename Owner>
    ComponentTypeBuilder& field(std::string name, M Owner::*member, std::string caption = {}) {
        static_assert(std::is_base_of_v<Owner, T>);
        type_.fields.push_back({std::move(name), std::move(caption),
                                [member](Component& c, const Json& j, ReadContext& ctx) {
                                    FieldCodec<M>::read(j, static_cast<T&>(c).*member, ctx);
                                },
                                [member](Component& c, const RemapTable& t) {
                                    FieldCodec<M>::remap(static_cast<T&>(c).*member, t);
                                }});
        return *this;
    }
    // A number field that must lie within [lo, hi] (counts and sizes that would
    // otherwise allocate or draw without bound).
    template <typename M, typename Owner>
    ComponentTypeBuilder& field(std::string name, M Owner::*member, M lo, M hi) {
        static_assert(std::is_base_of_v<Owner, T> && std::is_arithmetic_v<M>);
        type_.fields.push_back({std::move(name),
                                {},
                                [member, lo, hi](Component& c, const Json& j, ReadContext& ctx) {
                                    M v{};
                                    FieldCodec<M>::read(j, v, ctx);
                                    if (!(v >= lo && v <= hi))
                                        ctx.fail("must lie between " + std::to_string(lo) +
                                                 " and " + std::to_string(hi));
                                    static_cast<T&>(c).*member = v;
                                },
                                nullptr});
        return *this;
    }
    // A field read by custom code (e.g. a setter).
    ComponentTypeBuilder& field(std::string name,
                                std::function<void(T&, const Json&, ReadContext&)> reader) {
        type_.fields.push_back({std::move(name),
                                {},
                                [reader](Component& c, const Json& j, ReadContext& ctx) {
                                    reader(static_cast<T&>(c), j, ctx);
                                },
                                nullptr});
        return *this;
    }
    template <typename R, typename Owner>
    ComponentTypeBuilder& method(std::string name, R (Owner::*fn)()) {
        type_.methods.push_back(
            {std::move(name), [fn](Component& c, const CallArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <typename R, typename Owner, typename A>
    ComponentTypeBuilder& method(std::string name, R (Owner::*fn)(A)) {
        type_.methods.push_back({std::move(name), [fn](Component& c, const CallArg& arg) {
                                     (static_cast<T&>(c).*fn)(detail::argAs<A>(arg));
                                 }});
        return *this;
    }
    ComponentTypeBuilder& method(std::string name, std::function<void(T&, const CallArg&)> fn) {
        type_.methods.push_back({std::move(name), [fn](Component& c, const CallArg& arg) {
                                     fn(static_cast<T&>(c), arg);
                                 }});
        return *this;
    }
    // Inherit the fields and methods of a registered base type.
    ComponentTypeBuilder& base(std::string_view baseName);

  private:
    ComponentType& type_;
};

class ComponentRegistry {
  public:
    static ComponentRegistry& global();

    template <typename T>
    ComponentTypeBuilder<T> add(std::string name) {
        ComponentType& t = slot(name, typeid(T));
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            t.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
        }
        if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>) {
            t.clone = [](const Component& c) {
                return std::static_pointer_cast<Component>(
                    std::make_shared<T>(static_cast<const T&>(c)));
            };
        }
        t.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        return ComponentTypeBuilder<T>(t);
    }

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;

    // Names of an enumeration's values, so that templates may write "Dynamic"
    // where the field holds EWindowLayer::Dynamic; integers stay accepted.
    template <typename E>
    void addEnum(std::initializer_list<std::pair<std::string_view, E>> names) {
        static_assert(std::is_enum_v<E>);
        std::vector<EnumValueName> list;
        for (auto& [name, value] : names)
            list.push_back({std::string(name), static_cast<long long>(value)});
        enums_[std::type_index(typeid(E))] = std::move(list);
    }
    // The registered names of an enumeration, in registration order; nullptr when none.
    const std::vector<EnumValueName>* enumNames(std::type_index type) const;
    // The most derived registered type of a component.
    const ComponentType* typeOf(const Component& c) const {
        return find(std::type_index(typeid(c)));
    }
    // Calls a method by name on the first component of the named type on an object.
    // Returns false (and says why in `error`) when the call could not be made.
    bool call(GameObject& target, std::string_view componentType, std::string_view method,
              const CallArg& arg, std::string* error = nullptr) const;

  private:
    ComponentType& slot(const std::string& name, std::type_index type);
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
    std::unordered_map<std::type_index, std::vector<EnumValueName>> enums_;
};

template <typename T>
ComponentTypeBuilder<T>& ComponentTypeBuilder<T>::base(std::string_view baseName) {
    if (const ComponentType* b = ComponentRegistry::global().find(baseName)) {
        for (auto& f : b->fields)
            if (!type_.field(f.name)) type_.fields.push_back(f);
        for (auto& m : b->methods)
            if (!type_.method(m.name)) type_.methods.push_back(m);
    }
    return *this;
}

// ---- editor-configured callback lists -------------------------------------------

// One configured call: a method of a component type on a target object, with an
// optional fixed argument (otherwise the argument passed to invoke is used).
struct CallbackEntry {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    CallArg argument;
    bool hasArgument = false;
};

class CallbackList {
  public:
    std::vector<CallbackEntry> entries;

    // Handlers added from code run after the configured entries.
    void addListener(std::function<void(const CallArg&)> fn) { runtime_.push_back(std::move(fn)); }
    void removeAllListeners() { runtime_.clear(); }
    void invoke(const CallArg& arg = {}) const;
    bool empty() const { return entries.empty() && runtime_.empty(); }

  private:
    std::vector<std::function<void(const CallArg&)>> runtime_;
};

template <>
struct FieldCodec<CallbackList> {
    static void read(const Json& j, CallbackList& v, ReadContext& ctx);
    static OrderedJson write(const CallbackList&) { return OrderedJson::array(); }
    static void remap(CallbackList& v, const RemapTable& t) {
        for (auto& e : v.entries) FieldCodec<Ref<GameObject>>::remap(e.target, t);
    }
};

}  // namespace engine
