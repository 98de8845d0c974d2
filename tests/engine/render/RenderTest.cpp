// World rendering read back from the software renderer: placement through the
// camera, draw order, shading of the piece shader, batching, sprites, bounds,
// particles and screenshots.

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

#include "engine/Template.h"
#include "engine/render/EdgeFringe.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/HeadlessRender.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ResampledTextures.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

using namespace engine;

TEST_F(HeadlessRender, MeshQuadLandsWhereTheCameraPutsIt) {
    boot();
    quad({1.5f, 2, 0}, flat({1, 0, 0, 1}));
    frame();
    EXPECT_TRUE(isColor(at({1.5f, 2, 0}), 255, 0, 0));
    EXPECT_TRUE(isColor(at({1.5f + 0.4f, 2 - 0.4f, 0}), 255, 0, 0));
    EXPECT_TRUE(isColor(at({1.5f + 0.7f, 2, 0}), 0, 0, 0));
    EXPECT_TRUE(isColor(at({-1.5f, 2, 0}), 0, 0, 0));
    // 10 world units over 960 pixels: the unit quad is 96 pixels across.
    Vec2 centre = camera_->worldToWindow({1.5f, 2, 0});
    EXPECT_NEAR(centre.x, 270 + 1.5f * 96, 0.01);
    EXPECT_NEAR(centre.y, 480 - 2 * 96, 0.01);

    // Moving the camera moves the picture the other way.
    camera_->gameObject().setPosition({1.5f, 2, -10});
    frame();
    EXPECT_TRUE(isColor(render_->pixel(270, 480), 255, 0, 0));
}

TEST_F(HeadlessRender, DrawOrderFollowsSortingOrderThenDepth) {
    boot();
    struct Case {
        int redOrder, blueOrder;
        float redZ, blueZ;
        bool redOnTop;
    };
    const Case cases[] = {
        {1, 0, 0, 0, true},  // higher sorting order on top, though created first
        {0, 1, 0, 0, false}, {0, 0, 1, 0, false},  // same order: nearer (smaller z) on top
        {0, 0, -1, 0, true}, {2, 1, 5, -5, true},  // sorting order wins over depth
    };
    for (const Case& c : cases) {
        auto* red = quad({0, 0, c.redZ}, flat({1, 0, 0, 1}), 2, c.redOrder);
        auto* blue = quad({0.5f, 0, c.blueZ}, flat({0, 0, 1, 1}), 2, c.blueOrder);
        frame();
        SDL_Color mid = at({0.25f, 0, 0});
        EXPECT_TRUE(c.redOnTop ? isColor(mid, 255, 0, 0) : isColor(mid, 0, 0, 255))
            << "red order " << c.redOrder << " z " << c.redZ << ", blue order " << c.blueOrder
            << " z " << c.blueZ;
        world().destroyImmediate(red);
        world().destroyImmediate(blue);
    }
}

