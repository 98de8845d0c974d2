#pragma once
// Template: a JSON object tree with components and their field values, the form
// of scenes, windows, levels and prefabs. Instantiating one builds the objects,
// reads every field, resolves references by path, then wakes the components in
// execution order.
//
//   { "assets": { "id": {"kind": "Material", ...} },
//     "root": { "name": "...", "tag": "...", "active": true, "layer": 0,
//               "position": [x,y,z], "rotation": deg, "scale": [x,y,z],
//               "components": [ {"type": "TypeName", "field": value, ...} ],
//               "children": [ ... ] } }
// Scenes may give "roots": [ ... ] instead of "root"; references then start with a
// root's name. Fields: numbers, texts, [x,y(,z)] vectors, [r,g,b(,a)] or "#RRGGBB"
// colors, {"ref": "path"} objects (plus "component" for a component),
// {"asset": "id"} / {"resource": "path"} assets, and callback lists
// [{"target": "path", "component": "Type", "method": "Name", "arg": value}].

#include <map>
#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/GameObject.h"

namespace engine {

class World;

class Template : public Asset {
  public:
    // Parses and checks the shape of a template; throws TemplateError naming `file`.
    static std::shared_ptr<Template> parse(const std::string& text, const std::string& file);
    static std::shared_ptr<Template> fromJson(Json data, const std::string& file);

    const std::string& file() const { return file_; }
    const Json& data() const { return data_; }

    // Builds the tree under `parent` (nullptr: as roots) and returns the first root.
    // A malformed template throws TemplateError and leaves nothing behind.
    GameObject* instantiate(World& world, GameObject* parent = nullptr) const;
    // As instantiate, for every root; returns them all.
    std::vector<GameObject*> instantiateAll(World& world, GameObject* parent = nullptr) const;

  private:
    Template(Json data, std::string file) : data_(std::move(data)), file_(std::move(file)) {}
    std::shared_ptr<Asset> localAsset(const std::string& id, ReadContext& ctx) const;

    Json data_;
    std::string file_;
    mutable std::map<std::string, std::shared_ptr<Asset>> assets_;
};

// Deep copy of a live object tree with its components; references inside the tree
// are rewired to the copies.
GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr,
                        bool keepWorldPlacement = false);

}  // namespace engine
