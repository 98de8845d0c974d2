/*
 * Turns the names in a template into live objects, enumeration values and callable methods, and
 * later makes the calls. Component types and enumerations must be registered before a template
 * that names them is read, because names are looked up in the global registry during reading.
 * Reading errors go through ReadContext::fail, which throws, so the code after a check can rely on
 * it. Calls look their component and method up by name again; a failed lookup is returned as text
 * and logged, and the remaining callbacks still run.
 */
#include "engine/Reflection.h"

#include "engine/Log.h"

namespace engine {

// Builds messages such as "menu.json: object 'Panel/Title' field 'size': expected a number",
// leaving out the field and the include note when they are empty.
void ReadContext::fail(const std::string& what) const {
    std::string msg = file.empty() ? std::string("template") : file;
    msg += ": object '" + objectPath + "'";
    if (!field.empty()) msg += " field '" + field + "'";
    msg += ": " + what;
    if (!includedFrom.empty()) msg += " (" + includedFrom + ")";
    throw TemplateError(msg);
}

namespace detail {
GameObject* readObjectRef(const Json& j, ReadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
        ctx.fail("expected a reference {\"ref\": \"path\"} or null");
    std::string path = j["ref"].get<std::string>();
    // Without a resolver every path counts as missing and fails, so a null result from this
    // function means that the JSON itself was null.
    GameObject* o = ctx.resolveObject ? ctx.resolveObject(path) : nullptr;
    if (!o) ctx.fail("reference to a missing object '" + path + "'");
    return o;
}
// A name must match a registered one exactly, including case. An integer is returned as it stands,
// whether or not a name is registered for it.
long long readEnum(std::type_index type, const Json& j, ReadContext& ctx) {
    const std::vector<EnumValueName>* names = ComponentRegistry::global().enumNames(type);
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        if (!names) ctx.fail("this enumeration is written as an integer, found \"" + name + "\"");
        for (auto& n : *names)
            if (n.name == name) return n.value;
        std::string valid;
        for (auto& n : *names) valid += (valid.empty() ? "" : ", ") + n.name;
        ctx.fail("unknown name \"" + name + "\"; valid names: " + valid);
    }
    if (!j.is_number_integer())
        ctx.fail(std::string("expected an enumeration value (") +
                 (names ? "a name or an integer" : "integer") + "), found " + typeLabel(j));
    return j.get<long long>();
}

}  // namespace detail

void FieldCodec<Ref<GameObject>>::read(const Json& j, Ref<GameObject>& v, ReadContext& ctx) {
    v = Ref<GameObject>(detail::readObjectRef(j, ctx));
}

ComponentRegistry& ComponentRegistry::global() {
    static ComponentRegistry registry;
    return registry;
}

