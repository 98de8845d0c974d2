#include "engine/Template.h"

#include <filesystem>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace engine {

namespace {

std::unordered_map<std::string, AssetKinds::Maker>& kinds() {
    static std::unordered_map<std::string, AssetKinds::Maker> map;
    return map;
}

const char* const kNodeKeys[] = {"name",     "tag",   "active",     "layer",   "position",
                                 "rotation", "scale", "components", "children"};

bool isNodeKey(const std::string& k) {
    for (const char* n : kNodeKeys)
        if (k == n) return true;
    return false;
}

struct Builder {
    const Template& tmpl;
    World& world;
    ReadContext ctx;
    std::unordered_map<std::string, GameObject*> byPath;
    struct Pending {
        Component* component;
        const ComponentType* type;
        const Json* data;
        std::string path;
    };
    std::vector<Pending> pending;
    std::vector<GameObject*> roots;

    void checkNode(const Json& node, const std::string& path) {
        ctx.objectPath = path;
        ctx.field.clear();
        if (!node.is_object()) ctx.fail("expected an object node");
        for (auto& [k, v] : node.items()) {
            (void)v;
            if (!isNodeKey(k)) {
                ctx.field = k;
                ctx.fail("unknown object key");
            }
        }
    }

    GameObject* build(const Json& node, GameObject* parent, const std::string& prefix,
                      bool isRootOfTemplate) {
        std::string name = "GameObject";
        ctx.objectPath = prefix.empty() ? "(root)" : prefix;
        checkNode(node, ctx.objectPath);
        if (auto it = node.find("name"); it != node.end()) {
            ctx.field = "name";
            FieldCodec<std::string>::read(*it, name, ctx);
        }
        std::string path =
            isRootOfTemplate ? prefix : (prefix.empty() ? name : prefix + "/" + name);
        ctx.objectPath = path.empty() ? name : path;
        GameObject* obj = world.createObject(name, parent);
        if (!parent || isRootOfTemplate) roots.push_back(obj);
        if (!byPath.count(path)) byPath[path] = obj;

        auto read = [&](const char* key, auto& value) {
            if (auto it = node.find(key); it != node.end()) {
                ctx.field = key;
                FieldCodec<std::decay_t<decltype(value)>>::read(*it, value, ctx);
                return true;
            }
            return false;
        };
        std::string tag;
        if (read("tag", tag)) obj->setTag(tag);
        int layer = 0;
        if (read("layer", layer)) obj->setLayer(layer);
        Vec3 v;
        if (read("position", v)) obj->setLocalPosition(v);
        float rot = 0;
        if (read("rotation", rot)) obj->setLocalRotation(rot);
        Vec3 s = Vec3::one();
        if (read("scale", s)) obj->setLocalScale(s);
        bool active = true;
        if (read("active", active) && !active) obj->setActive(false);

        if (auto it = node.find("components"); it != node.end()) {
            ctx.field = "components";
            if (!it->is_array()) ctx.fail("expected an array of components");
            for (size_t i = 0; i < it->size(); ++i) {
                const Json& cj = (*it)[i];
                ctx.field = "components[" + std::to_string(i) + "]";
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                    ctx.fail("a component needs a \"type\" text");
                std::string typeName = cj["type"].get<std::string>();
                const ComponentType* type = ComponentRegistry::global().find(typeName);
                if (!type) ctx.fail("unknown component type '" + typeName + "'");
                if (!type->create)
                    ctx.fail("component type '" + typeName + "' cannot be created from a template");
                for (auto& [k, val] : cj.items()) {
                    (void)val;
                    if (k != "type" && k != "enabled" && !type->field(k)) {
                        ctx.field = typeName + "." + k;
                        ctx.fail("unknown field");
                    }
                }
                auto comp = type->create();
                if (auto e = cj.find("enabled"); e != cj.end()) {
                    ctx.field = typeName + ".enabled";
                    bool en = true;
                    FieldCodec<bool>::read(*e, en, ctx);
                    comp->setEnabled(en);
                }
                Component* raw = obj->addComponent(std::move(comp), true);
                pending.push_back({raw, type, &cj, ctx.objectPath});
            }
        }
        if (auto it = node.find("children"); it != node.end()) {
            ctx.objectPath = path.empty() ? name : path;
            ctx.field = "children";
            if (!it->is_array()) ctx.fail("expected an array of child objects");
            for (auto& child : *it) build(child, obj, path, false);
        }
        return obj;
    }

