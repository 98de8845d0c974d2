#pragma once
// MySvgImporter: builds a level picture from its record store, one MySvg per
// record, centred on the importer's object. It also keeps the per-shape settings,
// groups the shapes by similar colour and offers the placement operations whose
// saved position the game shows the level at.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/render/Material.h"
#include "shapes/MatIntListPair.h"
#include "shapes/MySvg.h"
#include "shapes/MySvgSettings.h"
#include "shapes/SVGTest.h"

class MySvgImporter : public engine::Component {
  public:
    int32_t pos = 0;
    int32_t flip = 0;
    bool isShow = false;
    engine::Ref<SVGTest> svgTest;
    float scaler = 6;
    std::shared_ptr<engine::Material> defaultMat;
    std::vector<MatIntListPair> matIntListPair;
    std::vector<std::shared_ptr<MySvgSettings>> settings;
    std::shared_ptr<engine::PhysicsMaterial2D> pm2D;
    std::vector<engine::Ref<engine::GameObject>> roots;
    std::vector<engine::Ref<MySvg>> svgs;
    std::vector<engine::Vec3> ObjectPositions;
    int32_t Groups = 0;

    MySvgImporter() = default;
    MySvgImporter(const MySvgImporter& o) = default;

    // Pictures made while the game runs start hidden.
    void onAwake() override;

    void SetGroup(int group) { Groups = group; }
    // Rebuilds the picture: DeleteChildren, then Import.
    void ImportSVG();
    void Import();
    void DeleteChildren();
    void GroupSvgDataByColor();
    void SaveMaterials();
    // Cycles the picture through the view's corners and the origin.
    void ChangePos();
    // Alternates the picture's vertical orientation.
    void Flip();
    void SavePosition();
    // After an inspector edit: every settings entry takes its material's colour.
    void OnValidate();

    // What Import would build, worked out without building anything: the number
    // of pieces and, when the picture cannot be played, why (no piece at all, or
    // a piece reaching outside the rectangle [fieldMin, fieldMax] once the
    // importer's object stands at `position`). `error` is empty for a good picture.
    struct PictureCheck {
        int pieces = 0;
        std::string error;
    };
    PictureCheck CheckPicture(engine::Vec3 position, engine::Vec2 fieldMin,
                              engine::Vec2 fieldMax) const;

    // Summed red, green and blue difference within maxOffset (inclusive); alpha is ignored.
    static bool ColorSimilar(engine::Color one, engine::Color two, float maxOffset);

    // The bound GroupSvgDataByColor groups by.
    static constexpr float kGroupColorOffset = 0.08f;
};
