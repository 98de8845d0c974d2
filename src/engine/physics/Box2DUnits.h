#pragma once
// The physics layer's one length scale. Box2D is tuned for moving objects of 0.1 to
// 10 metres and pads every broad-phase box by a fixed 0.1 m, its contact skin 0.01 m;
// the game's balls are 0.18 units across and its picture pieces 0.05 to 0.1. Box2D
// therefore sees the world kMetresPerUnit times larger than the engine does, which
// keeps the padded boxes of a ball from overlapping dozens of pieces it never
// touches. Everything above the physics layer speaks engine units; every quantity
// that crosses into Box2D or back goes through these helpers:
//   - points and every other length-carrying vector (positions, offsets, vertices,
//     linear velocities, gravity, query boxes, ray ends): toB2Point / fromB2Point;
//   - lengths (radii, separations, speeds): toB2Length / fromB2Length;
//   - directions (contact and ray normals): toB2Dir / fromB2Dir, never scaled.
// Angles, angular velocities, fractions along a ray, friction and restitution have
// no length in them and cross as they are. Density is set to 1 / kMetresPerUnit^2
// in Box2D so that a body's mass (density x area) is what it is in engine units.
//
// Box2D moves a body at most 2 m in one of its steps, 2 / kMetresPerUnit units: at 4,
// a body that is not continuous is capped at 25 units/s in a whole 0.02 s step.
// Continuous bodies sub-step to at most their radius a sub-step, far below it.

#include <box2d/box2d.h>

#include "engine/Math.h"

namespace engine::box2d_units {

// Box2D metres per engine unit. A larger scale cuts contacts further, but shrinks the
// 0.1 m padding below what a ball travels in a sub-step, so that Box2D takes every ball
// out of its tree and puts it back every sub-step; 4 was the fastest of 2, 4, 8 and 10
// on the largest level. A power of two keeps a round trip into Box2D and back exact.
inline constexpr float kMetresPerUnit = 4.0f;

inline b2Vec2 toB2Point(Vec2 v) {
    return {v.x * kMetresPerUnit, v.y * kMetresPerUnit};
}
inline Vec2 fromB2Point(const b2Vec2& v) {
    return {v.x / kMetresPerUnit, v.y / kMetresPerUnit};
}
inline float toB2Length(float v) {
    return v * kMetresPerUnit;
}
inline float fromB2Length(float v) {
    return v / kMetresPerUnit;
}
inline b2Vec2 toB2Dir(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 fromB2Dir(const b2Vec2& v) {
    return {v.x, v.y};
}

// Fixture settings.
// Below this closing speed a contact does not bounce (Box2D's default is 1 m/s).
inline constexpr float kRestitutionThresholdUnits = 1.0f;
// Density of every fixture in Box2D: one engine unit of mass per square unit.
inline constexpr float kB2Density = 1.0f / (kMetresPerUnit * kMetresPerUnit);

}  // namespace engine::box2d_units
