#include "engine/Template.h"

#include <filesystem>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace engine {

namespace {

// A function-local static is built on first use, so kinds can be registered from static
// initialisers in other sources whatever their order.
std::unordered_map<std::string, AssetKinds::Maker>& kinds() {
    static std::unordered_map<std::string, AssetKinds::Maker> map;
    return map;
}

// "template" is not listed because build hands such nodes to include before it checks the keys.
const char* const kNodeKeys[] = {"name",     "tag",   "active",     "layer",   "position",
                                 "rotation", "scale", "components", "children"};
// What an override (or a template reference's own keys) may set on an object,
// besides the fields of its components.
const char* const kOverrideKeys[] = {"name",     "tag",      "active", "layer",
                                     "position", "rotation", "scale",  "components"};

template <size_t N>
bool isOneOf(const std::string& k, const char* const (&list)[N]) {
    for (const char* n : list)
        if (k == n) return true;
    return false;
}

// A top-level name has no leading slash: "" and "Body" give "Body", then "Body" and "Arm" give
// "Body/Arm".
std::string childPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Nodes of the tree below `node` (itself included), counted up to `limit`.
size_t countNodes(const Json& node, size_t limit) {
    size_t n = 1;
    if (!node.is_object()) return n;
    auto kids = node.find("children");
    if (kids == node.end() || !kids->is_array()) return n;
    for (const Json& child : *kids) {
        if (n > limit) break;
        n += countNodes(child, limit - n);
    }
    return n;
}

// The name a node will get, for paths and messages before it is read properly.
std::string nodeName(const Json& node) {
    // A name of the wrong type is no error here; build reads it again through the codec, which has
    // the context to report it.
    if (node.is_object())
        if (auto it = node.find("name"); it != node.end() && it->is_string())
            return it->get<std::string>();
    return "GameObject";
}

}  // namespace

// Builds the objects of one template and of every template it includes. Each
// template gets a scope of its own: its paths, its assets and its file for
// messages. Field values are read once every object exists, so references may
// point forwards; nothing wakes before the whole tree is built.
class TemplateBuilder {
  public:
    // The top template starts the chain, so a template that refers to itself is caught at its
    // first reference.
    TemplateBuilder(const Template& top, World& world) : world_(world) {
        chain_.push_back(&top);
        newScope(top, nullptr);
    }

    std::vector<GameObject*> buildAll(GameObject* parent) {
        Scope& s = *scopes_.front();
        const Json& data = s.tmpl->data_;
        // A file of too many objects is refused before any is built; what included
        // templates add is counted as they are built.
        size_t nodes = 0;
        if (auto it = data.find("root"); it != data.end())
            nodes = countNodes(*it, Template::kMaxObjects + 1);
        else
            for (auto& node : data["roots"]) nodes += countNodes(node, Template::kMaxObjects + 1);
        if (nodes > static_cast<size_t>(Template::kMaxObjects)) {
            s.ctx.objectPath = "(root)";
            s.ctx.field.clear();
            s.ctx.fail("has more than " + std::to_string(Template::kMaxObjects) +
                       " objects, far more than any window or scene has");
        }
        if (auto it = data.find("root"); it != data.end()) {
            build(*it, parent, s, "", true, 1, true);
        } else {
            for (auto& node : data["roots"]) build(node, parent, s, "", false, 1, true);
        }
        readFields();
        return made_;
    }

    const std::vector<GameObject*>& made() const { return made_; }

  private:
    struct Scope {
        const Template* tmpl;
        // Pending entries point into the template's JSON, so it must outlive readFields even if
        // the resource cache lets go of it. Null for the top template, which the caller keeps
        // alive.
        std::shared_ptr<const Template> hold;  // an included template, kept while building
        ReadContext ctx;
        // Paths as written in this scope's file. When two objects share a path, the first one
        // built keeps it.
        std::unordered_map<std::string, GameObject*> byPath;
    };
    // Component values waiting for readFields. The scope is the one of the file that wrote the
    // values, so paths and asset ids in an override are looked up in the including file, not the
    // included one.
    struct Pending {
        Component* component;
        const ComponentType* type;
        const Json* data;
        Scope* scope;
        std::string path;
        std::string label;  // "Type", or "overrides[path].Type"
    };