ComponentType& ComponentRegistry::slot(const std::string& name, std::type_index type) {
    if (auto it = byName_.find(name); it != byName_.end()) {
        // Registering a type again replaces its description (fields are re-added).
        ComponentType& t = *it->second;
        // The description is emptied in place, not replaced, so ComponentType pointers handed out
        // earlier still point at the current one.
        t.fields.clear();
        t.methods.clear();
        return t;
    }
    auto t = std::make_unique<ComponentType>();
    t->name = name;
    t->type = type;
    // Taken before the move empties t. The maps hold plain pointers, which stay valid when types_
    // grows because each description has its own allocation owned there.
    ComponentType* raw = t.get();
    types_.push_back(std::move(t));
    byName_[name] = raw;
    byType_[type] = raw;
    return *raw;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

// Matches the exact type only: a subclass that was not registered itself gives nullptr, not its
// base.
const ComponentType* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const std::vector<EnumValueName>* ComponentRegistry::enumNames(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

bool ComponentRegistry::call(GameObject& target, std::string_view componentType,
                             std::string_view method, const CallArg& arg,
                             std::string* error) const {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    const ComponentType* type = find(componentType);
    if (!type) return fail("unknown component type '" + std::string(componentType) + "'");
    Component* comp = nullptr;
    // Takes the first live component in the object's order. isInstance also accepts subclasses, so
    // naming a base type finds a derived component.
    for (auto& c : target.components())
        if (!c->isDestroyed() && type->isInstance(*c)) {
            comp = c.get();
            break;
        }
    if (!comp) return fail("object '" + target.path() + "' has no " + std::string(componentType));
    // Look the method up on the component's own (most derived) type first.
    const MethodInfo* m = nullptr;
    // This lets a derived type answer with its own entry under the same name. The named type is
    // the fallback when the actual type is unregistered or does not list the method.
    if (const ComponentType* actual = typeOf(*comp)) m = actual->method(method);
    if (!m) m = type->method(method);
    if (!m)
        return fail(std::string(componentType) + " has no bindable method '" + std::string(method) +
                    "'");
    m->call(*comp, arg);
    return true;
}

void CallbackList::invoke(const CallArg& arg) const {
    // Copy: a handler may change the list it was called from.
    auto entries_copy = entries;
    for (auto& e : entries_copy) {
        // Resolved just before each call, since an earlier handler may have destroyed the target;
        // such entries are skipped without a log line.
        GameObject* target = e.target.get();
        if (!target) continue;
        std::string error;
        if (!ComponentRegistry::global().call(*target, e.component, e.method,
                                              e.hasArgument ? e.argument : arg, &error))
            EngineLog::error("callback " + e.component + "." + e.method + " not called: " + error);
    }
    // Copied only after the configured entries have run, so a listener they add is still called
    // this time, while one added by another listener waits for the next invoke.
    auto runtime_copy = runtime_;
    for (auto& fn : runtime_copy) fn(arg);
}

void FieldCodec<CallbackList>::read(const Json& j, CallbackList& v, ReadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected a callback list (array)");
    // Reading replaces the configured entries but leaves the listeners added from code in place.
    v.entries.clear();
    std::string field = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
        // Puts the index into error messages, as in "onClick[2]"; the plain name is kept in a
        // local and put back after the loop.
        ctx.field = field + "[" + std::to_string(i) + "]";
        const Json& e = j[i];
        if (!e.is_object()) ctx.fail("expected a callback {\"target\", \"component\", \"method\"}");
        CallbackEntry entry;
        auto target = e.find("target");
        if (target == e.end() || !target->is_string())
            ctx.fail("callback without a \"target\" path");
        GameObject* o = ctx.resolveObject ? ctx.resolveObject(target->get<std::string>()) : nullptr;
        if (!o) ctx.fail("callback target '" + target->get<std::string>() + "' does not exist");
        entry.target = Ref<GameObject>(o);
        if (!e.contains("component") || !e["component"].is_string() || !e.contains("method") ||
            !e["method"].is_string())
            ctx.fail("callback needs \"component\" and \"method\" texts");
        entry.component = e["component"].get<std::string>();
        entry.method = e["method"].get<std::string>();
        const ComponentType* type = ComponentRegistry::global().find(entry.component);
        if (!type) ctx.fail("callback names an unknown component type '" + entry.component + "'");
        // Only the named type is checked here, so a method that only a subclass registers must be
        // written with the subclass as its component.
        if (!type->method(entry.method))
            ctx.fail("callback names a method '" + entry.method + "' that " + entry.component +
                     " does not offer");
        if (auto a = e.find("arg"); a != e.end()) {
            // Set for an explicit null as well: the method then receives an empty argument,
            // whereas leaving "arg" out passes on the one given to invoke.
            entry.hasArgument = true;
            // The order of the tests picks the stored type: 5 stays an int and 2.5 becomes a
            // float. An integer too large for int falls to the float branch, where the magnitude
            // limit refuses 3000000000. The extra unsigned test is needed because
            // 18446744073709551615 read as int64_t turns into -1, which would seem to fit.
            if (a->is_boolean())
                entry.argument = a->get<bool>();
            else if (a->is_number_integer() && std::in_range<int>(a->get<int64_t>()) &&
                     !(a->is_number_unsigned() && !std::in_range<int>(a->get<uint64_t>())))
                entry.argument = a->get<int>();
            else if (a->is_number())
                entry.argument = detail::finiteFloat(*a, ctx);
            else if (a->is_string())
                entry.argument = a->get<std::string>();
            else if (a->is_object() && a->contains("ref"))
                entry.argument = Ref<GameObject>(detail::readObjectRef(*a, ctx));
            else if (a->is_null())
                entry.argument = std::monostate{};
            else
                ctx.fail("unsupported callback argument");
        }
        v.entries.push_back(std::move(entry));
    }
    ctx.field = field;
}

}  // namespace engine