    void readFields() {
        for (auto& p : pending) {
            ctx.objectPath = p.path;
            for (auto& [k, val] : p.data->items()) {
                if (k == "type" || k == "enabled") continue;
                const FieldInfo* f = p.type->field(k);
                ctx.field = p.type->name + "." + k;
                f->read(*p.component, val, ctx);
            }
        }
    }
};

}  // namespace

void AssetKinds::add(std::string kind, Maker maker) {
    kinds()[std::move(kind)] = std::move(maker);
}

const AssetKinds::Maker* AssetKinds::find(std::string_view kind) {
    auto it = kinds().find(std::string(kind));
    return it == kinds().end() ? nullptr : &it->second;
}

std::shared_ptr<Template> Template::parse(const std::string& text, const std::string& file) {
    Json data = Json::parse(text, nullptr, false);
    if (data.is_discarded()) {
        // Parse again with exceptions for the position of the fault.
        try {
            Json ignored = Json::parse(text);
            (void)ignored;
        } catch (const Json::parse_error& e) {
            throw TemplateError(file + ": not valid JSON: " + e.what());
        }
        throw TemplateError(file + ": not valid JSON");
    }
    return fromJson(std::move(data), file);
}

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
    ReadContext actx = ctx;
    actx.objectPath = "assets/" + id;
    actx.field.clear();
    auto asset = (*maker)(a, actx);
    asset->setName(id);
    assets_[id] = asset;
    return asset;
}

GameObject* Template::instantiate(World& world, GameObject* parent) const {
    auto all = instantiateAll(world, parent);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Template::instantiateAll(World& world, GameObject* parent) const {
    Builder b{*this, world, {}, {}, {}, {}};
    b.ctx.file = file_;
    b.ctx.resolveObject = [&b](std::string_view path) -> GameObject* {
        auto it = b.byPath.find(std::string(path));
        return it == b.byPath.end() ? nullptr : it->second;
    };
    b.ctx.resolveAsset = [this, &b](const Json& j) -> std::shared_ptr<Asset> {
        if (j.is_object() && j.contains("asset") && j["asset"].is_string())
            return localAsset(j["asset"].get<std::string>(), b.ctx);
        if (j.is_object() && j.contains("resource") && j["resource"].is_string()) {
            std::string path = j["resource"].get<std::string>();
            auto a = Resources::instance().load(path);
            if (!a) b.ctx.fail("missing resource '" + path + "'");
            return a;
        }
        b.ctx.fail("expected an asset reference {\"asset\": id} or {\"resource\": path}");
    };

    world.beginBatch();
    try {
        if (auto it = data_.find("root"); it != data_.end()) {
            b.build(*it, parent, "", true);
        } else {
            for (auto& node : data_["roots"]) {
                std::string name =
                    node.is_object() && node.contains("name") && node["name"].is_string()
                        ? node["name"].get<std::string>()
                        : "GameObject";
                b.build(node, parent, name, true);
            }
        }
        b.readFields();
    } catch (...) {
        for (GameObject* r : b.roots) world.destroyImmediate(r);
        world.endBatch();
        throw;
    }
    world.endBatch();
    return b.roots;
}

// ---- deep copy ----------------------------------------------------------------

namespace {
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
        if (c->isDestroyed()) continue;
        const ComponentType* type = ComponentRegistry::global().typeOf(*c);
        if (!type || !type->clone) {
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
    World& world = original.world();
    RemapTable table;
    std::vector<std::pair<Component*, const ComponentType*>> made;
    world.beginBatch();
    GameObject* root = copyTree(original, parent, world, table, made);
    if (keepWorldPlacement) {
        root->setPosition(original.position());
        root->setRotation(original.rotation());
    }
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
    for (auto& r : roots_)
        if (!r->persistent_) doomed.push_back(r.get());
    for (GameObject* o : doomed) destroyNow(o);
    releaseGraveyard();
    sceneName_ = std::filesystem::path(scene.file()).stem().string();
    scene.instantiateAll(*this, nullptr);
}

}  // namespace engine