    // The two resolvers capture the raw Scope pointer, which stays valid because scopes_ holds
    // each scope through a unique_ptr while the vector grows.
    Scope& newScope(const Template& t, std::shared_ptr<const Template> hold) {
        scopes_.push_back(std::make_unique<Scope>());
        Scope* s = scopes_.back().get();
        s->tmpl = &t;
        s->hold = std::move(hold);
        s->ctx.file = t.file();
        // An unknown path gives null rather than an error here.
        s->ctx.resolveObject = [s](std::string_view path) -> GameObject* {
            auto it = s->byPath.find(std::string(path));
            return it == s->byPath.end() ? nullptr : it->second;
        };
        // {"asset": id} is looked up in this template's own "assets"; {"resource": path} goes to
        // the shared store. When both keys hold texts, "asset" wins.
        s->ctx.resolveAsset = [s](const Json& j) -> std::shared_ptr<Asset> {
            if (j.is_object() && j.contains("asset") && j["asset"].is_string())
                return s->tmpl->localAsset(j["asset"].get<std::string>(), s->ctx);
            if (j.is_object() && j.contains("resource") && j["resource"].is_string()) {
                std::string path = j["resource"].get<std::string>();
                auto a = Resources::instance().load(path);
                if (!a) {
                    // load gives null both for a missing file and for a refused name; refusal
                    // tells the two apart for the message.
                    std::string why = Resources::instance().refusal(path);
                    s->ctx.fail(why.empty() ? "missing resource '" + path + "'" : why);
                }
                return a;
            }
            s->ctx.fail("expected an asset reference {\"asset\": id} or {\"resource\": path}");
        };
        return *s;
    }

    // One node: an object with its components and children, or the objects of an
    // included template. `templateRoot` marks the root of a "root" template, whose
    // path is "".
    std::vector<GameObject*> build(const Json& node, GameObject* parent, Scope& s,
                                   const std::string& parentPath, bool templateRoot, int depth,
                                   bool topLevel) {
        ReadContext& ctx = s.ctx;
        std::string name = nodeName(node);
        const std::string path = templateRoot ? "" : childPath(parentPath, name);
        const std::string shown = path.empty() ? name : path;
        ctx.objectPath = shown;
        ctx.field.clear();
        if (!node.is_object()) {
            ctx.objectPath = parentPath.empty() ? "(root)" : parentPath;
            ctx.fail("expected an object node");
        }
        if (depth > Template::kMaxDepth)
            ctx.fail("nested deeper than " + std::to_string(Template::kMaxDepth) +
                     " levels (children and template references together)");
        if (node.contains("template"))
            return include(node, parent, s, parentPath, templateRoot, depth, topLevel);
        for (auto& [k, v] : node.items()) {
            (void)v;
            if (!isOneOf(k, kNodeKeys)) {
                ctx.field = k;
                ctx.fail("unknown object key");
            }
        }
        if (auto it = node.find("name"); it != node.end()) {
            ctx.field = "name";
            FieldCodec<std::string>::read(*it, name, ctx);
        }
        if (++objects_ > Template::kMaxObjects) {
            ctx.field.clear();
            ctx.fail("builds more than " + std::to_string(Template::kMaxObjects) +
                     " objects, far more than any window or scene has");
        }
        GameObject* obj = world_.createObject(name, parent);
        if (topLevel) made_.push_back(obj);
        if (!s.byPath.count(path)) s.byPath[path] = obj;
        setObjectKeys(*obj, node, ctx, "");
        if (auto it = node.find("components"); it != node.end())
            addComponents(*obj, *it, s, shown, "");
        if (auto it = node.find("children"); it != node.end()) {
            ctx.objectPath = shown;
            ctx.field = "children";
            if (!it->is_array()) ctx.fail("expected an array of child objects");
            for (auto& child : *it) build(child, obj, s, path, false, depth + 1, false);
        }
        return {obj};
    }