TEST_F(HeadlessRender, WhatIsDrawnFollowsEveryChangeOfTheScene) {
    // The renderers found in the scene are kept from frame to frame: each change of the
    // scene between two frames must still show in the next one.
    boot();
    auto* group = world().createObject("group");
    auto* red = quad({0, 0, 0}, flat({1, 0, 0, 1}), 2);
    red->setParent(group);
    auto* blue = quad({0, 0, 0}, flat({0, 0, 1, 1}), 2);
    blue->setParent(group);
    auto* bare = world().createObject("bare");
    bare->setPosition({2, 0, 0});
    auto* canvasObject = world().createObject("canvas");
    canvasObject->addComponent<Canvas>();
    auto pixel = [&](Vec3 p) {
        frame();
        SDL_Color c = at(p);
        if (isColor(c, 255, 0, 0)) return 'r';
        if (isColor(c, 0, 0, 255)) return 'b';
        if (isColor(c, 0, 255, 0)) return 'g';
        return isColor(c, 0, 0, 0) ? '-' : '?';
    };
    const Vec3 mid{0, 0, 0}, right{2, 0, 0};
    EXPECT_EQ(pixel(mid), 'b');  // same order and depth: later in the scene on top
    blue->setSiblingIndex(0);
    EXPECT_EQ(pixel(mid), 'r');
    red->setActive(false);
    EXPECT_EQ(pixel(mid), 'b');
    red->setActive(true);
    blue->getComponent<MeshRenderer>()->setEnabled(false);
    EXPECT_EQ(pixel(mid), 'r');
    blue->getComponent<MeshRenderer>()->setEnabled(true);
    group->setActive(false);
    EXPECT_EQ(pixel(mid), '-');
    group->setActive(true);
    red->setParent(nullptr);  // a root after the group: on top again
    EXPECT_EQ(pixel(mid), 'r');
    red->setParent(canvasObject);  // canvases draw their own subtrees
    EXPECT_EQ(pixel(mid), 'b');
    world().destroy(blue);
    EXPECT_EQ(pixel(mid), 'b');  // destroyed at the end of that frame
    EXPECT_EQ(pixel(mid), '-');

    // A renderer added to an object that had none, and one destroyed alone.
    EXPECT_EQ(pixel(right), '-');
    auto square = std::make_shared<Mesh>(
        std::vector<Vec3>{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}},
        std::vector<int>{0, 1, 2, 0, 2, 3});
    bare->addComponent<MeshFilter>()->mesh = square;
    bare->addComponent<MeshRenderer>()->setSharedMaterial(flat({0, 1, 0, 1}));
    EXPECT_EQ(pixel(right), 'g');
    // The renderer finds the object's mesh filter again when it is replaced.
    world().destroyImmediate(bare->getComponent<MeshFilter>());
    EXPECT_EQ(pixel(right), '-');
    bare->addComponent<MeshFilter>()->mesh = square;
    EXPECT_EQ(pixel(right), 'g');
    world().destroyImmediate(bare->getComponent<MeshRenderer>());
    EXPECT_EQ(pixel(right), '-');
}

TEST_F(HeadlessRender, SharedMaterialChangesAndPropertyBlocksReachCachedPieces) {
    boot();
    auto shared = flat({0, 1, 0, 1});
    auto* a = quad({-1, 0, 0}, shared);
    auto* b = quad({1, 0, 0}, shared);
    frame();
    EXPECT_TRUE(isColor(at({-1, 0, 0}), 0, 255, 0));
    // The pieces cache their colors; a change of the shared material must reach both.
    shared->setColor("_ColorOne", {1, 1, 0, 1});
    frame();
    EXPECT_TRUE(isColor(at({-1, 0, 0}), 255, 255, 0));
    EXPECT_TRUE(isColor(at({1, 0, 0}), 255, 255, 0));

    // A strength shades towards a darker tone without touching the other piece.
    MaterialPropertyBlock block;
    block.setFloat("_Strength", 0);
    b->getComponent<MeshRenderer>()->setPropertyBlock(block);
    frame();
    SDL_Color dark = at({1, 0, 0});
    EXPECT_LT(dark.r, 200);
    EXPECT_GT(dark.r, 40);
    EXPECT_EQ(dark.r, dark.g);
    EXPECT_EQ(dark.b, 0);
    block.setFloat("_Strength", 1);
    b->getComponent<MeshRenderer>()->setPropertyBlock(block);
    frame();
    EXPECT_TRUE(isColor(at({1, 0, 0}), 255, 255, 0));

    // An instance is private: editing it leaves the shared material alone.
    a->getComponent<MeshRenderer>()->material()->setColor("_ColorOne", {1, 0, 1, 1});
    frame();
    EXPECT_TRUE(isColor(at({-1, 0, 0}), 255, 0, 255));
    EXPECT_EQ(shared->getColor("_ColorOne"), Color(1, 1, 0, 1));
}

TEST_F(HeadlessRender, PiecesSharingATextureDrawInOneGeometryCall) {
    boot();
    // Gradient pieces each have their own material instance; they still batch.
    auto base = flat({0.2f, 0.6f, 0.9f, 1});
    for (int i = 0; i < 600; ++i) {
        auto* o = quad({-2.5f + static_cast<float>(i % 30) * 0.17f,
                        -4.5f + static_cast<float>(i / 30) * 0.45f, 0},
                       base, 0.15f);
        auto* r = o->getComponent<MeshRenderer>();
        r->setSharedMaterial(std::make_shared<Material>(*base));
        MaterialPropertyBlock block;
        block.setFloat("_Strength", static_cast<float>(i) / 600.0f);
        r->setPropertyBlock(block);
    }
    frame();
    EXPECT_EQ(render_->lastStats().renderers, 600);
    EXPECT_EQ(render_->lastStats().geometryCalls, 1);
    EXPECT_EQ(render_->lastStats().triangles, 1200);

    // Sprites add one call per run of the same texture.
    for (int i = 0; i < 50; ++i) {
        auto* ball = world().createObject("ball");
        ball->setPosition({-2 + static_cast<float>(i) * 0.08f, 4, 0});
        auto* s = ball->addComponent<SpriteRenderer>();
        s->setSpriteName("circle");
        s->size = {0.2f, 0.2f};
        s->sortingOrder = 5;
    }
    frame();
    EXPECT_EQ(render_->lastStats().geometryCalls, 2);
}

