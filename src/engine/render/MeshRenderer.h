#pragma once
// MeshRenderer: draws the mesh of the MeshFilter on its object with a material
// and an optional per-renderer property block. World-space vertices and their
// shaded colors are cached and rebuilt only when the transform, the mesh, the
// material or the block changed.

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& o);

    // The material as shared with other renderers.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void setSharedMaterial(std::shared_ptr<Material> m) {
        material_ = std::move(m);
        ownsInstance_ = false;
    }
    // This renderer's own instance, copied from the shared material on first use.
    Material* material();
    void setMaterial(std::shared_ptr<Material> m) { setSharedMaterial(std::move(m)); }

    void setPropertyBlock(const MaterialPropertyBlock& block) {
        block_ = block;
        hasBlock_ = true;
    }
    void getPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    bool hasPropertyBlock() const { return hasBlock_ && !block_.isEmpty(); }

    Bounds bounds() const override;
    void draw(RenderContext& ctx) override;
    // The mesh's corners in world units, brought up to date (nullptr without a mesh).
    const std::vector<Vec2>* worldCorners() const;
    // The shaded color of the first corner; false without a mesh.
    bool shadedColor(SDL_Color& out) const;

  private:
    friend void registerRenderComponents();
    void refresh(const Mesh& mesh) const;
    // The mesh filter on the object, looked up again only when the world's structure
    // changed (the lookup casts every component of the object, each frame otherwise).
    const MeshFilter* meshFilter() const;

    std::shared_ptr<Material> material_;
    bool ownsInstance_ = false;
    MaterialPropertyBlock block_;
    bool hasBlock_ = false;

    // Cache.
    mutable const MeshFilter* filter_ = nullptr;
    mutable uint64_t filterVersion_ = 0;
    mutable std::vector<Vec2> world_;
    mutable std::vector<SDL_Color> colors_;
    mutable Bounds worldBounds_;
    mutable uint64_t transformKey_ = 0, meshKey_ = 0, materialKey_ = 0, blockKey_ = 0;
    mutable const GameObject* ownerKey_ = nullptr;
    mutable const Mesh* meshPtr_ = nullptr;
    mutable const Material* materialPtr_ = nullptr;
};

}  // namespace engine