    // A node {"template": path, ...}: the referenced template's objects, changed by
    // the node's own keys and its "overrides", then added to this scope's paths.
    std::vector<GameObject*> include(const Json& node, GameObject* parent, Scope& s,
                                     const std::string& parentPath, bool templateRoot, int depth,
                                     bool topLevel) {
        // Works in four steps: load and check the reference, build its objects in a scope of their
        // own, apply the changes written here, then publish the resulting paths in this scope.
        // Keys are checked before building starts.
        ReadContext& ctx = s.ctx;
        // Until the referenced root is known, the node is shown by its given name or
        // where it stands.
        if (!node.contains("name")) ctx.objectPath = parentPath.empty() ? "(root)" : parentPath;
        ctx.field = "template";
        if (!node["template"].is_string()) ctx.fail("expected a template's resource path");
        const std::string resource = node["template"].get<std::string>();
        auto asset = Resources::instance().load(resource);
        if (!asset) {
            std::string why = Resources::instance().refusal(resource);
            ctx.fail(why.empty() ? "no template at resource path '" + resource + "'" : why);
        }
        auto tmpl = std::dynamic_pointer_cast<const Template>(asset);
        if (!tmpl) ctx.fail("resource '" + resource + "' is not a template");
        // The file name is compared as well as the address, since the same file loaded again after
        // clearCache gives another object. The chain holds just the enclosing templates, so using
        // one template twice side by side is no cycle.
        for (const Template* t : chain_)
            if (t == tmpl.get() || t->file() == tmpl->file()) {
                std::string cycle;
                for (const Template* c : chain_) cycle += c->file() + " -> ";
                ctx.fail("template reference cycle: " + cycle + tmpl->file());
            }
        const Json& data = tmpl->data_;
        // Decides how the reference may be changed: keys beside "template" need one root to apply
        // to, so with several roots "overrides" is the way.
        const bool several = !data.contains("root");
        std::string shown = parentPath.empty() ? "(root)" : parentPath;
        if (!several) {
            std::string name = nodeName(data["root"]);
            // The name given here replaces the root's own in messages, as change will later do on
            // the object.
            if (node.contains("name") && node["name"].is_string()) name = node["name"];
            shown = templateRoot ? name : childPath(parentPath, name);
        }
        ctx.objectPath = shown;
        for (auto& [k, v] : node.items()) {
            (void)v;
            if (k == "template" || k == "overrides") continue;
            ctx.field = k;
            if (several)
                ctx.fail("a template of several roots is changed through \"overrides\" only");
            if (k == "children")
                ctx.fail("an included template takes no children here; add them in its own file");
            if (!isOneOf(k, kOverrideKeys) && !ComponentRegistry::global().find(k))
                ctx.fail("unknown key: neither an object key nor a component type");
        }
        // A "root" stands for exactly one object with the path "", which several roots cannot
        // share.
        if (several && templateRoot) {
            ctx.field = "template";
            ctx.fail("a \"root\" cannot be a template of several roots");
        }

        Scope& inner = newScope(*tmpl, tmpl);
        // Builds the trail for messages with the nearest file first: the file that refers to this
        // template, then the one that included that file, and so on outwards.
        inner.ctx.includedFrom = "included by " + ctx.file + " at object '" + shown + "'" +
                                 (ctx.includedFrom.empty() ? "" : ", " + ctx.includedFrom);
        // Pushed just for the build below and popped after it. A failure skips the pop, but then
        // the whole builder is given up.
        chain_.push_back(tmpl.get());
        std::vector<GameObject*> objects;
        if (!several) {
            // The included root is built with the path "", so an "overrides" key of "" addresses
            // the root itself.
            objects = build(data["root"], parent, inner, "", true, depth + 1, topLevel);
        } else {
            for (auto& root : data["roots"]) {
                auto more = build(root, parent, inner, "", false, depth + 1, topLevel);
                objects.insert(objects.end(), more.begin(), more.end());
            }
        }
        chain_.pop_back();

        ctx.objectPath = shown;
        // The node's own keys come before "overrides": with "layer": 2 here and "layer": 3 under
        // the key "", the object ends on layer 3.
        if (!several) change(*objects.front(), node, s, "");
        if (auto it = node.find("overrides"); it != node.end()) {
            ctx.objectPath = shown;
            ctx.field = "overrides";
            if (!it->is_object()) ctx.fail("expected an object of object path -> changes");
            for (auto& [key, entry] : it->items()) {
                const std::string label = "overrides[" + key + "]";
                ctx.objectPath = shown;
                ctx.field = label;
                // Keys use the paths recorded while the included file was built. Renaming an
                // object through an override therefore does not affect the other keys.
                auto target = inner.byPath.find(key);
                if (target == inner.byPath.end())
                    ctx.fail("no object '" + key + "' in " + tmpl->file());
                if (!entry.is_object()) ctx.fail("expected an object of changes");
                change(*target->second, entry, s, label + ".");
            }
        }
        // Done after all changes so that new names count: if an override renames "Body" to
        // "Torso", this scope finds it under "Torso".
        for (GameObject* o : objects)
            addPaths(s, *o, templateRoot ? "" : childPath(parentPath, o->name()));
        return objects;
    }

