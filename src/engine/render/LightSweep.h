#pragma once
// LightSweep: the "ImageFlash" look. A soft band of light crosses a rectangle
// once per interval, drawn additively over what is already there and clipped
// to the rectangle. Its material properties:
//   _LightColor    band color (alpha scales the light)
//   _LightPower    brightness factor
//   _LightScale    band width, 1 = a fifth of the rectangle's width
//   _LightAngle    tilt of the band against the horizontal, in degrees (90 = upright)
//   _LightDuration seconds the band takes to cross
//   _LightInterval seconds from one crossing's start to the next
//   _LightOffSetX  shift of the band's path, in rectangle widths

#include <SDL.h>

#include <optional>

#include "engine/Math.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/Material.h"

namespace engine {

class LightSweep {
  public:
    static constexpr const char* kShader = "ImageFlash";
    // Band width at _LightScale 1, as a fraction of the rectangle's width.
    static constexpr float kBaseWidth = 0.2f;

    // The rectangle swept over, in its own space; with rounded corners the light
    // keeps to the corners' chords, so none falls outside the shape.
    struct Area {
        float x = 0, y = 0, width = 0, height = 0;
        float cornerRadius = 0;
    };

    struct Band {
        float center;     // along the sweep axis, in the rectangle's units
        float halfWidth;  // same units
        float slope;      // horizontal shift of the band per unit of height
        Color light;      // alpha is the band's peak strength
    };

    // The band at `time` seconds over `rect`, or nothing between crossings.
    static std::optional<Band> bandAt(const Material& material, const Area& rect, float time);

    // Adds the band's triangles; `toWindow` maps the rectangle's space to
    // window pixels, `alpha` fades the light with the image.
    static void draw(GeometryBatch& batch, const Affine2& toWindow, const Area& rect,
                     const Material& material, float alpha, float time);

  private:
    static SDL_Texture* additiveWhite();
};

}  // namespace engine
