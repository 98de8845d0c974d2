/*
 * Turns a mesh into world-space corners and shaded colors, caches both, and appends them to the
 * frame's batch. bounds(), worldCorners() and draw() find the mesh through meshFilter() and then
 * call refresh(), which compares stored keys with the current owner, transform, mesh, material and
 * block. The cached vectors are therefore current only after a refresh. The material is shared
 * until material() is called, which swaps in a private copy.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

// The cache members are not copied. The null owner key makes the first refresh() rebuild
// everything for the new object.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Renderer(o), material_(o.material_), block_(o.block_), hasBlock_(o.hasBlock_) {
    // An instance stays private to its renderer, so the copy gets its own.
    if (o.ownsInstance_ && o.material_) {
        material_ = std::make_shared<Material>(*o.material_);
        ownsInstance_ = true;
    }
}

Material* MeshRenderer::material() {
    // A renderer without a material first gets a default one, which is then copied like a shared
    // one. Later calls return the same instance until setSharedMaterial() replaces it.
    if (!material_) material_ = std::make_shared<Material>();
    if (!ownsInstance_) {
        auto copy = std::make_shared<Material>(*material_);
        copy->setName(material_->name() + " (Instance)");
        material_ = std::move(copy);
        ownsInstance_ = true;
    }
    return material_.get();
}

const MeshFilter* MeshRenderer::meshFilter() const {
    const uint64_t version = World::structureVersion();
    if (filterVersion_ != version) {
        filter_ = ownerOrNull() ? gameObject().getComponent<MeshFilter>() : nullptr;
        filterVersion_ = version;
    }
    return filter_;
}

void MeshRenderer::refresh(const Mesh& mesh) const {
    const GameObject& go = gameObject();
    const auto& verts = mesh.vertices();
    // The mesh is compared by address and by version: the address misses an edit in place, and a
    // copied mesh carries the version of its source.
    bool geometry = ownerKey_ != &go || transformKey_ != go.transformVersion() ||
                    meshPtr_ != &mesh || meshKey_ != mesh.version();
    if (geometry) {
        const Affine2& m = go.worldMatrix();
        world_.resize(verts.size());
        worldBounds_ = {};
        for (size_t i = 0; i < verts.size(); ++i) {
            world_[i] = m.apply(verts[i].xy());
            worldBounds_.encapsulate(world_[i]);
        }
        ownerKey_ = &go;
        transformKey_ = go.transformVersion();
        meshPtr_ = &mesh;
    }
    const Material* mat = material_.get();
    // 0 stands for no block; a block's own version starts at 1.
    uint64_t blockVersion = hasBlock_ ? block_.version() : 0;
    bool shading = geometry || meshKey_ != mesh.version() || materialPtr_ != mat ||
                   materialKey_ != (mat ? mat->version() : 0) || blockKey_ != blockVersion;
    if (shading) {
        const auto& vc = mesh.colors();
        colors_.resize(verts.size());
        const MaterialPropertyBlock* block = hasPropertyBlock() ? &block_ : nullptr;
        // With no material, a default "Shape" one without properties gives white, and the block's
        // overrides still apply to it.
        static const Material fallback;
        const Material& use = mat ? *mat : fallback;
        // Without vertex colors one result serves the whole mesh, so shade() runs once.
        if (vc.empty()) {
            SDL_Color c = GeometryBatch::toSdl(use.shade(block, Color::white()));
            std::fill(colors_.begin(), colors_.end(), c);
        } else {
            for (size_t i = 0; i < verts.size(); ++i)
                colors_[i] = GeometryBatch::toSdl(use.shade(block, vc[i]));
        }
        materialPtr_ = mat;
        materialKey_ = mat ? mat->version() : 0;
        blockKey_ = blockVersion;
    }
    // Stored last, because both comparisons above need the old value.
    meshKey_ = mesh.version();
}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = meshFilter();
    if (!filter || !filter->mesh || filter->mesh->vertices().empty()) return {};
    refresh(*filter->mesh);
    return worldBounds_;
}

const std::vector<Vec2>* MeshRenderer::worldCorners() const {
    const MeshFilter* filter = meshFilter();
    if (!filter || !filter->mesh || filter->mesh->vertices().empty()) return nullptr;
    refresh(*filter->mesh);
    return &world_;
}

bool MeshRenderer::shadedColor(SDL_Color& out) const {
    // worldCorners() is called for its refresh, which fills colors_.
    if (!worldCorners() || colors_.empty()) return false;
    out = colors_.front();
    return true;
}

void MeshRenderer::draw(RenderContext& ctx) {
    const MeshFilter* filter = meshFilter();
    if (!filter || !filter->mesh) return;
    const Mesh& mesh = *filter->mesh;
    if (mesh.indices().empty()) return;
    refresh(mesh);
    if (!worldBounds_.intersects(ctx.visible)) return;

    SDL_Texture* tex = nullptr;
    // A texture needs one uv per vertex; a mesh without uvs is drawn in its plain colors even if
    // the material has a texture.
    bool textured =
        material_ && material_->mainTexture() && mesh.uv().size() == mesh.vertices().size();
    if (textured) tex = material_->mainTexture()->handle();
    ctx.batch.use(tex);
    ctx.batch.countRenderer();
    const Affine2& m = ctx.worldToWindow;
    // Read before the vertices go in. Mesh indices count from 0, so with a base of 12, index 2
    // becomes 14.
    int base = ctx.batch.base();
    ctx.batch.reserve(world_.size(), mesh.indices().size());
    for (size_t i = 0; i < world_.size(); ++i)
        ctx.batch.vertex(m.apply(world_[i]), colors_[i], textured ? mesh.uv()[i] : Vec2{});
    for (int idx : mesh.indices()) ctx.batch.index(base + idx);
}

}  // namespace engine