    // Changes one object as an override entry (or a template reference's own keys)
    // says; values are read in the scope that wrote them.
    void change(GameObject& obj, const Json& entry, Scope& s, const std::string& label) {
        // This is the including file's context, so a wrong value is reported where the change was
        // written.
        ReadContext& ctx = s.ctx;
        const bool referenceNode = label.empty();  // the node's own keys, beside "template"
        for (auto& [k, v] : entry.items()) {
            if (isOneOf(k, kOverrideKeys)) continue;
            if (referenceNode && (k == "template" || k == "overrides")) continue;
            // A key that is not an object key must name a component type the object already has.
            // Components listed under this entry's "components" are added further down, so its
            // other keys cannot address them.
            ctx.field = label + k;
            const ComponentType* type = ComponentRegistry::global().find(k);
            if (!type) ctx.fail("unknown key: neither an object key nor a component type");
            if (!v.is_object()) ctx.fail("expected an object of field values");
            Component* comp = nullptr;
            // Takes the first live component that the type accepts; a second one of that type
            // cannot be reached through an override.
            for (auto& c : obj.components())
                if (!c->isDestroyed() && type->isInstance(*c)) {
                    comp = c.get();
                    break;
                }
            if (!comp) ctx.fail("the object has no " + k + " component to change");
            // Field names are checked now and values read later. "enabled" is not a registered
            // field, so it is applied at once.
            for (auto& [f, fv] : v.items()) {
                ctx.field = label + k + "." + f;
                if (f == "enabled") {
                    bool on = true;
                    FieldCodec<bool>::read(fv, on, ctx);
                    comp->setEnabled(on);
                } else if (!type->field(f)) {
                    ctx.fail("unknown field");
                }
            }
            // Queued after the component's own entry, so it is read later and wins: a template's 2
            // is written first, then the override's 5. With nested references the outermost file
            // is queued last. Fields not named here keep their earlier value.
            pending_.push_back({comp, type, &v, &s, ctx.objectPath, label + k});
        }
        if (auto it = entry.find("name"); it != entry.end()) {
            ctx.field = label + "name";
            std::string name;
            FieldCodec<std::string>::read(*it, name, ctx);
            obj.setName(name);
        }
        setObjectKeys(obj, entry, ctx, label);
        if (auto it = entry.find("components"); it != entry.end())
            addComponents(obj, *it, s, ctx.objectPath, label);
    }

