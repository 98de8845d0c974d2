#pragma once
// LinePoint: one dot of the aim preview; the layout records where the dot sits
// and where the next one is.

#include "engine/Component.h"
#include "engine/Math.h"

class LinePoint : public engine::Component {
  public:
    engine::Vec2 startPoint{0, 0};
    engine::Vec2 nextPoint{0, 0};
    int32_t nextWayPoint = 0;
    float timeToLerp = 0;
    float timeLerped = 0;
    float speed = 0;

    LinePoint() = default;
    LinePoint(const LinePoint& o) = default;
};
