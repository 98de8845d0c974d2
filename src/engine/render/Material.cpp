/*
 * Holds a shader name with named numbers, colors and an optional texture, and works out the color
 * of a vertex from them. Materials and override blocks stamp themselves from one counter on every
 * change, which lets a renderer compare version numbers instead of values. shade() joins the two:
 * a property comes from the block first, then from the material, then from a default. Materials in
 * JSON are built by the reader that registerAssetKind() installs.
 */
#include "engine/render/Material.h"

#include <atomic>
#include <set>

#include "engine/Log.h"
#include "engine/render/SpriteLibrary.h"

namespace engine {

namespace {
// The increment comes before the return, so the first number handed out is 2. That leaves 1 for a
// block that was never changed, and 0 for "no block" or "no material" in the cache keys of
// MeshRenderer.
std::atomic<uint64_t> g_versions{1};
uint64_t nextVersion() {
    return ++g_versions;
}

// Shaders this renderer knows; "Shape" is the piece shader, the others are unlit.
const std::set<std::string, std::less<>> kShaders = {"Shape", "Unlit", "Sprite", "UI",
                                                     "ImageFlash"};

// The darkest end of a "Shape" gradient, as a fraction of the base color. Deep
// enough that a row of pieces reads as shaded, light enough to keep the hue.
constexpr float kGradientFloor = 0.45f;
}  // namespace

void MaterialPropertyBlock::setFloat(const std::string& name, float v) {
    floats_[name] = v;
    version_ = nextVersion();
}
void MaterialPropertyBlock::setColor(const std::string& name, Color c) {
    colors_[name] = c;
    version_ = nextVersion();
}
std::optional<float> MaterialPropertyBlock::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? std::nullopt : std::optional<float>(it->second);
}
std::optional<Color> MaterialPropertyBlock::getColor(const std::string& name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? std::nullopt : std::optional<Color>(it->second);
}
void MaterialPropertyBlock::clear() {
    floats_.clear();
    colors_.clear();
    version_ = nextVersion();
}

Material::Material(std::string shader) : shader_(std::move(shader)), version_(nextVersion()) {}

// A new property member must be added to this list by hand, or instances would lose it.
Material::Material(const Material& other)
    : Asset(other),
      shader_(other.shader_),
      floats_(other.floats_),
      colors_(other.colors_),
      mainTexture_(other.mainTexture_),
      version_(nextVersion()) {}

void Material::touch() {
    version_ = nextVersion();
}
void Material::setShader(std::string shader) {
    shader_ = std::move(shader);
    touch();
}
void Material::setFloat(const std::string& name, float v) {
    floats_[name] = v;
    touch();
}
void Material::setColor(const std::string& name, Color c) {
    colors_[name] = c;
    touch();
}
float Material::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}
Color Material::getColor(const std::string& name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color::white() : it->second;
}
void Material::setMainTexture(std::shared_ptr<Texture> t) {
    mainTexture_ = std::move(t);
    touch();
}

Color Material::shade(const MaterialPropertyBlock* block, Color vertex) const {
    // Looks in the block, then in the material. An empty result means neither has the name, which
    // lets the caller pick its own default.
    auto color = [&](const std::string& n) -> std::optional<Color> {
        if (block)
            if (auto c = block->getColor(n)) return c;
        if (auto it = colors_.find(n); it != colors_.end()) return it->second;
        return std::nullopt;
    };
    auto number = [&](const std::string& n) -> std::optional<float> {
        if (block)
            if (auto f = block->getFloat(n)) return f;
        if (auto it = floats_.find(n); it != floats_.end()) return it->second;
        return std::nullopt;
    };
    if (shader_ == "Shape") {
        Color base = color("_ColorOne").value_or(Color::white());
        // Without "_Strength" the base color stays flat. With it, a red of 0.8 has a dark end of
        // 0.36, so a strength of 0.5 gives 0.58. Values outside 0 to 1 are clamped, and alpha is
        // the same at both ends.
        if (auto s = number("_Strength")) {
            // Gradient pieces run from a darker shade of the color up to the color
            // itself as their strength grows along the outline.
            float t = clampf(*s, 0, 1);
            Color dark{base.r * kGradientFloor, base.g * kGradientFloor, base.b * kGradientFloor,
                       base.a};
            base = Color::lerp(dark, base, t);
        }
        return base * vertex;
    }
    // Each name is settled on its own, so a "_Color" in the material wins over a "_ColorOne" in
    // the block.
    Color base = color("_Color").value_or(color("_ColorOne").value_or(Color::white()));
    return base * vertex;
}

void Material::registerAssetKind() {
    AssetKinds::add("Material", [](const Json& j, ReadContext& ctx) -> std::shared_ptr<Asset> {
        auto m = std::make_shared<Material>();
        if (auto it = j.find("shader"); it != j.end()) {
            if (!it->is_string()) ctx.fail("a material's \"shader\" must be a string");
            std::string s = it->get<std::string>();
            // An unknown name is kept with a warning, because shade() gives a flat color for
            // whatever is not "Shape".
            if (!kShaders.count(s))
                EngineLog::warning("material uses the unknown shader '" + s + "'; drawn unlit");
            m->shader_ = s;
        }
        if (auto it = j.find("colors"); it != j.end()) {
            if (!it->is_object()) ctx.fail("a material's \"colors\" must be an object of colors");
            for (auto& [name, value] : it->items()) {
                Color c;
                // While the value is read, the path names the entry itself, such as
                // "colors._ColorOne"; the old path is then put back for the next entry.
                std::string field = ctx.field;
                ctx.field = "colors." + name;
                FieldCodec<Color>::read(value, c, ctx);
                ctx.field = field;
                m->colors_[name] = c;
            }
        }
        if (auto it = j.find("floats"); it != j.end()) {
            if (!it->is_object()) ctx.fail("a material's \"floats\" must be an object of numbers");
            for (auto& [name, value] : it->items()) {
                if (!value.is_number())
                    ctx.fail("material float \"" + name + "\" must be a number");
                std::string field = ctx.field;
                ctx.field = "floats." + name;
                m->floats_[name] = detail::finiteFloat(value, ctx);
                ctx.field = field;
            }
        }
        // The texture is named through a sprite, but the material keeps only the sprite's texture.
        // A null counts as no texture.
        if (auto it = j.find("texture"); it != j.end() && !it->is_null()) {
            if (!it->is_string()) ctx.fail("a material's \"texture\" must be a sprite name");
            auto sprite = SpriteLibrary::find(it->get<std::string>());
            if (!sprite)
                ctx.fail("material texture '" + it->get<std::string>() + "' was not found");
            m->mainTexture_ = sprite->texture();
        }
        // The reader wrote the members directly, past the setters, so one touch here covers them
        // all.
        m->touch();
        return m;
    });
}

}  // namespace engine
