#pragma once
// PicturePreview: a level's picture drawn into an image, finished (every piece in
// its colour) or as its faint outline, from the level file alone: no piece is
// built and nothing joins the physics or the drawing. The gallery shows its
// pictures this way. Reading the file is main-thread work (Read); drawing is
// pure and may run anywhere (Draw).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "gameplay/PictureOutline.h"

namespace engine {
class Sprite;
class Template;
class World;
}  // namespace engine

class PicturePreview {
  public:
    // The picture as triangles in the level's own units (y up), each keyed by its
    // colour: 0xAARRGGBB with a non-zero alpha byte.
    struct Shape {
        std::vector<PictureOutline::Triangle> triangles;
        engine::Vec2 lo{0, 0}, hi{0, 0};
    };
    // RGBA rows from the top, straight (not premultiplied) alpha.
    struct Image {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };

    // Level file `file` ("Levels/<file>") as triangles, read through the world's
    // template reader without keeping the file; false, with why in `error`, when it
    // cannot be read or has no picture.
    static bool Read(engine::World& world, int file, Shape& out, std::string& error);
    // The same for a level template held in memory (a player's picture), `name`
    // naming it in messages.
    static bool Read(engine::World& world, const engine::Template& level, const std::string& name,
                     Shape& out, std::string& error);
    // The shape fitted, keeping its proportions, into `width` x `height` pixels:
    // finished, or as lines of `line` colour where colours meet and at the edge.
    static Image Draw(const Shape& shape, int width, int height, bool outline,
                      engine::Color line = {1, 1, 1, 0.35f});
    // The image as a sprite the UI can show.
    static std::shared_ptr<engine::Sprite> ToSprite(const Image& image, const std::string& name);
};
