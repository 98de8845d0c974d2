#pragma once
// MatIntListPair: one colour group of a level picture, the shapes (by index) that
// share a colour and the material the author chose for them.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/render/Material.h"

struct MatIntListPair {
    std::shared_ptr<engine::Material> mat;
    std::vector<int32_t> intList;
    // The colour of the group's first shape.
    engine::Color color{0, 0, 0, 0};

    static void describeFields(engine::FieldSet<MatIntListPair>& f) {
        f.field("mat", &MatIntListPair::mat)
            .field("intList", &MatIntListPair::intList)
            .field("color", &MatIntListPair::color);
    }
};
