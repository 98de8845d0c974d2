#pragma once
// Material: a shader name with named float and color properties (and an
// optional main texture). Renderers share a material unless they ask for an
// instance of their own; a MaterialPropertyBlock overrides properties for one
// renderer without copying the material.
//
// Template asset kind "Material":
//   {"kind": "Material", "shader": "Shape", "colors": {"_ColorOne": [r,g,b,a]},
//    "floats": {"_Strength": 0.5}, "texture": "sprite name"}

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Asset.h"
#include "engine/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class MaterialPropertyBlock {
  public:
    void setFloat(const std::string& name, float v);
    void setColor(const std::string& name, Color c);
    std::optional<float> getFloat(const std::string& name) const;
    std::optional<Color> getColor(const std::string& name) const;
    bool isEmpty() const { return floats_.empty() && colors_.empty(); }
    void clear();
    // Changes whenever a property does; renderers cache their colors by it.
    uint64_t version() const { return version_; }

  private:
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    uint64_t version_ = 1;
};

class Material : public Asset {
  public:
    explicit Material(std::string shader = "Shape");
    // An instance: same shader, properties and texture, changed independently.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    const std::string& shader() const { return shader_; }
    void setShader(std::string shader);

    void setFloat(const std::string& name, float v);
    void setColor(const std::string& name, Color c);
    float getFloat(const std::string& name) const;  // 0 when unset
    Color getColor(const std::string& name) const;  // white when unset
    bool hasFloat(const std::string& name) const { return floats_.count(name) != 0; }
    bool hasColor(const std::string& name) const { return colors_.count(name) != 0; }
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Color>& colors() const { return colors_; }

    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void setMainTexture(std::shared_ptr<Texture> t);

    // Globally unique per change, so a copy never shares a version with its source.
    uint64_t version() const { return version_; }

    // The color a vertex gets from this material's shader, with the block's
    // overrides, times the vertex's own color.
    Color shade(const MaterialPropertyBlock* block, Color vertex) const;

    // Registers the "Material" asset kind.
    static void registerAssetKind();

  private:
    void touch();

    std::string shader_;
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::shared_ptr<Texture> mainTexture_;
    uint64_t version_ = 0;
};

}  // namespace engine