    void setObjectKeys(GameObject& obj, const Json& node, ReadContext& ctx,
                       const std::string& label) {
        // Tells whether the key was present. An absent key calls no setter, so the starting values
        // below never reach the object and an override changes just what it names.
        auto read = [&](const char* key, auto& value) {
            if (auto it = node.find(key); it != node.end()) {
                ctx.field = label + key;
                FieldCodec<std::decay_t<decltype(value)>>::read(*it, value, ctx);
                return true;
            }
            return false;
        };
        std::string tag;
        if (read("tag", tag)) obj.setTag(tag);
        int layer = 0;
        if (read("layer", layer)) {
            // Checked before setLayer, so -1 and 32 fail with the file and the object named.
            if (layer < 0 || layer > 31) ctx.fail("a layer is a number from 0 to 31");
            obj.setLayer(layer);
        }
        Vec3 v;
        if (read("position", v)) obj.setLocalPosition(v);
        float rot = 0;
        if (read("rotation", rot)) obj.setLocalRotation(rot);
        Vec3 scale = Vec3::one();
        if (read("scale", scale)) obj.setLocalScale(scale);
        bool active = true;
        if (read("active", active)) obj.setActive(active);
    }

    void addComponents(GameObject& obj, const Json& list, Scope& s, const std::string& path,
                       const std::string& label) {
        // Serves both a node's own list and the list in an override. There the new components are
        // added to those the object already has, even when the type is the same.
        ReadContext& ctx = s.ctx;
        ctx.objectPath = path;
        ctx.field = label + "components";
        if (!list.is_array()) ctx.fail("expected an array of components");
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& cj = list[i];
            ctx.field = label + "components[" + std::to_string(i) + "]";
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                ctx.fail("a component needs a \"type\" text");
            std::string typeName = cj["type"].get<std::string>();
            const ComponentType* type = ComponentRegistry::global().find(typeName);
            if (!type) ctx.fail("unknown component type '" + typeName + "'");
            // A registered type may have no create function; such a type can be found by name but
            // not made here.
            if (!type->create)
                ctx.fail("component type '" + typeName + "' cannot be created from a template");
            for (auto& [k, val] : cj.items()) {
                (void)val;
                // Checking each key here is what lets readFields use the result of field() without
                // a null test.
                if (k != "type" && k != "enabled" && !type->field(k)) {
                    ctx.field = label + typeName + "." + k;
                    ctx.fail("unknown field");
                }
            }
            auto comp = type->create();
            if (auto e = cj.find("enabled"); e != cj.end()) {
                ctx.field = label + typeName + ".enabled";
                bool en = true;
                FieldCodec<bool>::read(*e, en, ctx);
                // Set before the component joins the object, so it is never attached in the wrong
                // state.
                comp->setEnabled(en);
            }
            // Ownership moves to the object; the raw pointer is kept for the queue.
            Component* raw = obj.addComponent(std::move(comp), true);
            pending_.push_back({raw, type, &cj, &s, path, label + typeName});
        }
    }

    // The objects of an included tree under the paths of the scope that includes it.
    static void addPaths(Scope& s, GameObject& obj, const std::string& path) {
        // A path already taken in the including file is kept, but the walk still goes on to the
        // children, whose paths may be free.
        if (!s.byPath.count(path)) s.byPath[path] = &obj;
        for (auto& child : obj.children()) addPaths(s, *child, childPath(path, child->name()));
    }

    // Runs once, after the whole tree and all included trees exist, so a field may refer to an
    // object written further down. The queue's order decides which value stays when a field
    // appears twice.
    void readFields() {
        for (auto& p : pending_) {
            ReadContext& ctx = p.scope->ctx;
            ctx.objectPath = p.path;
            for (auto& [k, val] : p.data->items()) {
                if (k == "type" || k == "enabled") continue;
                const FieldInfo* f = p.type->field(k);
                ctx.field = p.label + "." + k;
                f->read(*p.component, val, ctx);
            }
        }
    }

    World& world_;
    std::vector<std::unique_ptr<Scope>> scopes_;
    std::vector<const Template*> chain_;  // templates being built, outermost first
    std::vector<Pending> pending_;
    std::vector<GameObject*> made_;  // objects made at the top level
    int objects_ = 0;                // objects made, included templates' too
};