TEST_F(HeadlessRender, SpritesAreTexturedTintedAndOffScreenOnesAreSkipped) {
    boot();
    auto* o = world().createObject("ball");
    auto* s = o->addComponent<SpriteRenderer>();
    s->setSpriteName("circle");
    s->size = {2, 2};
    s->color = {0, 1, 1, 1};
    auto* far = world().createObject("far");
    far->setPosition({100, 0, 0});
    far->addComponent<SpriteRenderer>()->setSpriteName("square");
    frame();
    EXPECT_TRUE(isColor(at({0, 0, 0}), 0, 255, 255));
    EXPECT_TRUE(isColor(at({0.9f, 0.9f, 0}), 0, 0, 0));  // outside the circle, inside its quad
    EXPECT_EQ(render_->lastStats().renderers, 1);
    EXPECT_EQ(SpriteLibrary::builtin("no-such-sprite"), nullptr);
    for (auto& name : SpriteLibrary::builtinNames())
        EXPECT_NE(SpriteLibrary::builtin(name), nullptr) << name;
}

TEST_F(HeadlessRender, APlainWhiteSpriteDrawsAsItsTintAsATexturedOneWould) {
    // The built-in square is drawn as plain colour; a white texture of its own size that
    // does not say so is sampled. Tinted, turned and off the pixel grid, both cover the
    // same pixels with the same colour: exactly where the tint is opaque, and where it
    // is translucent up to SDL's rounding, which differs between blending a fill and a
    // copy by a level or two.
    boot(200, 200);
    quad({0, 0, 1}, flat({0.2f, 0.5f, 0.9f, 1}), 20, -1);
    auto square = SpriteLibrary::builtin("square");
    ASSERT_TRUE(square && square->texture()->plainWhite());
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(
        0, square->texture()->width(), square->texture()->height(), 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
    auto sampled = std::make_shared<Sprite>(std::make_shared<Texture>(white),
                                            square->pixelsPerUnit(), square->pivot());
    ASSERT_FALSE(sampled->texture()->plainWhite());
    std::vector<SpriteRenderer*> sprites;
    for (int k = 0; k < 3; ++k) {
        auto* o = world().createObject("sprite");
        o->setPosition({0.13f, -1.5f + 1.5f * static_cast<float>(k) + 0.37f, 0});
        o->setRotation(k == 1 ? 17.0f : 0.0f);
        sprites.push_back(o->addComponent<SpriteRenderer>());
        sprites.back()->size = {1.9f, 0.7f};
    }
    auto pixels = [&](const std::shared_ptr<Sprite>& sprite) {
        for (SpriteRenderer* r : sprites) r->setSprite(sprite);
        frame();
        std::vector<SDL_Color> out;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) out.push_back(render_->pixel(x, y));
        return out;
    };
    struct Case {
        const char* name;
        Color tints[3];
        int most;  // levels a channel may differ by
    };
    const Case cases[] = {
        {"opaque", {{0.45f, 0.85f, 1.0f, 1}, {1, 0.2f, 0.1f, 1}, {0, 0, 0, 1}}, 0},
        {"translucent", {{0.45f, 0.85f, 1.0f, 0.18f}, {1, 0.2f, 0.1f, 0.9f}, {0, 0, 0, 0.5f}}, 2},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 3; ++k) sprites[static_cast<size_t>(k)]->color = c.tints[k];
        const std::vector<SDL_Color> plain = pixels(square), textured = pixels(sampled);
        int apart = 0, tinted = 0;
        for (size_t i = 0; i < plain.size(); ++i) {
            const SDL_Color a = plain[i], b = textured[i];
            apart +=
                std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > c.most;
            tinted += a.r != 51 || a.g != 128 || a.b != 230;
        }
        EXPECT_EQ(apart, 0) << c.name;
        EXPECT_GT(tinted, 2000) << c.name << ": the sprites were drawn";
    }
}

