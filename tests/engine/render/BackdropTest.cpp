// A backdrop drawn once into a texture: the same pixels as drawing it every frame,
// drawn again when one of its renderers or the camera changes, and drawn directly
// when it cannot be cached.

#include <functional>
#include <vector>

#include "engine/render/BackdropCache.h"
#include "engine/render/HeadlessRender.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

std::vector<uint8_t> pixels(RenderModule& r) {
    SDL_Surface* s = r.readPixels();
    std::vector<uint8_t> out;
    if (!s) return out;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        out.insert(out.end(), row, row + s->w * 4);
    }
    SDL_FreeSurface(s);
    return out;
}

}  // namespace

class Backdrop : public HeadlessRender {
  protected:
    void SetUp() override {
        boot();
        back_ = world().createObject("Backdrop");
        cache_ = back_->addComponent<BackdropCache>();
        auto* fill = back_->addComponent<SpriteRenderer>();
        fill->setSpriteName("square");
        fill->size = {20, 20};
        fill->color = {0.1f, 0.1f, 0.3f, 1};
        fill->sortingOrder = -10;
        glow_ = sprite(back_, "softcircle", {-1, 1, 0}, {0.4f, 0.8f, 1, 0.5f}, 4, -9);
        sprite(back_, "circle", {2, -3, 0}, {1, 1, 1, 0.6f}, 0.3f, -8);
        ball_ = sprite(nullptr, "circle", {0, 0, 0}, {1, 0.9f, 0.5f, 1}, 0.5f, 10);
    }

    SpriteRenderer* sprite(GameObject* parent, const char* name, Vec3 at, Color c, float size,
                           int order) {
        auto* o = world().createObject(name, parent);
        o->setPosition(at);
        auto* s = o->addComponent<SpriteRenderer>();
        s->setSpriteName(name);
        s->size = {size, size};
        s->color = c;
        s->sortingOrder = order;
        return s;
    }
    const SceneRenderer& scene() const { return render_->sceneRenderer(); }

    GameObject* back_ = nullptr;
    BackdropCache* cache_ = nullptr;
    SpriteRenderer* glow_ = nullptr;
    SpriteRenderer* ball_ = nullptr;
};

TEST_F(Backdrop, CopiedFromItsCacheWithTheSamePixelsAndRedrawnOnlyOnChange) {
    frame();
    ASSERT_TRUE(scene().backdropFromCache());
    const std::vector<uint8_t> cached = pixels(*render_);
    const uint64_t draws = scene().backdropDraws();

    // Balls move in front of it: the cache is kept.
    for (int i = 0; i < 3; ++i) {
        ball_->gameObject().setPosition({0.3f * static_cast<float>(i), 0, 0});
        frame();
    }
    EXPECT_EQ(scene().backdropDraws(), draws);
    ball_->gameObject().setPosition({0, 0, 0});
    frame();
    EXPECT_EQ(pixels(*render_), cached);

    // Drawn every frame instead: the very same pixels.
    cache_->setEnabled(false);
    frame();
    EXPECT_FALSE(scene().backdropFromCache());
    EXPECT_EQ(pixels(*render_), cached);
    cache_->setEnabled(true);

    // Any change inside the backdrop, or of the camera, draws it again.
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"color", [&] { glow_->color.r = 1; }},
        {"size",
         [&] {
             glow_->size = {2, 2};
         }},
        {"moved",
         [&] {
             glow_->gameObject().setPosition({1, -1, 0});
         }},
        {"hidden", [&] { glow_->setEnabled(false); }},
        {"camera", [&] { camera_->orthographicSize = 4; }},
    };
    for (const Change& c : changes) {
        const uint64_t before = scene().backdropDraws();
        const std::vector<uint8_t> shown = pixels(*render_);
        c.apply();
        frame();
        EXPECT_TRUE(scene().backdropFromCache()) << c.what;
        EXPECT_EQ(scene().backdropDraws(), before + 1) << c.what;
        const std::vector<uint8_t> now = pixels(*render_);
        EXPECT_NE(now, shown) << c.what;
        // What the cache shows is what drawing it directly shows.
        cache_->setEnabled(false);
        frame();
        EXPECT_EQ(pixels(*render_), now) << c.what;
        cache_->setEnabled(true);
    }
}

TEST_F(Backdrop, DrawnDirectlyWhenNotFirstOrNotCacheable) {
    // Something outside the backdrop sorts between its renderers (over the fill, nearer).
    auto* between = sprite(nullptr, "square", {-1, -2.5f, -1}, {0, 1, 0, 1}, 1, -10);
    frame();
    EXPECT_FALSE(scene().backdropFromCache());
    EXPECT_TRUE(isColor(at({-1, -2.5f, 0}), 0, 255, 0));
    world().destroyImmediate(&between->gameObject());
    frame();
    EXPECT_TRUE(scene().backdropFromCache());

    // A renderer that cannot say what it draws (a mesh) keeps the backdrop uncached.
    auto* piece = quad({1, 1, 0}, flat({1, 0, 0, 1}), 1, -9);
    piece->setParent(back_);
    frame();
    EXPECT_FALSE(scene().backdropFromCache());
    EXPECT_TRUE(isColor(at({1, 1, 0}), 255, 0, 0));
}
