/*
 * Gives each test its own world, made current for the length of the test, and builds importer
 * input in code instead of from a template. Records and their points come from record() and
 * ladder(), and importer() hangs them on a child object below the one that carries the importer.
 * The returned importer belongs to the fixture's world, so it must not be used after the test.
 */
#pragma once
// A world with physics, rendering and the picture components registered, and
// helpers to build importers from records without a template.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Material.h"
#include "engine/render/RenderComponents.h"
#include "shapes/MySvgImporter.h"
#include "shapes/ShapeComponents.h"

class ShapeFixture : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so registration runs again every time. The
    // world is current before a helper can create objects in it.
    ShapeFixture() {
        engine::registerRenderComponents();
        engine::registerPhysicsComponents();
        registerShapeComponents();
        engine::World::setCurrent(&world);
        engine::Physics2DWorld::install(world);
    }
    // The destructor body runs before the members are destroyed, so the current-world pointer is
    // cleared while world still exists.
    ~ShapeFixture() override { engine::World::setCurrent(nullptr); }

    static SVGTest::Data record(std::string name, std::vector<engine::Vec2> points,
                                engine::Color color = {1, 1, 1, 1}, engine::Vec2 center = {}) {
        SVGTest::Data d;
        d.name = std::move(name);
        d.Vertices = std::move(points);
        d.Color = color;
        d.centerOffset = center;
        return d;
    }

    // A ladder of `cells` unit cells along x: rungs (i, 0)-(i, 1).
    static std::vector<engine::Vec2> ladder(int rungs) {
        // Three rungs give (0,0) (0,1) (1,0) (1,1) (2,0) (2,1): two points per rung, so n rungs
        // bound n - 1 cells, and 0 gives an empty list.
        std::vector<engine::Vec2> v;
        for (int i = 0; i < rungs; ++i) {
            v.push_back({static_cast<float>(i), 0});
            v.push_back({static_cast<float>(i), 1});
        }
        return v;
    }

    static std::shared_ptr<engine::Material> material(engine::Color c) {
        auto m = std::make_shared<engine::Material>("Shape");
        m->setColor("_ColorOne", c);
        return m;
    }

    // An importer at the origin over a store holding `records`.
    MySvgImporter* importer(std::vector<SVGTest::Data> records, float scaler = 100) {
        engine::GameObject* root = world.createObject("Level");
        engine::GameObject* store = world.createObject("Store", root);
        auto* st = store->addComponent<SVGTest>();
        st->dtArr = std::move(records);
        auto* imp = root->addComponent<MySvgImporter>();
        imp->svgTest = engine::Ref<SVGTest>(st);
        imp->scaler = scaler;
        // Differs from the white default of record(), so the two colours can be told apart.
        imp->defaultMat = material({0.2f, 0.4f, 0.6f, 1});
        imp->pm2D = std::make_shared<engine::PhysicsMaterial2D>();
        return imp;
    }

    engine::World world;
};
