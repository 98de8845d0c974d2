#pragma once
// MySvgSettings: the material and colour of one shape of a level picture. One
// object is shared by the importer's settings list and the shape it describes.

#include <memory>

#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/render/Material.h"

class MySvgSettings {
  public:
    std::shared_ptr<engine::Material> mat;
    // Each piece gets its own material instance and a strength value along the outline.
    bool isGradient = false;
    // Written into the material's "_ColorOne" when not in gradient mode.
    engine::Color colorOne{0, 0, 0, 0};

    MySvgSettings() = default;
    MySvgSettings(std::shared_ptr<engine::Material> material, bool gradient, engine::Color color)
        : mat(std::move(material)), isGradient(gradient), colorOne(color) {}

    static void describeFields(engine::FieldSet<MySvgSettings>& f) {
        f.field("mat", &MySvgSettings::mat)
            .field("isGradient", &MySvgSettings::isGradient)
            .field("colorOne", &MySvgSettings::colorOne);
    }
};
