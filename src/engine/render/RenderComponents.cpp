#include "engine/render/RenderComponents.h"

#include "engine/Reflection.h"
#include "engine/render/BackdropCache.h"
#include "engine/render/Camera.h"
#include "engine/render/EdgeFringe.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WindowSurround.h"

namespace engine {

namespace {

// {"vertices": [[x,y(,z)], ...], "indices": [...], "colors": [...]} (colors optional).
std::shared_ptr<Mesh> readMesh(const Json& j, ReadContext& ctx) {
    // A null is a valid value and means no mesh; anything else has to be an object.
    if (j.is_null()) return nullptr;
    if (!j.is_object()) ctx.fail("a mesh is an object with \"vertices\" and \"indices\"");
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    std::vector<Color> colors;
    // A missing key leaves its list empty, so an object without any keys gives an empty mesh.
    if (auto it = j.find("vertices"); it != j.end())
        FieldCodec<std::vector<Vec3>>::read(*it, vertices, ctx);
    if (auto it = j.find("indices"); it != j.end())
        FieldCodec<std::vector<int>>::read(*it, indices, ctx);
    if (auto it = j.find("colors"); it != j.end())
        FieldCodec<std::vector<Color>>::read(*it, colors, ctx);
    auto mesh = std::make_shared<Mesh>();
    // Vertices go in first because the other two setters check against their count. With 3
    // vertices, an index of 3 or a list of 2 colors makes the setter throw, and the catch below
    // passes its message on to the read context.
    try {
        mesh->setVertices(std::move(vertices));
        mesh->setIndices(std::move(indices));
        mesh->setColors(std::move(colors));
    } catch (const std::invalid_argument& e) {
        ctx.fail(e.what());
    }
    return mesh;
}

void readSpriteName(SpriteRenderer& r, const Json& j, ReadContext& ctx) {
    r.setSpriteName(SpriteLibrary::readName(j, ctx));
}

}  // namespace

void registerRenderComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    Material::registerAssetKind();
    SpriteLibrary::registerImageLoader();

    auto& reg = ComponentRegistry::global();
    reg.add<Camera>("Camera")
        .field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth);
    reg.add<WindowSurround>("WindowSurround")
        .field("topColor", &WindowSurround::topColor)
        .field("bottomColor", &WindowSurround::bottomColor)
        .field("glowColor", &WindowSurround::glowColor)
        .field("edgeColor", &WindowSurround::edgeColor)
        .field("glowWidth", &WindowSurround::glowWidth);
    reg.add<BackdropCache>("BackdropCache");
    reg.add<Renderer>("Renderer").field("sortingOrder", &Renderer::sortingOrder);
    reg.add<SpriteRenderer>("SpriteRenderer")
        .base("Renderer")
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("size", &SpriteRenderer::size)
        .field("pixelExact", &SpriteRenderer::pixelExact)
        .field("sprite",
               std::function<void(SpriteRenderer&, const Json&, ReadContext&)>(readSpriteName));
    reg.add<EdgeFringe>("EdgeFringe").base("Renderer");
    reg.add<MeshFilter>("MeshFilter")
        .field("mesh", std::function<void(MeshFilter&, const Json&, ReadContext&)>(
                           [](MeshFilter& f, const Json& j, ReadContext& ctx) {
                               f.mesh = readMesh(j, ctx);
                           }));
    reg.add<MeshRenderer>("MeshRenderer")
        .base("Renderer")
        .field("material", std::function<void(MeshRenderer&, const Json&, ReadContext&)>(
                               [](MeshRenderer& r, const Json& j, ReadContext& ctx) {
                                   std::shared_ptr<Material> m;
                                   FieldCodec<std::shared_ptr<Material>>::read(j, m, ctx);
                                   r.setSharedMaterial(std::move(m));
                               }));
    reg.add<LineRenderer>("LineRenderer")
        .base("Renderer")
        .field("positions", &LineRenderer::positions)
        .field("width", &LineRenderer::width)
        .field("color", &LineRenderer::color)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("loop", &LineRenderer::loop);
    reg.add<ParticleSystem>("ParticleSystem")
        .base("Renderer")
        .field("count", &ParticleSystem::count, 0, 10000)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("lifetimeJitter", &ParticleSystem::lifetimeJitter)
        .field("speedMin", &ParticleSystem::speedMin)
        .field("speedMax", &ParticleSystem::speedMax)
        .field("direction", &ParticleSystem::direction)
        .field("spread", &ParticleSystem::spread)
        .field("gravity", &ParticleSystem::gravity)
        .field("startColors", &ParticleSystem::startColors)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("fadeOut", &ParticleSystem::fadeOut)
        .field("bursts", &ParticleSystem::bursts, 0, 10000)
        .field("interval", &ParticleSystem::interval)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("sprite", std::function<void(ParticleSystem&, const Json&, ReadContext&)>(
                             [](ParticleSystem& p, const Json& j, ReadContext& ctx) {
                                 p.spriteName = SpriteLibrary::readName(j, ctx);
                             }))
        .method("play", &ParticleSystem::play)
        .method("stop", &ParticleSystem::stop);
}

}  // namespace engine
