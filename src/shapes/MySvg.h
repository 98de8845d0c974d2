#pragma once
// MySvg: one shape of a level picture. It turns its shape record into a row of
// small four-cornered pieces, each a child object with a mesh renderer; every
// second piece carries a circle collider tagged "Shape" for the balls to hit.
// Pieces are built hidden or shown as asked and are never shown, hidden or
// opened from here afterwards.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/render/EdgeFringe.h"
#include "engine/render/MeshRenderer.h"
#include "shapes/MySvgSettings.h"
#include "shapes/SVGTest.h"

class MySvgImporter;

class MySvg : public engine::Component {
  public:
    int32_t index = 0;
    engine::Ref<MySvgImporter> parent;
    bool isInited = false;
    SVGTest::Data svgTest;
    std::shared_ptr<MySvgSettings> settings;
    int32_t Groups = 25;
    std::vector<engine::Ref<engine::MeshRenderer>> children;
    std::shared_ptr<engine::PhysicsMaterial2D> pm2D;
    bool isShow = false;

    MySvg() = default;
    MySvg(const MySvg& o) = default;

    float scaler() const;
    std::shared_ptr<engine::Material> mat() const { return settings ? settings->mat : nullptr; }
    bool isGradient() const { return settings && settings->isGradient; }
    engine::Color colorOne() const {
        return settings ? settings->colorOne : engine::Color{0, 0, 0, 0};
    }

    // Takes the record and settings and builds the pieces from scratch.
    void SetSvg(int32_t index, MySvgImporter* parent, const SVGTest::Data& svgTest,
                std::shared_ptr<MySvgSettings> settings, int32_t groups, bool isCreate,
                std::shared_ptr<engine::PhysicsMaterial2D> pm2D, bool isShow);
    // Builds the regular pieces and, with isCrerate, the closing piece.
    void Import(bool isCrerate);
    // The piece joining the outline's end to its start.
    void CreateLastObject();
    // Soft edges along the sides of the shape's cells (see EdgeFringe).
    void AddEdgeFringe(size_t first, const std::vector<std::array<engine::Vec3, 4>>& pieces);
    // The picture's soft edges (see EdgeFringe), made when asked for.
    engine::EdgeFringe* edgeFringe(bool make);
    void ChangeColor();
    void DeleteChildren();
    // After an inspector edit: recolour and hand the settings back to the importer.
    void OnValidate();

    // A new object at the world origin, unrotated and unscaled, attached to `parent`
    // keeping that placement (every object of a picture starts this way).
    static engine::GameObject* CreateChild(engine::GameObject& parent, std::string name);

    // Record point -> piece corner, before the piece's (1, -1, 1) scale.
    engine::Vec3 TransformPoint(engine::Vec2 v) const;
    // The same with the importer's scale already looked up.
    engine::Vec3 TransformPoint(engine::Vec2 v, float scale) const;

    // The tag of every piece collider.
    static constexpr const char* kPieceTag = "Shape";
    // The share of a collider's initial radius a piece keeps.
    static constexpr float kColliderShrink = 0.85f;

  private:
    void BuildPiece(const std::array<engine::Vec3, 4>& corners, const std::array<int, 6>& indices,
                    std::string name, bool withCollider, bool usePm2D, float strength);
};
