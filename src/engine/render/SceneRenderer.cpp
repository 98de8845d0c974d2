#include "engine/render/SceneRenderer.h"

#include <algorithm>

#include "engine/Platform.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

bool intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
    return SDL_IntersectRect(&a, &b, &out);
}

struct UiPass {
    GeometryBatch& batch;
    SDL_Renderer* renderer;
    float scale;
    Affine2 canvasToWindow;
    SDL_Rect clip;
    bool clipped = false;

    void visit(GameObject& o, const RectTransform::Placement& parent, float alpha) {
        if (!o.activeInHierarchy()) return;
        for (auto* g : o.getComponents<CanvasGroup>())
            if (g->enabled()) alpha *= g->alpha;
        if (alpha <= 0) return;
        RectTransform::Placement here = parent;
        if (auto* rt = o.getComponent<RectTransform>(); rt && !o.getComponent<Canvas>())
            here = rt->placeIn(parent);
        UiDrawContext ctx{batch, canvasToWindow, scale, alpha};
        for (auto* g : o.getComponents<Graphic>())
            if (g->enabled()) g->drawUi(ctx, here);

        auto* scroll = o.getComponent<ScrollRect>();
        bool clipHere = scroll && scroll->enabled() && scroll->clipContent;
        SDL_Rect saved = clip;
        bool savedOn = clipped;
        if (clipHere) {
            Affine2 m = canvasToWindow * here.toCanvas;
            Vec2 a = m.apply(here.rect.min()), b = m.apply(here.rect.max());
            SDL_Rect r{static_cast<int>(std::floor(std::min(a.x, b.x))),
                       static_cast<int>(std::floor(std::min(a.y, b.y))),
                       static_cast<int>(std::ceil(std::fabs(b.x - a.x))),
                       static_cast<int>(std::ceil(std::fabs(b.y - a.y)))};
            SDL_Rect next = r;
            if (clipped && !intersect(clip, r, next)) next = {0, 0, 0, 0};
            batch.flush();
            clip = next;
            clipped = true;
            SDL_RenderSetClipRect(renderer, &clip);
        }
        for (auto& ch : o.children()) visit(*ch, here, alpha);
        if (clipHere) {
            batch.flush();
            clip = saved;
            clipped = savedOn;
            SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
        }
    }
};

}  // namespace

void SceneRenderer::collect(GameObject& o) {
    if (!o.activeInHierarchy()) return;
    // Canvases draw their own subtrees after the world.
    if (o.getComponent<Canvas>()) return;
    for (auto& c : o.components()) {
        if (c->isDestroyed() || !c->enabled()) continue;
        if (auto* r = dynamic_cast<Renderer*>(c.get()))
            items_.push_back({r, r->sortingOrder, o.position().z, items_.size()});
    }
    for (auto& ch : o.children()) collect(*ch);
}

RenderStats SceneRenderer::render(World& world, SDL_Renderer* renderer) {
    GeometryBatch batch(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer, nullptr);

    std::vector<Camera*> cams;
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    Color bg = cams.empty() ? Color::black() : cams.front()->backgroundColor;
    SDL_Color b = GeometryBatch::toSdl(bg);
    SDL_SetRenderDrawColor(renderer, b.r, b.g, b.b, 255);
    SDL_RenderClear(renderer);

    items_.clear();
    for (auto& root : world.roots()) collect(*root);
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& c) {
        if (a.order != c.order) return a.order < c.order;
        if (a.z != c.z) return a.z > c.z;
        return a.sequence < c.sequence;
    });
    for (Camera* cam : cams) {
        RenderContext ctx{batch, cam->worldToWindowMatrix(), {}};
        cam->visibleRect(ctx.visible.min, ctx.visible.max);
        ctx.visible.valid = true;
        for (auto& it : items_) it.renderer->draw(ctx);
        batch.flush();
    }

    for (Canvas* canvas : Canvas::rootCanvases()) {
        if (!canvas->isActiveAndEnabled()) continue;
        UiPass pass{batch, renderer, canvas->scaleFactor(), canvas->canvasToWindow(), {}, false};
        pass.visit(canvas->gameObject(), canvas->rootPlacement(), 1.0f);
        batch.flush();
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    return batch.stats();
}

}  // namespace engine