// Adding a kind again replaces its maker.
void AssetKinds::add(std::string kind, Maker maker) {
    kinds()[std::move(kind)] = std::move(maker);
}

const AssetKinds::Maker* AssetKinds::find(std::string_view kind) {
    auto it = kinds().find(std::string(kind));
    // The address of a map element survives later additions, so the pointer stays good until its
    // kind is removed.
    return it == kinds().end() ? nullptr : &it->second;
}

std::shared_ptr<Template> Template::parse(const std::string& text, const std::string& file) {
    Json data = Json::parse(text, nullptr, false);
    if (data.is_discarded()) {
        // Parse again with exceptions for the position of the fault.
        try {
            Json ignored = Json::parse(text);
            (void)ignored;
        } catch (const Json::exception& e) {
            throw TemplateError(file + ": not valid JSON: " + jsonErrorText(e));
        }
        throw TemplateError(file + ": not valid JSON");
    }
    return fromJson(std::move(data), file);
}

// Checks just the outer shape. Faults inside nodes, components or assets come up when the template
// is instantiated.
std::shared_ptr<Template> Template::fromJson(Json data, const std::string& file) {
    if (!data.is_object() || (!data.contains("root") && !data.contains("roots")))
        throw TemplateError(file + ": a template needs a \"root\" object or a \"roots\" array");
    if (data.contains("roots") && !data["roots"].is_array())
        throw TemplateError(file + ": \"roots\" must be an array");
    if (data.contains("assets") && !data["assets"].is_object())
        throw TemplateError(file + ": \"assets\" must be an object of id -> asset");
    return std::shared_ptr<Template>(new Template(std::move(data), file));
}

std::shared_ptr<Asset> Template::localAsset(const std::string& id, ReadContext& ctx) const {
    // Made on first use and then kept, so all objects built from this template share one asset per
    // id.
    if (auto it = assets_.find(id); it != assets_.end()) return it->second;
    auto all = data_.find("assets");
    if (all == data_.end() || !all->contains(id))
        ctx.fail("reference to an undeclared asset '" + id + "'");
    const Json& a = (*all)[id];
    if (!a.is_object() || !a.contains("kind") || !a["kind"].is_string())
        ctx.fail("asset '" + id + "' needs a \"kind\" text");
    const AssetKinds::Maker* maker = AssetKinds::find(a["kind"].get<std::string>());
    if (!maker)
        ctx.fail("asset '" + id + "' has an unknown kind '" + a["kind"].get<std::string>() + "'");
    // A copy lets messages name the asset while the caller's own object and field stay as they
    // were.
    ReadContext actx = ctx;
    actx.objectPath = "assets/" + id;
    actx.field.clear();
    auto asset = (*maker)(a, actx);
    asset->setName(id);
    // Stored only after the maker has returned, so one that throws leaves no entry and the next
    // use tries again.
    assets_[id] = asset;
    return asset;
}

