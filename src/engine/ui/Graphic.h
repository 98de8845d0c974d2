#pragma once
// Graphic: the base of drawn UI elements (images, texts). It has a color, an
// optional material, and decides whether pointer presses may land on it
// (`raycastTarget`). Selectables tint it through setTint.

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// What a UI element draws with.
struct UiDrawContext {
    GeometryBatch& batch;
    Affine2 canvasToWindow;
    float scale = 1;  // screen pixels per canvas unit
    float alpha = 1;  // canvas groups along the way
};

class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;
    std::shared_ptr<Material> material;

    Graphic() = default;
    Graphic(const Graphic& o)
        : Component(o), color(o.color), raycastTarget(o.raycastTarget), material(o.material) {}

    void setTint(Color tint) { tint_ = tint; }
    Color tint() const { return tint_; }
    // Color after tint and group alpha.
    Color drawColor(const UiDrawContext& ctx) const;

    virtual void drawUi(UiDrawContext& ctx, const RectTransform::Placement& placement) = 0;
    // Whether a point in canvas units hits this graphic.
    bool raycast(Vec2 canvasPoint) const;

  protected:
    // A quad over `r` (layout space) with corner uvs bottom-left, bottom-right,
    // top-right, top-left.
    static void quad(UiDrawContext& ctx, const RectTransform::Placement& p, const Rect& r,
                     SDL_Color color, const Vec2 uv[4]);

  private:
    Color tint_ = Color::white();
};

}  // namespace engine
