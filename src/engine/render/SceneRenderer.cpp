#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "engine/Platform.h"
#include "engine/World.h"
#include "engine/render/BackdropCache.h"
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

// Walks one canvas tree. The clip fields mirror what is set on the SDL renderer, so that a nested
// scroll area can narrow the clip and put it back afterwards.
struct UiPass {
    GeometryBatch& batch;
    SDL_Renderer* renderer;
    float scale;
    Affine2 canvasToWindow;
    SDL_Rect clip;
    bool clipped = false;

    void visit(GameObject& o, const RectTransform::Placement& parent, float alpha) {
        if (!o.activeInHierarchy()) return;
        // Group alphas multiply down the tree: 0.5 inside 0.5 draws at 0.25. At zero the whole
        // subtree is skipped.
        for (auto* g : o.getComponents<CanvasGroup>())
            if (g->enabled()) alpha *= g->alpha;
        if (alpha <= 0) return;
        RectTransform::Placement here = parent;
        // An object with a Canvas keeps the placement handed in; for the root that is already the
        // canvas's own rectangle.
        if (auto* rt = o.getComponent<RectTransform>(); rt && !o.getComponent<Canvas>())
            here = rt->placeIn(parent);
        UiDrawContext ctx{batch, canvasToWindow, scale, alpha};
        // An object's own graphics come before its children, so children appear on top, and before
        // the clip below, so they are not cut by their own scroll area.
        for (auto* g : o.getComponents<Graphic>())
            if (g->enabled()) g->drawUi(ctx, here);

        auto* scroll = o.getComponent<ScrollRect>();
        bool clipHere = scroll && scroll->enabled() && scroll->clipContent;
        SDL_Rect saved = clip;
        bool savedOn = clipped;
        if (clipHere) {
            Affine2 m = canvasToWindow * here.toCanvas;
            // The transform may flip an axis, so either corner can turn out to be the smaller one.
            Vec2 a = m.apply(here.rect.min()), b = m.apply(here.rect.max());
            SDL_Rect r{static_cast<int>(std::floor(std::min(a.x, b.x))),
                       static_cast<int>(std::floor(std::min(a.y, b.y))),
                       static_cast<int>(std::ceil(std::fabs(b.x - a.x))),
                       static_cast<int>(std::ceil(std::fabs(b.y - a.y)))};
            SDL_Rect next = r;
            // A nested area can only narrow the clip: 50 to 150 inside 0 to 100 leaves 50 to 100.
            // Without overlap it becomes a zero-sized rectangle.
            if (clipped && !intersect(clip, r, next)) next = {0, 0, 0, 0};
            // Queued triangles are drawn under the clip in force at the flush, so those from
            // before must go out first.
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

SceneRenderer::Kind SceneRenderer::kindOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    if (auto it = kinds_.find(type); it != kinds_.end()) return it->second;
    const Kind k = dynamic_cast<const Canvas*>(&c)     ? Kind::Canvas
                   : dynamic_cast<const Renderer*>(&c) ? Kind::Renderer
                                                       : Kind::Other;
    kinds_.emplace(type, k);
    return k;
}

void SceneRenderer::list(GameObject& o, const BackdropCache* backdrop) {
    const size_t mark = listed_.size();
    for (auto& c : o.components()) {
        if (c->isDestroyed()) continue;
        switch (kindOf(*c)) {
            case Kind::Canvas:
                // Canvases draw their own subtrees after the world.
                listed_.resize(mark);
                return;
            case Kind::Renderer:
                listed_.push_back({static_cast<Renderer*>(c.get()), &o, backdrop});
                break;
            case Kind::Other:
                break;
        }
    }
    if (!backdrop)
        for (const BackdropCache* b : BackdropCache::all())
            if (b->ownerOrNull() == &o) {
                backdrop = b;
                for (size_t i = mark; i < listed_.size(); ++i) listed_[i].backdrop = b;
            }
    for (auto& ch : o.children()) list(*ch, backdrop);
}

void SceneRenderer::collect(World& world) {
    const auto& backdrops = BackdropCache::all();
    // The backdrops are compared as well, because the list stores pointers to them.
    if (listedWorld_ != &world || listedVersion_ != World::structureVersion() ||
        !std::equal(backdrops.begin(), backdrops.end(), listedBackdrops_.begin(),
                    listedBackdrops_.end())) {
        listed_.clear();
        for (auto& root : world.roots()) list(*root, nullptr);
        listedWorld_ = &world;
        listedVersion_ = World::structureVersion();
        listedBackdrops_.assign(backdrops.begin(), backdrops.end());
    }
    items_.clear();
    for (size_t i = 0; i < listed_.size(); ++i) {
        const Listed& l = listed_[i];
        // Checked every frame, since the list can outlive a change of these states.
        if (!l.owner->activeInHierarchy() || l.renderer->isDestroyed() || !l.renderer->enabled())
            continue;
        // The index in the full list serves as the scene order for breaking ties.
        items_.push_back(
            {l.renderer, l.renderer->sortingOrder, l.owner->position().z, i, l.backdrop});
    }
}

// Must run while the SDL renderer still exists, because destroying a renderer also destroys its
// textures. Clearing the key makes the next texture be drawn afresh.
void SceneRenderer::releaseTextures() {
    if (backdrop_ && backdropOwner_) SDL_DestroyTexture(backdrop_);
    backdrop_ = nullptr;
    backdropOwner_ = nullptr;
    backdropKey_.clear();
}

// Returns how many leading items the copied picture stands for, or 0 when the caller must clear
// the screen and draw all items itself. Expects items_ to be sorted.
size_t SceneRenderer::drawBackdrop(SDL_Renderer* renderer, GeometryBatch& batch, Camera& cam,
                                   Color clear) {
    // The backdrop's renderers must be the first drawn, all of one backdrop.
    size_t n = 0;
    while (n < items_.size() && items_[n].backdrop) ++n;
    if (n == 0) return 0;
    // Backdrop items after an ordinary one rule the cache out: in the order backdrop, ordinary,
    // backdrop, a single picture underneath could not keep the order.
    for (size_t i = n; i < items_.size(); ++i)
        if (items_[i].backdrop) return 0;
    for (size_t i = 1; i < n; ++i)
        if (items_[i].backdrop != items_[0].backdrop) return 0;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    if (sx != 1 || sy != 1) return 0;
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer, &view);
    if (view.w <= 0 || view.h <= 0) return 0;

    // What the picture shows: the view, the camera, the clear color and every renderer.
    const Affine2 m = cam.worldToWindowMatrix();
    key_.clear();
    key_.push_back(reinterpret_cast<uintptr_t>(renderer));
    key_.push_back(static_cast<uint64_t>(view.w) << 32 | static_cast<uint32_t>(view.h));
    auto floats = [&](float a, float b) {
        uint32_t ua = 0, ub = 0;
        std::memcpy(&ua, &a, sizeof ua);
        std::memcpy(&ub, &b, sizeof ub);
        key_.push_back(static_cast<uint64_t>(ua) << 32 | ub);
    };
    floats(m.a, m.b);
    floats(m.c, m.d);
    floats(m.tx, m.ty);
    floats(clear.r, clear.g);
    floats(clear.b, clear.a);
    for (size_t i = 0; i < n; ++i) {
        key_.push_back(reinterpret_cast<uintptr_t>(items_[i].renderer));
        // One renderer that cannot describe its drawing turns the cache off for this frame. The
        // stored key and texture are left as they were.
        if (!items_[i].renderer->appendDrawKey(key_)) return 0;
    }

    if (backdrop_ && (backdropOwner_ != renderer || backdropW_ != view.w || backdropH_ != view.h))
        releaseTextures();
    if (!backdrop_) {
        backdrop_ =
            SDL_CreateTexture(renderer, targetFormat_, SDL_TEXTUREACCESS_TARGET, view.w, view.h);
        if (!backdrop_) return 0;
        backdropOwner_ = renderer;
        backdropW_ = view.w;
        backdropH_ = view.h;
        // Without blending the copy replaces whatever the screen held, which is why no clear is
        // needed first.
        SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
    }
    if (key_ != backdropKey_) {
        // Anything still queued belongs to the screen and would otherwise land in the texture.
        batch.flush();
        if (SDL_SetRenderTarget(renderer, backdrop_) != 0) {
            releaseTextures();
            return 0;
        }
        SDL_Color b = GeometryBatch::toSdl(clear);
        SDL_SetRenderDrawColor(renderer, b.r, b.g, b.b, 255);
        SDL_RenderClear(renderer);
        RenderContext ctx{batch, m, {}};
        cam.visibleRect(ctx.visible.min, ctx.visible.max);
        ctx.visible.valid = true;
        for (size_t i = 0; i < n; ++i) items_[i].renderer->draw(ctx);
        // The queue must be emptied while the texture is still the target; the key is stored only
        // after that, once the picture is complete.
        batch.flush();
        SDL_SetRenderTarget(renderer, nullptr);  // brings the screen's viewport back
        backdropKey_ = key_;
        ++backdropDraws_;
    }
    SDL_RenderCopy(renderer, backdrop_, nullptr, nullptr);
    return n;
}

// Draws everything without presenting it. With no active camera the screen is cleared to black and
// only the canvases appear.
RenderStats SceneRenderer::render(World& world, SDL_Renderer* renderer) {
    GeometryBatch batch(renderer);
    {
        SDL_Rect view{};
        float sx = 1, sy = 1;
        SDL_RenderGetViewport(renderer, &view);
        SDL_RenderGetScale(renderer, &sx, &sy);
        // Only a plain view is cut to; a scaled one is left to SDL.
        if (sx == 1 && sy == 1) batch.setView(view.w, view.h);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer, nullptr);

    std::vector<Camera*> cams;
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) cams.push_back(c);
    // Cameras of equal depth keep their listed order; the one with the lowest depth supplies the
    // background color.
    std::stable_sort(cams.begin(), cams.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    Color bg = cams.empty() ? Color::black() : cams.front()->backgroundColor;

    collect(world);
    // Lower order comes first, then larger z, then scene order. Sequence numbers are unique, so
    // equal items cannot swap places between frames.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& c) {
        if (a.order != c.order) return a.order < c.order;
        if (a.z != c.z) return a.z > c.z;
        return a.sequence < c.sequence;
    });
    // The backdrop's copy clears the screen; it needs the one camera that sees it.
    size_t first = cams.size() == 1 ? drawBackdrop(renderer, batch, *cams.front(), bg) : 0;
    backdropCopied_ = first > 0;
    if (!backdropCopied_) {
        SDL_Color b = GeometryBatch::toSdl(bg);
        SDL_SetRenderDrawColor(renderer, b.r, b.g, b.b, 255);
        SDL_RenderClear(renderer);
    }
    for (Camera* cam : cams) {
        RenderContext ctx{batch, cam->worldToWindowMatrix(), {}};
        cam->visibleRect(ctx.visible.min, ctx.visible.max);
        ctx.visible.valid = true;
        // Items already in the backdrop picture are skipped; with several cameras `first` is 0 and
        // each camera draws them all.
        for (size_t i = first; i < items_.size(); ++i) items_[i].renderer->draw(ctx);
        batch.flush();
    }

    // Taken before the canvases add to the same counter: 12 here and 30 at the end give 18 screen
    // renderers.
    const int worldRenderers = batch.stats().renderers;
    for (Canvas* canvas : Canvas::rootCanvases()) {
        if (!canvas->isActiveAndEnabled()) continue;
        UiPass pass{batch, renderer, canvas->scaleFactor(), canvas->canvasToWindow(), {}, false};
        pass.visit(canvas->gameObject(), canvas->rootPlacement(), 1.0f);
        batch.flush();
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    RenderStats stats = batch.stats();
    stats.screenRenderers = stats.renderers - worldRenderers;
    return stats;
}

}  // namespace engine