GameObject* Template::instantiate(World& world, GameObject* parent) const {
    auto all = instantiateAll(world, parent);
    // With several roots this gives the first one; an empty "roots" array gives null.
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Template::instantiateAll(World& world, GameObject* parent) const {
    TemplateBuilder builder(*this, world);
    world.beginBatch();
    std::vector<GameObject*> roots;
    try {
        roots = builder.buildAll(parent);
    } catch (...) {
        // Half-built objects are destroyed before the batch ends, so that ending it does not wake
        // them. The batch is closed on this path too, then the error goes on to the caller.
        for (GameObject* r : builder.made()) world.destroyImmediate(r);
        world.endBatch();
        throw;
    }
    world.endBatch();
    return roots;
}

// ---- deep copy ----------------------------------------------------------------

namespace {
// Copies an object before its children and notes each old-to-new pair in the table. References
// inside the copied components are left for the caller to remap.
GameObject* copyTree(const GameObject& src, GameObject* parent, World& world, RemapTable& table,
                     std::vector<std::pair<Component*, const ComponentType*>>& made) {
    GameObject* dst = world.createObject(src.name(), parent);
    dst->setTag(src.tag());
    dst->setLayer(src.layer());
    dst->setLocalPosition(src.localPosition());
    dst->setLocalRotation(src.localRotation());
    dst->setLocalScale(src.localScale());
    if (!src.activeSelf()) dst->setActive(false);
    table.objects[&src] = dst;
    for (auto& c : src.components()) {
        // Skipped components get no table entry, so the remap step knows no copy for them.
        if (c->isDestroyed()) continue;
        const ComponentType* type = ComponentRegistry::global().typeOf(*c);
        if (!type || !type->clone) {
            // One component that cannot be copied is logged and left out; the rest of the tree is
            // still copied.
            EngineLog::error("instantiate: component " + std::string(c->typeName()) + " on '" +
                             src.path() + "' cannot be copied and was left out");
            continue;
        }
        auto copy = type->clone(*c);
        Component* raw = dst->addComponent(std::move(copy), true);
        table.components[c.get()] = raw;
        made.emplace_back(raw, type);
    }
    for (auto& ch : src.children()) copyTree(*ch, dst, world, table, made);
    return dst;
}
}  // namespace

GameObject* instantiate(const GameObject& original, GameObject* parent, bool keepWorldPlacement) {
    // A copy placed inside its own original would be copied again as it grows.
    for (const GameObject* p = parent; p; p = p->parent())
        if (p == &original)
            throw TemplateError("cannot copy '" + original.path() + "' into itself ('" +
                                parent->path() + "')");
    World& world = original.world();
    RemapTable table;
    std::vector<std::pair<Component*, const ComponentType*>> made;
    world.beginBatch();
    // Remapping has to wait for the full table: a component on the first child may refer to the
    // last child, which has no copy until this call returns.
    GameObject* root = copyTree(original, parent, world, table, made);
    // copyTree set local values, which under another parent give another place; these setters put
    // the root back where the original stands.
    if (keepWorldPlacement) {
        root->setPosition(original.position());
        root->setRotation(original.rotation());
    }
    // Only the root is renamed: "Coin" becomes "Coin(Clone)" and its children keep their names.
    root->setName(original.name() + "(Clone)");
    for (auto& [comp, type] : made)
        for (auto& f : type->fields)
            if (f.remap) f.remap(*comp, table);
    world.endBatch();
    return root;
}

}  // namespace engine

namespace engine {

void World::loadScene(const Template& scene) {
    // Everything that does not survive scene changes goes first, at once.
    std::vector<GameObject*> doomed;
    // The objects are collected first because destroying them while walking roots_ could change
    // the list under the loop.
    for (auto& r : roots_)
        if (!r->persistent_) doomed.push_back(r.get());
    for (GameObject* o : doomed) destroyNow(o);
    releaseGraveyard();
    // The scene takes the file's bare name: "Levels/3.json" gives "3".
    sceneName_ = std::filesystem::path(scene.file()).stem().string();
    // The old objects are gone by now, so a template error thrown here does not bring the previous
    // scene back.
    scene.instantiateAll(*this, nullptr);
}

}  // namespace engine
