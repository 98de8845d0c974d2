/*
 * Tests derived from the fixture call boot() first, since world(), frame(), quad() and at() use
 * the engine or the pointers it sets. They then place objects, run frame() to draw them, and
 * compare at() with isColor(). A change to the scene shows in the pixels only after another
 * frame(). The engine owns the modules; the fixture keeps plain pointers to them, valid until
 * TearDown() destroys the engine.
 */
#pragma once
// A headless engine with the render module (software renderer, 540 x 960 by
// default) and a camera at the origin, for tests that read pixels back.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/EventSystemModule.h"
#include "engine/ui/UiComponents.h"

class HeadlessRender : public ::testing::Test {
  protected:
    void boot(int width = 540, int height = 960, std::filesystem::path screenshot = {}) {
        engine::registerRenderComponents();
        engine::registerUiComponents();
        // Named after the running test, so tests with different names keep their data apart;
        // TearDown() deletes the folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("brisko-render-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
        engine::EngineConfig cfg;
        cfg.headless = true;
        cfg.width = width;
        cfg.height = height;
        cfg.dataDir = dir_;
        cfg.assets = std::filesystem::path(BRISKO_SOURCE_DIR) / "assets";
        cfg.screenshot = std::move(screenshot);
        engine_ = std::make_unique<engine::Engine>(cfg);
        auto module = std::make_unique<engine::RenderModule>();
        // The plain pointer has to be taken before the move, which leaves `module` empty.
        render_ = module.get();
        engine_->addModule(std::move(module));
        auto events = std::make_unique<engine::EventSystemModule>();
        events_ = &events->eventSystem();
        engine_->addModule(std::move(events));
        std::string error;
        // On failure this leaves boot() only, with camera_ still null.
        ASSERT_TRUE(engine_->start(&error)) << error;
        auto* camObject = world().createObject("Main Camera");
        camObject->setTag("MainCamera");
        camObject->setPosition({0, 0, -10});
        camera_ = camObject->addComponent<engine::Camera>();
        // Half the visible height: at 540 x 960 a unit is 960 / 10 = 96 pixels, so x is in view
        // from about -2.81 to 2.81.
        camera_->orthographicSize = 5;
        camera_->backgroundColor = engine::Color::black();
    }
    void TearDown() override {
        // The engine goes before its data folder is removed from under it.
        engine_.reset();
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    engine::World& world() { return engine_->world(); }
    void frame() { engine_->frame(); }

    // A unit quad centred on `at`, drawn with `material`.
    engine::GameObject* quad(engine::Vec3 at, std::shared_ptr<engine::Material> material,
                             float size = 1, int sortingOrder = 0) {
        auto* o = world().createObject("quad");
        o->setPosition(at);
        // Corners lie half a size from the centre: size 2 spans -1 to 1.
        float h = size / 2;
        auto* f = o->addComponent<engine::MeshFilter>();
        f->mesh = std::make_shared<engine::Mesh>(
            std::vector<engine::Vec3>{{-h, -h}, {h, -h}, {h, h}, {-h, h}},
            std::vector<int>{0, 1, 2, 0, 2, 3});
        auto* r = o->addComponent<engine::MeshRenderer>();
        r->setSharedMaterial(std::move(material));
        r->sortingOrder = sortingOrder;
        return o;
    }
    static std::shared_ptr<engine::Material> flat(engine::Color c) {
        auto m = std::make_shared<engine::Material>("Shape");
        m->setColor("_ColorOne", c);
        return m;
    }
    SDL_Color at(engine::Vec3 worldPoint) {
        engine::Vec2 p = camera_->worldToWindow(worldPoint);
        // The casts drop the fraction: 414.7 reads pixel column 414.
        return render_->pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
    engine::RenderModule* render_ = nullptr;
    engine::EventSystem* events_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

inline bool isColor(SDL_Color c, int r, int g, int b, int tolerance = 8) {
    // Alpha is not compared. With the default tolerance a red of 247 passes for 255 and 246 does
    // not; 0 demands an exact match.
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}
