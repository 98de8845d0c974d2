#pragma once
// PictureOutline: a faint line drawing of the hidden picture, so the player can
// see where the pieces wait while aiming. When a level's picture is ready it
// is drawn once, on the CPU, into a small image (the borders between pieces of
// different colour and the picture's outer edge), which the sprite renderer on
// this object shows as one quad behind the pieces while the level waits for
// its shot; once the ball flies it fades out and is not drawn at all, so it
// never adds to the busy frames of a level. The level's first frame does none of
// the drawing: the next gathers the pieces and hands them to a worker, and the
// drawing shows from the one after.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/async/BackgroundJob.h"

namespace engine {
class MeshRenderer;
class Sprite;
}  // namespace engine
class LevelSession;

class PictureOutline : public engine::Component {
  public:
    // Resolution of the drawing, pixels per world unit.
    float pixelsPerUnit = 40.0f;
    // The colour of the lines; its alpha is how faint they are.
    engine::Color color{1, 1, 1, 0.3f};
    // Seconds to fade out once the shot is fired, and in again when one waits.
    static constexpr float kFadeSeconds = 0.4f;

    PictureOutline() = default;
    PictureOutline(const PictureOutline& o)
        : Component(o), pixelsPerUnit(o.pixelsPerUnit), color(o.color) {}

    // Asks for the outline of these pieces: they are gathered (as they stand then) in
    // the next frame, drawn off the main thread while that frame runs, and shown from
    // the one after, so a level's first frame does none of it.
    void Build(const std::vector<engine::MeshRenderer*>& pieces);
    // Shows the drawing Build asked for now, gathering or waiting for it if need be.
    void Finish();
    // Shows nothing until the next Build.
    void Clear();
    // The level whose shot the drawing waits with: shown while it waits, faded out
    // once fired (the level flow hands over each level as it starts).
    void Watch(std::shared_ptr<const LevelSession> session) { session_ = std::move(session); }
    // The drawing shown, or null: its pixels are the lines.
    const std::shared_ptr<engine::Sprite>& sprite() const { return sprite_; }
    // How much of `color`'s alpha shows now: 1 while a shot waits, 0 once faded out.
    float Visibility() const { return visibility_; }

    void onUpdate() override;

    // One piece, in world units, with its colour, for the drawing.
    struct Triangle {
        engine::Vec2 a, b, c;
        uint32_t key;  // the piece's colour, 0 for none
    };
    // Rasterises the triangles (later ones cover earlier ones) over the box from
    // `origin` of `width` x `height` pixels at `ppu`, and returns the line pixels as
    // one byte each (255 on a line, 0 elsewhere), rows from the top.
    static std::vector<uint8_t> Trace(const std::vector<Triangle>& triangles, engine::Vec2 origin,
                                      float ppu, int width, int height);
    // The rasterising Trace draws its lines from: each pixel's key, of the last
    // triangle that covers its centre (0 where none does), rows from the top.
    static std::vector<uint32_t> Fill(const std::vector<Triangle>& triangles, engine::Vec2 origin,
                                      float ppu, int width, int height);

  private:
    // The drawing as the background work hands it over: RGBA rows from the top.
    struct Image {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };
    static Image Draw(const std::vector<Triangle>& triangles, engine::Vec2 origin, float ppu,
                      int width, int height);

    // Reads the pieces asked for and starts the drawing.
    void Gather();
    void show(bool on);
    void apply();
    std::shared_ptr<engine::Sprite> sprite_;
    // The drawing of the level before, freed once the next is shown rather than while a
    // level is torn down and the next built (its pixels are a large block to free).
    std::shared_ptr<engine::Sprite> retired_;
    float visibility_ = 0;
    std::vector<engine::Ref<engine::MeshRenderer>> toGather_;
    int requestFrame_ = 0;  // the frame Build asked in
    engine::BackgroundJob<Image> drawing_;
    int drawingFrame_ = 0;  // the frame the drawing was started in
    float drawingPpu_ = 0;  // the drawing's pixels per unit
    engine::Vec2 drawingCentre_{};
    std::shared_ptr<const LevelSession> session_;
};
