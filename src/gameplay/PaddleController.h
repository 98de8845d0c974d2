#pragma once
// PaddleController: turns the player's finger into play. Before the shot a drag
// aims (a dotted preview to the first thing met, reflected once off a side
// wall, ending on a marker where it meets a piece) and the release fires; after
// the shot a drag moves the launcher sideways between the walls. The preview
// shows exactly the shot a release fires: none while aiming downwards, and a
// shot no flatter than kMinElevationDegrees (flatter ones are raised to it).

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class LineRenderer;
}
class LevelSession;

class PaddleController : public engine::Component,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
  public:
    static constexpr int kDots = 20;
    static constexpr int kReflectedDots = 3;
    static constexpr float kDotSpacing = 0.5f;
    static constexpr float kDragFactor = 1.5f;
    // Flatter shots would cross the playfield for a long time without rising.
    static constexpr float kMinElevationDegrees = 12.0f;

    // The direction a release fires for an aim towards `aim` (from the launch
    // point), or (0, 0) when it fires nothing: downwards or no direction at all.
    static engine::Vec2 ShotDirection(engine::Vec2 aim);

    engine::Vec3 targetPostion{0, 0, 0};
    engine::Ref<engine::GameObject> paddle;
    engine::Ref<engine::GameObject> wall;
    float xMax = 0;
    engine::Vec3 touchStartPos{0, 0, 0};
    engine::Ref<engine::GameObject> lineRender;
    engine::Vec3 lastFramPos{0, 0, 0};
    engine::LineRenderer* line = nullptr;
    bool draw = false;
    engine::Color col = engine::Color::white();
    float addAngle = 90;
    engine::Ref<engine::GameObject> pointer;
    std::vector<engine::Ref<engine::GameObject>> pointers;
    std::vector<engine::Ref<engine::GameObject>> pointers2;
    engine::Vec3 lastMousePos{0, 0, 0};
    bool startAnim = false;
    engine::Ref<engine::GameObject> ball;
    engine::Vec2 dir{0, 0};
    // Put where the preview meets a piece; hidden otherwise.
    engine::Ref<engine::GameObject> marker;

    PaddleController() = default;
    PaddleController(const PaddleController& o)
        : Component(o), col(o.col), pointer(o.pointer), ball(o.ball), marker(o.marker) {}

    // Aims and moves the launcher in `session` from now on: the level flow hands over
    // each level as it starts. The shot, the aim and the launcher's moves are the
    // session's.
    void Join(std::shared_ptr<LevelSession> session);

    void onBeginDrag(const engine::PointerData& e) override;
    void onDrag(const engine::PointerData& e) override;
    void onEndDrag(const engine::PointerData& e) override;

    void ShootBall();
    void GeneratePoints();
    void GeneratePositionsPoints();
    void HidePoints();
    void GetXMax();
    // One aiming frame towards finger world position f (x, y used).
    void Aim(engine::Vec3 f);

    void onStart() override;
    void onUpdate() override;
    // The walls moved with the screen: the launcher's range follows, and the
    // launcher stays inside it.
    void onRectSizeChanged() override;

  private:
    bool playing() const;
    bool fired() const;
    void resetAim();
    void layOut(const std::vector<engine::Ref<engine::GameObject>>& dots, engine::Vec2 from,
                engine::Vec2 to);
    engine::Vec3 lineRenderPosition() const;
    void setLinePoint(int i, engine::Vec3 p);
    void showMarker(bool on, engine::Vec2 at = {0, 0});
    // The dots are hidden because the aim fires nothing; the next shown aim lays them out.
    bool previewHidden_ = true;
    std::shared_ptr<LevelSession> session_;
};
