#pragma once
// Where a new multiplier gate goes so that it overlaps none in play.

#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

// Where `gate`, dropped at `at`, goes so that it overlaps none of `gates` (itself
// among them or not): the nearest free place sideways between the walls' inner
// edges (then a row higher, up to four rows); `at` when there is none, or when the
// gate has no box to measure. Gates fall at one speed, so gates apart stay apart.
// A missing wall leaves that side unbounded.
engine::Vec3 GateSpotApart(const engine::GameObject& gate, engine::Vec3 at,
                           const std::vector<engine::Ref<engine::GameObject>>& gates,
                           const engine::GameObject* leftWall, const engine::GameObject* rightWall);