TEST_F(HeadlessRender, BoundsFollowTheWorldTransform) {
    boot();
    auto* parent = world().createObject("shape");
    parent->setPosition({2, 1, 0});
    parent->setLocalScale({2, 2, 1});
    auto* piece = quad({0, 0, 0}, flat({1, 1, 1, 1}));
    piece->setParent(parent, false);
    piece->setLocalPosition({0.5f, 0.5f, 0});
    piece->setLocalScale({1, -1, 1});  // artwork y runs down
    Bounds b = piece->getComponent<MeshRenderer>()->bounds();
    ASSERT_TRUE(b.valid);
    EXPECT_NEAR(b.center().x, 3, 1e-5);
    EXPECT_NEAR(b.center().y, 2, 1e-5);
    EXPECT_NEAR(b.size().x, 2, 1e-5);
    EXPECT_NEAR(b.size().y, 2, 1e-5);
    parent->setPosition({0, 0, 0});
    EXPECT_NEAR(piece->getComponent<MeshRenderer>()->bounds().center().x, 1, 1e-5);

    auto* sprite = world().createObject("sprite")->addComponent<SpriteRenderer>();
    sprite->setSpriteName("circle");
    sprite->gameObject().setLocalScale({0.5f, 0.5f, 1});
    EXPECT_NEAR(sprite->bounds().size().x, 0.5f, 1e-5);
}

TEST_F(HeadlessRender, LinesAndParticlesDraw) {
    boot();
    auto* l = world().createObject("line")->addComponent<LineRenderer>();
    l->positions = {{-2, -3, 0}, {2, -3, 0}};
    l->width = 0.2f;
    l->color = {1, 0, 0, 1};
    auto* p = world().createObject("effect")->addComponent<ParticleSystem>();
    p->gameObject().setPosition({0, 2, 0});
    p->count = 40;
    p->startColors = {{1, 1, 1, 1}};
    p->lifetime = 0.5f;
    p->bursts = 2;
    p->interval = 0.1f;
    EXPECT_FALSE(p->isPlaying());
    p->play();
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->aliveCount(), 40u);
    frame();
    EXPECT_TRUE(isColor(at({0, -3, 0}), 255, 0, 0));
    EXPECT_TRUE(isColor(at({0, -3.3f, 0}), 0, 0, 0));
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(p->aliveCount(), 80u);  // the second burst came
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_FALSE(p->isPlaying());
    p->play();
    p->stop();
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(HeadlessRender, MaterialTemplatesReadTheirPropertiesAndRejectBadOnes) {
    boot();
    auto good = Template::parse(R"({"assets": {"m": {"kind": "Material", "shader": "Shape",
        "colors": {"_ColorOne": [0, 0, 1, 1]}, "floats": {"_Strength": 1}}},
      "root": {"name": "piece", "components": [
        {"type": "MeshFilter", "mesh": {"vertices": [[-1,-1],[1,-1],[1,1],[-1,1]], "indices": [0,1,2,0,2,3]}},
        {"type": "MeshRenderer", "material": {"asset": "m"}, "sortingOrder": 3}]}})",
                                "piece.json");
    GameObject* o = good->instantiate(world());
    auto* r = o->getComponent<MeshRenderer>();
    ASSERT_NE(r->sharedMaterial(), nullptr);
    EXPECT_EQ(r->sortingOrder, 3);
    EXPECT_FLOAT_EQ(r->sharedMaterial()->getFloat("_Strength"), 1);
    frame();
    EXPECT_TRUE(isColor(at({0, 0, 0}), 0, 0, 255));

    const char* bad[] = {
        R"({"assets": {"m": {"kind": "Material", "colors": {"_ColorOne": "red"}}}, "root": {"name": "x",
            "components": [{"type": "MeshRenderer", "material": {"asset": "m"}}]}})",
        R"({"assets": {"m": {"kind": "Material", "floats": {"_Strength": "high"}}}, "root": {"name": "x",
            "components": [{"type": "MeshRenderer", "material": {"asset": "m"}}]}})",
        R"({"root": {"name": "x", "components": [{"type": "MeshFilter",
            "mesh": {"vertices": [[0,0],[1,0]], "indices": [0,1,2]}}]}})",
    };
    for (const char* text : bad) {
        try {
            Template::parse(text, "bad.json")->instantiate(world());
            ADD_FAILURE() << "accepted " << text;
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
        }
    }
}

