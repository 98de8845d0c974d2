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
// colors, enumerations by name ("Dynamic") or number, {"ref": "path"} objects
// (plus "component" for a component), {"asset": "id"} / {"resource": "path"}
// assets, and callback lists
// [{"target": "path", "component": "Type", "method": "Name", "arg": value}].
//
// Template references. A node with "template" instantiates another template,
// found by resource path, in its place:
//
//   { "template": "_UI/主界面", "name": "Home", "active": false,
//     "components": [ {"type": "Extra", ...} ],
//     "Image": {"color": "#FF0000"},
//     "overrides": { "SafeArea/Title": {"position": [0, 40], "Text": {"fontSize": 90}},
//                    "SafeArea/Tap":   {"components": [ {"type": "Pulse"} ]} } }
//
// The node's own keys and each entry of "overrides" change one object of the
// included tree after it is built: "name", "tag", "active", "layer", "position",
// "rotation" and "scale" replace its values; "components" adds components; a key
// naming a component type sets fields (and "enabled") of the first component of
// that type on the object. The node's own keys apply to the included root, so a
// template of several roots takes "overrides" only (keyed by root name).
//
// Paths. Each template has its own paths: in a "root" template the root is ""
// and its descendants "child/grandchild"; in a "roots" template each root is its
// name. An included template resolves its own references in its own paths, as
// when it is instantiated alone, and cannot see the tree that includes it. In the
// including template the included objects join its paths where the node stands:
// a node at "UI/Dynamic" including a root named "主界面" puts that root at
// "UI/Dynamic/主界面" and its child "SafeArea" at "UI/Dynamic/主界面/SafeArea";
// the roots of a several-roots template become siblings there. Everything the
// including template writes (override values, added components) is read in the
// including template's paths and assets. Override keys are paths of the included
// template as it sees itself ("" is its root), through templates that it
// includes in turn, before this node's renames. Where two objects share a path
// the first one built keeps it.
//
// Limits: a reference cycle (a includes b includes a) is refused with the chain
// of files; nesting deeper than kMaxDepth levels, children and references
// together, is refused instead of exhausting the stack, and more than kMaxObjects
// objects instead of stalling the frame.

#include <map>
#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/GameObject.h"

namespace engine {

class World;

class Template : public Asset {
  public:
    // Deepest nesting of children and template references together.
    static constexpr int kMaxDepth = 64;
    // Objects one instantiation may build, included templates' too: the largest
    // window has under 300, so a template past this is damaged, and building it
    // would stall the frame.
    static constexpr int kMaxObjects = 10000;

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
    friend class TemplateBuilder;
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