TEST_F(HeadlessRender, ScreenshotIsWrittenAtShutdown) {
    auto file = std::filesystem::temp_directory_path() / "brisko-render-shot" / "last.png";
    std::filesystem::remove(file);
    boot(540, 960, file);
    quad({0, 0, 0}, flat({1, 0, 0, 1}), 2);
    frame();
    engine_->shutdown();
    SDL_Surface* s = IMG_Load(file.string().c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 540);
    EXPECT_EQ(s->h, 960);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + 480 * rgba->pitch + 270 * 4;
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    std::filesystem::remove_all(file.parent_path());
}

TEST_F(HeadlessRender, PixelExactSpritesDrawAtWholePixelsFromAResampledCopy) {
    boot();
    // 10 world units over 960 pixels: a sprite 0.50625 units across is 48.6 pixels, so
    // 49 whole ones (a scaled copy would cover 48 and parts of a 49th).
    auto* o = world().createObject("ball");
    o->setPosition({0.013f, -0.021f, 0});
    auto* s = o->addComponent<SpriteRenderer>();
    s->setSpriteName("square");
    s->size = {0.50625f, 0.50625f};
    s->color = {1, 0.5f, 0.25f, 1};
    s->pixelExact = true;
    frame();
    SDL_Surface* shot = render_->readPixels();
    ASSERT_NE(shot, nullptr);
    auto px = [&](int x, int y) {
        const auto* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
        return SDL_Color{p[0], p[1], p[2], p[3]};
    };
    // Every pixel is either the tint or the background: nothing is half covered.
    int covered = 0, minX = shot->w, maxX = -1;
    for (int y = 0; y < shot->h; ++y)
        for (int x = 0; x < shot->w; ++x) {
            SDL_Color c = px(x, y);
            if (isColor(c, 0, 0, 0, 0)) continue;
            EXPECT_TRUE(isColor(c, 255, 128, 64, 1)) << x << "," << y;
            ++covered;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
    SDL_FreeSurface(shot);
    EXPECT_EQ(covered, 49 * 49);
    EXPECT_EQ(maxX - minX + 1, 49);
    // Centred where the sprite is, to the nearest pixel.
    EXPECT_NEAR((minX + maxX + 1) / 2.0, camera_->worldToWindow(o->position()).x, 0.51);
}

TEST(ResampledTextures, AverageCoveredAreaOnPremultipliedColors) {
    // Left column opaque red, right column transparent (its color must not bleed in).
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    auto* p = static_cast<uint8_t*>(src->pixels);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* q = p + y * src->pitch + x * 4;
            const bool red = x < 2;
            q[0] = red ? 255 : 0;
            q[1] = red ? 0 : 255;
            q[2] = 0;
            q[3] = red ? 255 : 0;
        }
    struct Case {
        int w, h;
        SDL_Color tint;
        uint8_t left[4], right[4];
    };
    const Case cases[] = {
        {2, 1, {255, 255, 255, 255}, {255, 0, 0, 255}, {0, 0, 0, 0}},      // halves stay apart
        {1, 1, {255, 255, 255, 255}, {255, 0, 0, 128}, {255, 0, 0, 128}},  // half covered, red
        {2, 1, {255, 255, 255, 128}, {255, 0, 0, 128}, {0, 0, 0, 0}},      // tint's alpha
        {2, 2, {0, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 0, 0}},          // tint's color
    };
    for (const Case& c : cases) {
        SDL_Surface* out = engine::ResampledTextures::resample(src, c.w, c.h, c.tint);
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out->w, c.w);
        const auto* o = static_cast<const uint8_t*>(out->pixels);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(o[i], c.left[i], 1) << c.w << "x" << c.h << " left " << i;
            EXPECT_NEAR(o[(c.w - 1) * 4 + i], c.right[i], 1) << c.w << "x" << c.h << " right " << i;
        }
        SDL_FreeSurface(out);
    }
    SDL_FreeSurface(src);
}

TEST_F(HeadlessRender, EdgeFringeSoftensASlopedEdgeOfAShownPiece) {
    boot();
    auto* o = world().createObject("piece");
    auto* f = o->addComponent<MeshFilter>();
    // Its right side slopes: corners 1 and 2.
    f->mesh = std::make_shared<Mesh>(std::vector<Vec3>{{-1, -1}, {1, -1}, {1.6f, 1}, {-1, 1}},
                                     std::vector<int>{0, 1, 2, 0, 2, 3});
    auto* piece = o->addComponent<MeshRenderer>();
    piece->setSharedMaterial(flat({1, 0, 0, 1}));
    auto* fringe = world().createObject("edges")->addComponent<EdgeFringe>();
    fringe->add(*piece, 1, 2, 0);
    fringe->add(*piece, 0, 1, 2);  // level: left alone
    // Pixels neither red nor black, along the sloped side and along the bottom.
    auto halfTones = [&](Vec2 from, Vec2 to) {
        SDL_Surface* s = render_->readPixels();
        Vec2 a = camera_->worldToWindow({from.x, from.y, 0}),
             b = camera_->worldToWindow({to.x, to.y, 0});
        int n = 0;
        for (int y = static_cast<int>(std::min(a.y, b.y));
             y <= static_cast<int>(std::max(a.y, b.y)); ++y)
            for (int x = static_cast<int>(std::min(a.x, b.x));
                 x <= static_cast<int>(std::max(a.x, b.x)); ++x) {
                const uint8_t r = static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4];
                n += r > 20 && r < 235;
            }
        SDL_FreeSurface(s);
        return n;
    };
    frame();
    EXPECT_GT(halfTones({1.1f, -0.5f}, {1.7f, 0.5f}), 20);
    EXPECT_EQ(halfTones({-0.5f, -1.2f}, {0.5f, -1.05f}), 0);
    // A hidden piece has no edge either.
    piece->setEnabled(false);
    frame();
    EXPECT_EQ(halfTones({1.1f, -0.5f}, {1.7f, 0.5f}), 0);
    // Without the fringe the sloped side is a stair of whole pixels.
    piece->setEnabled(true);
    fringe->setEnabled(false);
    frame();
    EXPECT_EQ(halfTones({1.1f, -0.5f}, {1.7f, 0.5f}), 0);
}

TEST_F(HeadlessRender, SpritesReachingPastTheViewAreCutWithTheirPictureInPlace) {
    boot();
    // A circle 4 units across centred on the left edge of the view: only its right half
    // is drawn, and it stays a circle (its texture is cut with it, not squeezed).
    const float edge = -camera_->viewSize().x / 2;
    auto* o = world().createObject("big");
    o->setPosition({edge, 0, 0});
    auto* s = o->addComponent<SpriteRenderer>();
    s->setSpriteName("circle");
    s->size = {4, 4};
    s->color = {1, 1, 0, 1};
    frame();
    EXPECT_TRUE(isColor(at({edge + 0.05f, 0, 0}), 255, 255, 0));
    EXPECT_TRUE(isColor(at({edge + 1.9f, 0, 0}), 255, 255, 0));
    EXPECT_TRUE(isColor(at({edge + 1.0f, 1.5f, 0}), 255, 255, 0));
    EXPECT_TRUE(isColor(at({edge + 1.5f, 1.5f, 0}), 0, 0, 0)) << "outside the circle";
    EXPECT_TRUE(isColor(at({edge + 2.1f, 0, 0}), 0, 0, 0));
}

TEST(GeometryBatchQuads, NeighboursSharingAFractionalEdgeLeaveNoSeam) {
    // The slices of a rounded image meet at edges between pixels; a rectangle copy
    // rounding each slice on its own would leave a dark column between them.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 40, 12, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(white, nullptr, 0xFFFFFFFF);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, white);
    for (float edge : {10.3f, 10.5f, 10.7f, 17.45f}) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        GeometryBatch batch(renderer);
        batch.use(texture);
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const Vec2 left[4] = {{2.4f, 2}, {edge, 2}, {edge, 10}, {2.4f, 10}};
        const Vec2 right[4] = {{edge, 2}, {30.6f, 2}, {30.6f, 10}, {edge, 10}};
        batch.quad(left, {255, 255, 255, 255}, uvs);
        batch.quad(right, {255, 255, 255, 255}, uvs);
        batch.flush();
        SDL_RenderFlush(renderer);
        const auto* row = static_cast<const uint8_t*>(target->pixels) + 6 * target->pitch;
        for (int x = 3; x < 30; ++x)
            EXPECT_EQ(row[x * 4], 255) << "column " << x << " with the shared edge at " << edge;
    }
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(white);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}
